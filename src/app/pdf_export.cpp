#include "app/pdf_export.h"

#include <sys/stat.h>

#include <QFile>
#include <QFileInfo>
#include <memory>

#include "app/app_state.h"
#include "fileio/file_access.h"
#include "fileio/text_file_check.h"
#include "layout/layout_state.h"
#include "platform/app_error.h"
#include "platform/event_loop.h"
#include "platform/file_dialog.h"
#include "platform/message_box.h"
#include "platform/qt_printer_device.h"
#include "print/file_printer.h"
#include "print/progress_dialog.h"
#include "view/main_window.h"

namespace {

constexpr const char* kTitle = "Export PDF";

bool SameFile(const std::string& a, const std::string& b) {
  struct stat sa {};
  struct stat sb {};
  return stat(a.c_str(), &sa) == 0 && stat(b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev &&
         sa.st_ino == sb.st_ino;
}

}  // namespace

bool ExportPdf(PrintJobContext& job, const std::string& pdf_file) {
  PrintState& print = job.print;
  print.PrintCancelled = false;
  const std::string text = job.files.TextFileFullName();
  FileAccess reader;
  std::unique_ptr<platform::QtPrinterDevice> pdf;
  bool written = false;
  try {
    if (SameFile(pdf_file, text))
      throw AppError(kErrFileAccess, "The PDF file " + pdf_file + " is the text file itself.");
    // The paper of the queue the window prints on, as the command line's export takes it.
    pdf =
        std::make_unique<platform::QtPrinterDevice>(platform::PrinterChoice{"", pdf_file, 1}, text);
    platform::SetUpForLayout(*pdf, job.layout.PaperSize, job.layout.Orientation,
                             job.layout.FontName, job.layout.FontSize, job.layout.FontBold,
                             job.layout.FontItalic);
    layout::LayoutState paper = job.layout;
    layout::SetPaperGeometry(paper, pdf->ScaleWidth(), pdf->ScaleHeight(), pdf->TextHeight("A"));
    ProgressDialog::ShowStamp(print, *pdf, job.files.TextFileName);
    const int32_t handle = OpenTextFile(reader, text);
    FilePrinter out(reader, handle, text, paper, job.settings, *pdf);
    FilePrinter::Step step = FilePrinter::Step::More;
    while (!print.PrintCancelled && step == FilePrinter::Step::More) {
      step = out.Next();
      platform::DoEvents();
    }
    reader.Close(-1);
    if (print.PrintCancelled) {
      print.PrintCancelled = false;
      pdf->AbortDoc();  // nothing is written; a file of that name stays as it was
    } else if (step == FilePrinter::Step::Changed) {
      pdf->AbortDoc();
      platform::ShowMessage("The text file changed while it was exported; nothing was written.",
                            platform::MessageIcon::Exclamation, kTitle);
    } else {
      pdf->EndDoc();
      written = true;
    }
  } catch (const AppError& e) {
    if (pdf) {
      try {
        pdf->AbortDoc();
      } catch (const std::exception&) {
      }
    }
    platform::ShowMessage(e.Description, platform::MessageIcon::Exclamation, kTitle);
  }
  ProgressDialog::CloseStamp();
  return written;
}

void ExportPdfFromWindow(PrintJobContext& job) {
  MainWindow* window = MainWindow::Existing();
  const std::string text = job.files.TextFileFullName();
  if (!window || text.empty()) return;
  const QFileInfo shown(QFile::decodeName(text.c_str()));
  platform::FileDialogRequest request;
  request.owner = window;
  request.title = kTitle;
  request.directory = QFile::encodeName(shown.absolutePath()).toStdString();
  request.file_name =
      QFile::encodeName(shown.completeBaseName() + QStringLiteral(".pdf")).toStdString();
  request.filters = {"PDF files (*.pdf)", "All files (*)"};
  request.suffix = "pdf";
  const std::optional<std::string> chosen = platform::ShowSaveFileDialog(request);
  // The window may have been closed while the dialog was up (an end signal).
  if (!chosen || chosen->empty() || App.Closing) return;
  if (job.observer) job.observer->PrintJobStarted();
  ExportPdf(job, *chosen);
  if (job.observer) job.observer->PrintJobEnded();
}
