#include "platform/print_dialog.h"

#include <QComboBox>
#include <QLabel>
#include <QPageLayout>
#include <QPageRanges>
#include <QPrintDialog>
#include <QPrintEngine>
#include <QPrinter>
#include <QPrinterInfo>
#include <QStringList>
#include <algorithm>
#include <map>

#include "platform/qt_printer_device.h"
#include "platform/text_decode.h"

namespace platform {
namespace {

PrintDialogSeam*& Seam() {
  static PrintDialogSeam* seam = nullptr;
  return seam;
}

// Where Qt's CUPS print engine keeps the job options its dialog sets (the driver's options,
// pages per sheet, the job's own options), name and value after each other.
constexpr auto kCupsOptions = QPrintEngine::PrintEnginePropertyKey(0xfe00);

// Qt's dialog names each queue only: its state goes beside the printer's type, and into the
// tooltip of each queue in the list.
void ShowQueueStates(QPrintDialog& dialog) {
  auto* printers = dialog.findChild<QComboBox*>(QStringLiteral("printers"));
  if (!printers) return;
  std::map<QString, PrinterInfo> known;
  if (const std::optional<std::vector<PrinterInfo>> queues = ListPrinters())
    for (const PrinterInfo& queue : *queues) known[DecodeText(queue.name)] = queue;
  const auto state_of = [known](const QString& name) -> QString {
    const auto it = known.find(name);
    if (it == known.end()) return {};
    QString text = QString::fromStdString(StateWord(it->second));
    if (it->second.is_default) text += QStringLiteral(", the system's default");
    return text;
  };
  for (int i = 0; i < printers->count(); ++i) {
    const QString state = state_of(printers->itemText(i));
    if (!state.isEmpty()) printers->setItemData(i, state, Qt::ToolTipRole);
  }
  auto* type = dialog.findChild<QLabel*>(QStringLiteral("type"));
  if (!type) return;
  // Qt writes the type when the printer changes, before this runs.
  const auto show = [type, printers, state_of] {
    const QString state = state_of(printers->currentText());
    if (state.isEmpty()) return;
    const QString kind = type->text();
    type->setText(kind.isEmpty() ? state
                                 : kind + QStringLiteral(" (") + state + QStringLiteral(")"));
  };
  show();
  QObject::connect(printers, &QComboBox::currentIndexChanged, &dialog, show);
}

void Add(JobOptions& options, const std::string& name, const std::string& value) {
  const auto same = [&name](const auto& option) { return option.first == name; };
  options.erase(std::remove_if(options.begin(), options.end(), same), options.end());
  options.emplace_back(name, value);
}

// What the dialog left on the printer, as the answer. `asked`: the layout's paper.
PrintDialogAnswer AnswerOf(QPrinter& printer, const std::optional<QPageSize>& asked) {
  PrintDialogAnswer answer;
  answer.printer = printer.printerName().toStdString();
  switch (printer.printRange()) {
    case QPrinter::CurrentPage:
      answer.range = PrintDialogAnswer::Range::CurrentPage;
      break;
    case QPrinter::PageRange: {
      QPageRanges ranges = printer.pageRanges();
      if (ranges.isEmpty() && printer.fromPage() > 0)
        ranges.addRange(printer.fromPage(), std::max(printer.fromPage(), printer.toPage()));
      if (!ranges.isEmpty()) {
        answer.range = PrintDialogAnswer::Range::Pages;
        answer.pages = ranges.toString().toStdString();
      }
      break;
    }
    default:
      break;
  }

  // The job options Qt's own CUPS printing would give the job, then what its dialog set.
  JobOptions& options = answer.options;
  // Qt's printer properties take the queue's own paper whenever they are made, also unseen at
  // the confirmation: that paper, where the layout has another, is none the user chose, and the
  // job keeps the layout's.
  const QPageSize chosen = printer.pageLayout().pageSize();
  const QPageSize own = QPrinterInfo::printerInfo(printer.printerName()).defaultPageSize();
  if (!asked || !chosen.isEquivalentTo(own) || asked->isEquivalentTo(own))
    Add(options, "media", chosen.key().toStdString());
  if (printer.copyCount() > 1) {
    Add(options, "copies", std::to_string(printer.copyCount()));
    Add(options, "collate", printer.collateCopies() ? "true" : "false");
  }
  switch (printer.duplex()) {
    case QPrinter::DuplexLongSide:
      Add(options, "sides", "two-sided-long-edge");
      break;
    case QPrinter::DuplexShortSide:
      Add(options, "sides", "two-sided-short-edge");
      break;
    case QPrinter::DuplexNone:
      Add(options, "sides", "one-sided");
      break;
    default:
      break;
  }
  if (printer.pageOrder() == QPrinter::LastPageFirst) Add(options, "outputorder", "reverse");
  const QStringList cups = printer.printEngine()->property(kCupsOptions).toStringList();
  for (qsizetype i = 0; i + 1 < cups.size(); i += 2) {
    const std::string name = cups[i].toStdString(), value = cups[i + 1].toStdString();
    // The pages are the layout's to pick: a range or a page set that CUPS applied as well would
    // count the pages of the document it was sent, not the document's own numbers.
    if (name == "page-ranges") continue;
    if (name == "page-set") {
      if (value == "odd") answer.page_set = PrintDialogAnswer::PageSet::Odd;
      if (value == "even") answer.page_set = PrintDialogAnswer::PageSet::Even;
      continue;
    }
    Add(options, name, value);
  }
  return answer;
}

std::optional<PrintDialogAnswer> RunQtDialog(const PrintDialogRequest& request) {
  QPrinter printer(QPrinter::HighResolution);
  printer.setPrinterName(DecodeText(request.printer));
  const std::optional<QPageSize> paper = PageSizeByName(request.paper);
  if (paper) printer.setPageSize(*paper);
  printer.setPageOrientation(request.orientation == 2 ? QPageLayout::Landscape
                                                      : QPageLayout::Portrait);
  QPrintDialog dialog(&printer, request.owner);
  // No printing to a file (Export PDF... does that) and no selection (there is none).
  dialog.setOptions(QAbstractPrintDialog::PrintPageRange | QAbstractPrintDialog::PrintCurrentPage |
                    QAbstractPrintDialog::PrintCollateCopies |
                    QAbstractPrintDialog::PrintShowPageSize);
  const int32_t pages = std::max(1, request.page_count);
  dialog.setMinMax(1, pages);
  dialog.setFromTo(1, pages);
  dialog.setPrintRange(QAbstractPrintDialog::AllPages);
  ShowQueueStates(dialog);
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  return AnswerOf(printer, paper);
}

}  // namespace

std::optional<PrintDialogAnswer> ShowPrintDialog(const PrintDialogRequest& request) {
  if (Seam()) return Seam()->Ask(request);
  return RunQtDialog(request);
}

void SetPrintDialogSeam(PrintDialogSeam* seam) {
  Seam() = seam;
}

}  // namespace platform
