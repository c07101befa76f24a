#include "print/print_job.h"

#include <QCoreApplication>
#include <QTimer>
#include <cmath>
#include <condition_variable>
#include <deque>
#include <exception>
#include <future>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>

#include "fileio/file_access.h"
#include "fileio/text_file_check.h"
#include "platform/app_error.h"
#include "platform/message_box.h"
#include "platform/print_system.h"
#include "platform/printer_device.h"
#include "platform/settings_access.h"
#include "platform/shell_quote.h"
#include "platform/translations.h"
#include "print/file_printer.h"
#include "print/progress_dialog.h"

namespace {

std::string Title() {
  return platform::Tr("print job", "Print");
}
constexpr double kGraceSeconds = 2;
constexpr double kLastChanceSeconds = 5;
constexpr const char* kChangedMessage = QT_TRANSLATE_NOOP(
    "print job", "Warning! The text file changed while it was printed; nothing was printed.");

PrintJobTimers* g_timers = nullptr;
std::function<void(int32_t)> g_line_seam;

class QtTimers : public PrintJobTimers {
 public:
  void After(double seconds, std::function<void()> then) override {
    // Precise: a coarse timer may end a wait of seconds up to 5 per cent early, and a cancel
    // has its whole five seconds.
    QTimer::singleShot(static_cast<int>(std::ceil(seconds * 1000)), Qt::PreciseTimer,
                       std::move(then));
  }
};

PrintJobTimers& Timers() {
  static QtTimers qt;
  return g_timers ? *g_timers : qt;
}

// The settings file as the worker reads it: the header size as it was when the lines began,
// so that the worker never reaches the file the window's thread writes.
class HeaderSizeSnapshot : public platform::SettingsAccess {
 public:
  explicit HeaderSizeSnapshot(platform::SettingsAccess& settings)
      : value_(settings.Read("Setup", "HeaderSize", kMissing)) {}
  std::string Read(const std::string& section, const std::string& key,
                   const std::string& fallback) override {
    if (section == "Setup" && key == "HeaderSize" && value_ != kMissing) return value_;
    return fallback;
  }
  void Write(const std::string&, const std::string&, const std::string&) override {}
  void RestoreWhenMissing() override {}

 private:
  static constexpr const char* kMissing = "\x01missing";
  std::string value_;
};

void RestorePrinterFont(platform::PrinterDevice& printer, const layout::LayoutState& layout) {
  try {
    printer.SetFontName(layout.FontName);
    printer.SetFontSize(layout.FontSize);
    printer.SetFontBold(layout.FontBold);
    printer.SetFontItalic(layout.FontItalic);
  } catch (const std::exception&) {
  }
}

// Throws the printer's document away, whatever state it is in.
void ThrowAway(platform::PrinterDevice& printer, const layout::LayoutState& layout) {
  try {
    printer.AbortDoc();
  } catch (const std::exception&) {
  }
  try {
    printer.EndDoc();
  } catch (const std::exception&) {
  }
  RestorePrinterFont(printer, layout);
}

std::string FailureText(const std::exception& e) {
  const auto* app_error = dynamic_cast<const AppError*>(&e);
  if (app_error && app_error->Number == kErrPrinter)
    return platform::Tr("print job", "Printer not installed or not plugged in.");
  if (app_error)
    return platform::Fill(platform::Tr("print job", "Warning! %1 (%2)"),
                          {app_error->Description, std::to_string(app_error->Number)});
  return platform::Fill(platform::Tr("print job", "Warning! %1 (%2)"), {e.what(), "0"});
}

// What the print system says of the printer, before anything is begun: false when nothing is to
// be printed.
bool PrinterTakesJobs(platform::PrinterDevice& printer) {
  const std::optional<platform::PrinterInfo> queue = printer.QueueInfo();
  if (!queue) return true;  // no queue, or no answer: the job says what went wrong
  if (!queue->accepting) {
    platform::ShowMessage(
        platform::Fill(
            platform::Tr("print job", "The printer %1 does not accept jobs; nothing was printed."),
            {printer.DeviceName()}),
        platform::MessageIcon::Exclamation, Title());
    return false;
  }
  if (queue->state == platform::PrinterInfo::State::Stopped)
    platform::ShowMessage(
        platform::Fill(platform::Tr("print job",
                                    "The printer %1 is stopped; the job will wait until it is "
                                    "started."),
                       {printer.DeviceName()}),
        platform::MessageIcon::Exclamation, Title());
  return true;
}

std::string Pages(int32_t count) {
  return platform::Fill(
      count == 1 ? platform::Tr("print job", "%1 page") : platform::Tr("print job", "%1 pages"),
      {std::to_string(count)});
}

}  // namespace

void SetPrintJobTimers(PrintJobTimers* timers) {
  g_timers = timers;
}

PrintThread::PrintThread() : thread_([this] { Loop(); }) {}

PrintThread::~PrintThread() {
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    quit_ = true;
  }
  wake_.notify_one();
  if (thread_.joinable()) thread_.join();
}

void PrintThread::Post(std::function<void()> task) {
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    tasks_.push_back(std::move(task));
  }
  wake_.notify_one();
}

void PrintThread::Run(const std::function<void()>& task) {
  std::promise<void> done;
  Post([&] {
    task();
    done.set_value();
  });
  done.get_future().wait();
}

void PrintThread::Loop() {
  for (;;) {
    std::function<void()> task;
    {
      std::unique_lock<std::mutex> lock(mutex_);
      wake_.wait(lock, [this] { return quit_ || !tasks_.empty(); });
      if (tasks_.empty()) return;
      task = std::move(tasks_.front());
      tasks_.pop_front();
    }
    task();
  }
}

void SetPrintLineSeam(std::function<void(int32_t lines)> seam) {
  g_line_seam = std::move(seam);
}

// What the worker's lines came to, handed to the window's thread.
struct WindowPrintJob::Outcome {
  FilePrinter::Step step = FilePrinter::Step::More;
  bool stopped = false;
  int32_t drawn = 0, laid_out = 0;
  std::string failure;  // the message of what went wrong, when something did
};

WindowPrintJob::WindowPrintJob(const PrintJobContext& context) : job_(context) {}

WindowPrintJob::~WindowPrintJob() {
  stop_ = true;
  Join();
  if (job_.print.RunningJob == this) job_.print.RunningJob = nullptr;
}

void WindowPrintJob::Start() {
  if (phase_ != Phase::Idle) return;
  phase_ = Phase::Grace;
  job_.print.RunningJob = this;
  if (job_.observer) job_.observer->PrintJobStarted();
  if (!PrinterTakesJobs(job_.printer)) return Finish();
  try {
    dialog_ = ProgressDialog::Show(job_.printer, job_.files.TextFileName, [this] {
      dialog_ = nullptr;  // closing already
      Cancel();
    });
    // The file prints as it is when Print is pressed: opened now, printed up to the length it
    // has now, so a log that grows meanwhile prints as it stood. The reader is the job's own:
    // the worker is its only user once the lines begin.
    reader_ = std::make_shared<FileAccess>();
    name_ = job_.files.TextFileFullName();
    handle_ = OpenTextFile(*reader_, name_);
  } catch (const std::exception& e) {
    return Finish(FailureText(e));
  }
  Wait(kGraceSeconds, &WindowPrintJob::GraceOver);
}

void WindowPrintJob::Wait(double seconds, void (WindowPrintJob::*then)()) {
  const int wait = ++wait_;
  Timers().After(seconds, [self = QPointer<WindowPrintJob>(this), wait, then] {
    if (self && self->wait_ == wait) (self.data()->*then)();
  });
}

void WindowPrintJob::Cancel() {
  switch (phase_) {
    case Phase::Idle:
    case Phase::Over:
      return;
    case Phase::Grace:
      ++wait_;
      CloseDialog();
      return Finish();  // nothing has been begun
    case Phase::Lines:
      // The worker sees it before its next line and throws the document away itself.
      stop_ = true;
      CloseDialog();
      return;
    case Phase::LastChance:
      ++wait_;
      CloseDialog();
      phase_ = Phase::Delivering;
      return Run([this] { ThrowAway(job_.printer, layout_); }, [this] { Finish(); });
    case Phase::Delivering:
      return;  // the document is on its way to the printer
  }
}

void WindowPrintJob::Stop() {
  if (phase_ == Phase::Over) return;
  if (phase_ == Phase::Idle) {
    phase_ = Phase::Over;  // never started: nobody heard of it
    return;
  }
  stop_ = true;
  ++wait_;
  CloseDialog();
  Join();  // lines under way stop at the next one, and throw their document away
  // Whatever is still open goes, on the thread whose fonts it holds.
  Run(
      [this] {
        if (job_.printer.DocumentOpen()) ThrowAway(job_.printer, layout_);
      },
      [] {});
  Join();
  Finish();
}

void WindowPrintJob::Run(std::function<void()> work, std::function<void()> then) {
  Join();
  auto done = std::make_shared<std::promise<void>>();
  worker_ = done->get_future();
  job_.thread.Post([this, done, work = std::move(work), then = std::move(then)] {
    work();
    // Queued before the job may go: a job deleted meanwhile never gets it.
    QMetaObject::invokeMethod(
        this,
        [this, then] {
          Join();
          if (phase_ != Phase::Over) then();
        },
        Qt::QueuedConnection);
    done->set_value();
  });
}

void WindowPrintJob::Join() {
  if (worker_.valid()) worker_.get();
}

void WindowPrintJob::GraceOver() {
  if (phase_ != Phase::Grace) return;
  phase_ = Phase::Lines;
  // What the worker lays out with: the settings as they are now, on the job's own copy.
  layout_ = job_.layout;
  auto header_size = std::make_shared<HeaderSizeSnapshot>(job_.settings);
  job_.printer.SetJobOptions(job_.options);
  auto outcome = std::make_shared<Outcome>();
  Run(
      [this, outcome, header_size, seam = g_line_seam] {
        try {
          FilePrinter paper(*reader_, handle_, name_, layout_, *header_size, job_.printer,
                            job_.pages);
          // A large text is laid out and drawn on every core, as a command-line job's is.
          paper.LayOutAhead();
          int32_t drawn = 0, lines = 0;
          outcome->step = PrintLines(
              paper, [this] { return stop_.load(); },
              [this, &paper, &drawn, &lines, &seam] {
                if (seam) seam(++lines);
                if (paper.PagesDrawn() == drawn) return;
                drawn = paper.PagesDrawn();
                emit Progress(paper.Position(), paper.Length(), drawn);
              });
          outcome->stopped = stop_;
          outcome->drawn = paper.PagesDrawn();
          outcome->laid_out = paper.PagesLaidOut();
          const bool none =
              outcome->step == FilePrinter::Step::Done && job_.pages && outcome->drawn == 0;
          // Pages of another text than the one asked for, or of a job cancelled, must not reach
          // the printer.
          if (outcome->stopped || outcome->step == FilePrinter::Step::Changed || none)
            ThrowAway(job_.printer, layout_);
        } catch (const std::exception& e) {
          outcome->failure = FailureText(e);
          // Pages already produced must not stay in the device's open document, where the
          // next job would go on from them.
          try {
            job_.printer.AbortDoc();
          } catch (const std::exception&) {
          }
          RestorePrinterFont(job_.printer, layout_);
        }
        reader_->Close(-1);
      },
      [this, outcome] { LinesEnded(outcome); });
}

void WindowPrintJob::LinesEnded(const std::shared_ptr<Outcome>& outcome) {
  reader_.reset();
  if (!outcome->failure.empty()) return Finish(outcome->failure);
  if (outcome->stopped) return Finish();
  if (stop_) {
    // The cancel came as the worker drew its last line: the document is thrown away all the
    // same.
    phase_ = Phase::Delivering;
    return Run([this] { ThrowAway(job_.printer, layout_); }, [this] { Finish(); });
  }
  if (outcome->step == FilePrinter::Step::Changed)
    return Finish(platform::Tr("print job", kChangedMessage));
  if (outcome->step == FilePrinter::Step::Done && job_.pages && outcome->drawn == 0)
    return Finish(platform::Fill(
        platform::Tr("print job",
                     "None of the pages %1 is in the document's %2; nothing was printed."),
        {job_.pages_text, Pages(outcome->laid_out)}));
  phase_ = Phase::LastChance;
  emit LinesDone(outcome->drawn);
  Wait(kLastChanceSeconds, &WindowPrintJob::LastChanceOver);
}

void WindowPrintJob::LastChanceOver() {
  if (phase_ != Phase::LastChance) return;
  phase_ = Phase::Delivering;
  auto failure = std::make_shared<std::string>();
  Run(
      [this, failure] {
        try {
          job_.printer.EndDoc();
        } catch (const std::exception& e) {
          *failure = FailureText(e);
          try {
            job_.printer.AbortDoc();
          } catch (const std::exception&) {
          }
          RestorePrinterFont(job_.printer, layout_);
        }
      },
      [this, failure] {
        if (!failure->empty()) return Finish(*failure);
        if (const std::string pdf = job_.printer.LastPdfFile(); !pdf.empty()) {
          std::string cause = platform::NoPrinterCause();
          if (cause.empty()) cause = platform::Tr("print job", "the print system has no printer");
          return Finish(
              platform::Fill(platform::Tr("print job",
                                          "There is no printer: %1.\r\rThe document was written "
                                          "to the PDF file %2."),
                             {cause, platform::QuotedName(pdf)}),
              true);
        }
        Finish();
      });
}

void WindowPrintJob::CloseDialog() {
  if (QPointer<ProgressDialog> dialog = std::exchange(dialog_, nullptr)) dialog->CloseByProgram();
}

void WindowPrintJob::Finish(const std::string& message, bool information) {
  if (phase_ == Phase::Over) return;
  phase_ = Phase::Over;
  ++wait_;
  reader_.reset();
  job_.printer.SetJobOptions({});
  // The dialog goes before the message, as the job's end.
  CloseDialog();
  if (!message.empty())
    platform::ShowMessage(
        message,
        information ? platform::MessageIcon::Information : platform::MessageIcon::Exclamation,
        Title());
  if (job_.print.RunningJob == this) job_.print.RunningJob = nullptr;
  if (job_.observer) job_.observer->PrintJobEnded();
  emit Ended();
}

WindowPrintJob* OnPrintClicked(const PrintJobContext& job) {
  auto* running = new WindowPrintJob(job);
  QObject::connect(running, &WindowPrintJob::Ended, running, &QObject::deleteLater);
  // A program that ends meanwhile (its window closed, an end signal) waits for the worker, whose
  // printer goes with the program.
  if (QCoreApplication* app = QCoreApplication::instance())
    QObject::connect(app, &QCoreApplication::aboutToQuit, running, &WindowPrintJob::Stop);
  running->Start();
  return running;
}
