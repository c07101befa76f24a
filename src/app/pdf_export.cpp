#include "app/pdf_export.h"

#include <sys/stat.h>

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QObject>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <memory>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

#include "fileio/file_access.h"
#include "fileio/text_file_check.h"
#include "layout/layout_state.h"
#include "layout/settings_keys.h"
#include "platform/app_error.h"
#include "platform/file_dialog.h"
#include "platform/message_box.h"
#include "platform/qt_printer_device.h"
#include "platform/settings_access.h"
#include "platform/translations.h"
#include "print/file_printer.h"
#include "print/progress_dialog.h"
#include "view/main_window.h"
#include "view/view_state.h"

namespace {

constexpr const char* kTitle = QT_TRANSLATE_NOOP("export", "Export PDF");

bool SameFile(const std::string& a, const std::string& b) {
  struct stat sa {};
  struct stat sb {};
  return stat(a.c_str(), &sa) == 0 && stat(b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev &&
         sa.st_ino == sb.st_ino;
}

std::function<void(const std::stop_token&)>& Seam() {
  static std::function<void(const std::stop_token&)> seam;
  return seam;
}

// The keys of the settings file the layout reads as pages begin, as they were when the export
// began: the window may write the file while the export's thread lays pages out.
class HeldSettings : public platform::SettingsAccess {
 public:
  explicit HeldSettings(platform::SettingsAccess& from) {
    const layout::SettingKey& key = layout::KeyOf(layout::Setting::HeaderSize);
    held_.push_back({key.section, key.key, from.Read(key.section, key.key, "")});
  }
  std::string Read(const std::string& section, const std::string& key,
                   const std::string& fallback) override {
    for (const Held& held : held_)
      if (held.section == section && held.key == key)
        return held.value.empty() ? fallback : held.value;
    return fallback;
  }
  void Write(const std::string&, const std::string&, const std::string&) override {}
  void RestoreWhenMissing() override {}

 private:
  struct Held {
    std::string section, key, value;
  };
  std::vector<Held> held_;
};

// One export made ready on the window's thread: its PDF device on the paper of the queue the
// window prints on, the layout on it, the text opened; then written by one thread at a time.
struct Export {
  std::unique_ptr<platform::QtPrinterDevice> pdf;
  layout::LayoutState paper;
  std::unique_ptr<HeldSettings> settings;
  FileAccess reader;
  int32_t handle = 0;
  std::unique_ptr<FilePrinter> out;
  QPointer<ProgressDialog> dialog;  // while the export runs
};

// The export's progress dialog closed by the program, when one is open.
void CloseDialog(Export* work) {
  if (work && work->dialog) std::exchange(work->dialog, nullptr)->CloseByProgram();
}

enum class ExportEnd { Written, Cancelled, Changed, Failed };

// Raises AppError. The progress dialog shows once the device is made.
std::unique_ptr<Export> PrepareExport(PrintJobContext& job, const std::string& pdf_file) {
  const std::string text = job.files.TextFileFullName();
  if (SameFile(pdf_file, text))
    throw AppError(
        kErrFileAccess,
        platform::Fill(platform::Tr("export", "The PDF file %1 is the text file itself."),
                       {pdf_file}));
  auto made = std::make_unique<Export>();
  made->pdf =
      std::make_unique<platform::QtPrinterDevice>(platform::PrinterChoice{"", pdf_file, 1}, text);
  platform::SetUpForLayout(*made->pdf, job.layout.PaperSize, job.layout.Orientation,
                           job.layout.FontName, job.layout.FontSize, job.layout.FontBold,
                           job.layout.FontItalic);
  made->paper = job.layout;
  layout::SetPaperGeometry(made->paper, made->pdf->ScaleWidth(), made->pdf->ScaleHeight(),
                           made->pdf->TextHeight("A"));
  made->settings = std::make_unique<HeldSettings>(job.settings);
  PrintState& print = job.print;
  made->dialog = ProgressDialog::Show(*made->pdf, job.files.TextFileName,
                                      [&print] { print.PrintCancelled = true; });
  try {
    made->handle = OpenTextFile(made->reader, text);
    made->out = std::make_unique<FilePrinter>(made->reader, made->handle, text, made->paper,
                                              *made->settings, *made->pdf);
    made->out->LayOutAhead();
  } catch (...) {
    CloseDialog(made.get());
    throw;
  }
  return made;
}

// The export's loop, on whichever thread alone uses the export meanwhile: every line until the
// text's end or a stop, then the document handed to its file or thrown away (nothing written,
// a file of that name as it was). A failure's description goes to `fault`.
ExportEnd WriteExport(Export& job, const std::stop_token& stop, std::string& fault) {
  try {
    FilePrinter::Step step = FilePrinter::Step::More;
    while (step == FilePrinter::Step::More) {
      if (Seam()) Seam()(stop);
      if (stop.stop_requested()) break;
      step = job.out->Next();
    }
    job.reader.Close(-1);
    if (step == FilePrinter::Step::Done) {
      job.pdf->EndDoc();
      return ExportEnd::Written;
    }
    job.pdf->AbortDoc();
    return step == FilePrinter::Step::Changed ? ExportEnd::Changed : ExportEnd::Cancelled;
  } catch (const AppError& e) {
    fault = e.Description;
    try {
      job.pdf->AbortDoc();
    } catch (const std::exception&) {
    }
    return ExportEnd::Failed;
  }
}

// What the user is told of an export's end, on the window's thread; true when it was written.
bool TellExportEnd(ExportEnd end, const std::string& fault) {
  if (end == ExportEnd::Changed)
    platform::ShowMessage(
        platform::Tr("export", "The text file changed while it was exported; nothing was written."),
        platform::MessageIcon::Exclamation, platform::Tr("export", kTitle));
  if (end == ExportEnd::Failed)
    platform::ShowMessage(fault, platform::MessageIcon::Exclamation,
                          platform::Tr("export", kTitle));
  return end == ExportEnd::Written;
}

// The export of the window on a thread of its own. Cancel in the progress dialog, and the
// cancel request of the window's close, stop it at its next line.
class WindowExport {
 public:
  WindowExport(PrintJobContext job, std::unique_ptr<Export> work, std::function<void(bool)> ended)
      : job_(std::move(job)), work_(std::move(work)), ended_(std::move(ended)) {
    if (ProgressDialog* dialog = work_->dialog.data())
      QObject::connect(dialog->cancelButton(), &QPushButton::clicked, &context_,
                       [this] { thread_.request_stop(); });
    // Any other cancel request (the dialog closed, an end signal) is seen here.
    QObject::connect(&watch_, &QTimer::timeout, &context_, [this] {
      if (job_.print.PrintCancelled) thread_.request_stop();
    });
    watch_.start(20);
    thread_ = std::jthread([this](const std::stop_token& stop) {
      end_ = WriteExport(*work_, stop, fault_);
      QMetaObject::invokeMethod(
          &context_, [this] { Finish(); }, Qt::QueuedConnection);
    });
  }
  ~WindowExport() {
    thread_.request_stop();
    if (thread_.joinable()) thread_.join();
  }
  void Stop() { thread_.request_stop(); }

 private:
  void Finish();

  PrintJobContext job_;
  std::unique_ptr<Export> work_;
  std::function<void(bool)> ended_;
  ExportEnd end_ = ExportEnd::Failed;
  std::string fault_;
  QObject context_;  // what the thread's end is posted to, on the window's thread
  QTimer watch_;
  std::jthread thread_;  // last: joined before everything above goes
};

std::unique_ptr<WindowExport>& Running() {
  static std::unique_ptr<WindowExport> running;
  return running;
}

void WindowExport::Finish() {
  if (thread_.joinable()) thread_.join();
  watch_.stop();
  const bool cancelled = end_ == ExportEnd::Cancelled;
  const bool written = TellExportEnd(end_, fault_);
  if (cancelled) job_.print.PrintCancelled = false;
  CloseDialog(work_.get());
  if (job_.observer) job_.observer->PrintJobEnded();
  std::function<void(bool)> ended = std::move(ended_);
  // No export runs from here on; this one goes once its thread's report has been handled.
  QTimer::singleShot(0, qApp, [done = Running().release()] { delete done; });
  if (ended) ended(written);
}

}  // namespace

bool ExportPdf(PrintJobContext& job, const std::string& pdf_file) {
  job.print.PrintCancelled = false;
  std::unique_ptr<Export> work;
  bool written = false;
  try {
    work = PrepareExport(job, pdf_file);
    std::string fault;
    written = TellExportEnd(WriteExport(*work, std::stop_token{}, fault), fault);
  } catch (const AppError& e) {
    // A document begun is thrown away with its device.
    platform::ShowMessage(e.Description, platform::MessageIcon::Exclamation,
                          platform::Tr("export", kTitle));
  }
  CloseDialog(work.get());
  return written;
}

void ExportPdfFromWindow(PrintJobContext& job, MainWindow& window, const ViewState& view,
                         std::function<void(bool written)> ended) {
  const std::string text = job.files.TextFileFullName();
  const auto nothing = [&ended] {
    if (ended) ended(false);
  };
  if (text.empty() || Running()) return nothing();
  const QFileInfo shown(QFile::decodeName(text.c_str()));
  platform::FileDialogRequest request;
  request.owner = &window;
  request.title = platform::Tr("export", kTitle);
  request.directory = QFile::encodeName(shown.absolutePath()).toStdString();
  request.file_name =
      QFile::encodeName(shown.completeBaseName() + QStringLiteral(".pdf")).toStdString();
  request.filters = {"PDF files (*.pdf)", "All files (*)"};
  request.suffix = "pdf";
  const std::optional<std::string> chosen = platform::ShowSaveFileDialog(request);
  // The window may have been closed while the dialog was up (an end signal).
  if (!chosen || chosen->empty() || view.Closing) return nothing();
  job.print.PrintCancelled = false;
  std::unique_ptr<Export> work;
  try {
    work = PrepareExport(job, *chosen);
  } catch (const AppError& e) {
    platform::ShowMessage(e.Description, platform::MessageIcon::Exclamation,
                          platform::Tr("export", kTitle));
    return nothing();
  }
  if (job.observer) job.observer->PrintJobStarted();
  Running() = std::make_unique<WindowExport>(job, std::move(work), std::move(ended));
}

bool WindowExportRunning() {
  return Running() != nullptr;
}

void StopWindowExport() {
  if (Running()) Running()->Stop();
}

void EndWindowExport() {
  Running().reset();
}

void SetExportSeam(std::function<void(const std::stop_token& stop)> before_line) {
  Seam() = std::move(before_line);
}
