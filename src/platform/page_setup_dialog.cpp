#include "platform/page_setup_dialog.h"

#include <QComboBox>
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
  if (auto* device = dynamic_cast<QtPrinterDevice*>(request.printer)) {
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

// Hides what the program would ignore; the dialog shows some of it again when the paper changes.
void HideIgnoredControls(QDialog& dialog) {
  for (const char* name : {"pagesPerSheetButtonGroup", "reverseLandscape", "reversePortrait"})
    if (QWidget* control = dialog.findChild<QWidget*>(name)) control->hide();
}

// A custom paper has no name to keep in the settings file: it is not offered.
void RemoveCustomPaper(QDialog& dialog) {
  auto* paper = dialog.findChild<QComboBox*>("pageSizeCombo");
  if (!paper) return;
  for (int i = paper->count() - 1; i >= 0; --i)
    if (paper->itemData(i).canConvert<QPageSize::PageSizeId>() &&
        paper->itemData(i).value<QPageSize::PageSizeId>() == QPageSize::Custom)
      paper->removeItem(i);
}

constexpr double kMmPerCm = 10;

std::optional<PageSetupAnswer> RunQtDialog(const PageSetupRequest& request) {
  QPrinter copy(QPrinter::HighResolution);
  CopyCurrentPrinter(request, copy);
  if (const std::optional<QPageSize> paper = PageSizeByName(request.paper))
    copy.setPageSize(*paper);
  const bool landscape = request.orientation && *request.orientation > 1;
  copy.setPageOrientation(landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
  if (request.margins) {
    // The margins of the text, which lie inside what the printer can print: shown as they are.
    copy.setFullPage(true);
    const PageMargins& m = *request.margins;
    copy.setPageMargins(
        QMarginsF(m.left * kMmPerCm, m.top * kMmPerCm, m.right * kMmPerCm, m.bottom * kMmPerCm),
        QPageLayout::Millimeter);
  }

  int result = QDialog::Rejected;
  if (request.setup_dialog) {
    QPageSetupDialog dialog(&copy, request.owner);
    RemoveCustomPaper(dialog);
    HideIgnoredControls(dialog);
    if (auto* paper = dialog.findChild<QComboBox*>("pageSizeCombo"))
      QObject::connect(paper, &QComboBox::currentIndexChanged, &dialog,
                       [&dialog] { HideIgnoredControls(dialog); });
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
  const QPageLayout chosen = copy.pageLayout();
  answer.orientation = chosen.orientation() == QPageLayout::Landscape ? 2 : 1;
  if (request.setup_dialog) {
    answer.paper = chosen.pageSize().key().toStdString();
    if (request.margins) {
      const QMarginsF m = chosen.margins(QPageLayout::Millimeter);
      answer.margins = PageMargins{
          static_cast<float>(m.left() / kMmPerCm), static_cast<float>(m.top() / kMmPerCm),
          static_cast<float>(m.right() / kMmPerCm), static_cast<float>(m.bottom() / kMmPerCm)};
    }
  }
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
