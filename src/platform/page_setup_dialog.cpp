#include "platform/page_setup_dialog.h"

#include <QPageLayout>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>

#include "platform/printer_device.h"
#include "platform/qt_printer_device.h"

namespace platform {
namespace {

PageSetupDialogSeam*& Seam() {
  static PageSetupDialogSeam* seam = nullptr;
  return seam;
}

// The dialog works on a copy of the current printer's setup: whatever the user changes there,
// the device keeps its paper, margins and destination, and takes only the orientation later.
void CopyCurrentPrinter(const PageSetupRequest& request, QPrinter& copy) {
  if (auto* device = dynamic_cast<QtPrinterDevice*>(&Printer())) {
    QPrinter& current = device->QtPrinter();
    if (current.outputFormat() == QPrinter::PdfFormat)
      copy.setOutputFormat(QPrinter::PdfFormat);
    else
      copy.setPrinterName(current.printerName());
    copy.setPageLayout(current.pageLayout());
    return;
  }
  // Another device (a test twin): the system's printer of that name, if Qt knows it.
  const QString name = QString::fromStdString(request.printer_name);
  if (!QPrinterInfo::printerInfo(name).isNull())
    copy.setPrinterName(name);
  else
    copy.setOutputFormat(QPrinter::PdfFormat);
}

std::optional<PageSetupAnswer> RunQtDialog(const PageSetupRequest& request) {
  QPrinter copy(QPrinter::HighResolution);
  CopyCurrentPrinter(request, copy);
  const bool landscape = request.orientation && *request.orientation > 1;
  copy.setPageOrientation(landscape ? QPageLayout::Landscape : QPageLayout::Portrait);

  int result = QDialog::Rejected;
  if (request.setup_dialog) {
    QPageSetupDialog dialog(&copy, request.owner);
    result = dialog.exec();
  } else {
    QPrintDialog dialog(&copy, request.owner);
    QAbstractPrintDialog::PrintDialogOptions options = QAbstractPrintDialog::PrintShowPageSize;
    if (request.allow_selection) options |= QAbstractPrintDialog::PrintSelection;
    dialog.setOptions(options);  // no print to file, no page range
    result = dialog.exec();
  }
  if (result != QDialog::Accepted) return std::nullopt;

  PageSetupAnswer answer;
  answer.orientation = copy.pageLayout().orientation() == QPageLayout::Landscape ? 2 : 1;
  return answer;
}

}  // namespace

std::optional<PageSetupAnswer> ShowPageSetupDialog(const PageSetupRequest& request) {
  if (Seam()) return Seam()->Ask(request);
  return RunQtDialog(request);
}

void SetPageSetupDialogSeam(PageSetupDialogSeam* seam) {
  Seam() = seam;
}

}  // namespace platform
