#pragma once

#include <QObject>
#include <QPointer>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "fileio/text_file_state.h"
#include "layout/layout_state.h"
#include "layout/page_layout.h"
#include "platform/print_system.h"
#include "print/file_printer.h"
#include "print/print_state.h"
#include "print/progress_dialog.h"

class FileAccess;

namespace platform {
class PrinterDevice;
class SettingsAccess;
}  // namespace platform

// The thread every window print job of a run draws on, for the run's whole life (its owner
// makes it with the printer in use and ends it before that printer goes): Qt keeps a thread's
// fonts (the FreeType faces behind QFont, QFontMetricsF and QRawFont) in that thread's own font
// cache, which goes when the thread ends. The PDF writer's fonts are made while the lines are
// drawn and used again when the document ends, and the device keeps the fonts it measured with,
// so the thread that made them must outlive the jobs. Tasks run one after another; its end runs
// those posted, then ends the thread.
class PrintThread {
 public:
  PrintThread();
  ~PrintThread();
  PrintThread(const PrintThread&) = delete;
  PrintThread& operator=(const PrintThread&) = delete;

  void Post(std::function<void()> task);
  // Runs `task` on the thread and waits for it. What a thread keeps of its own stays there: the
  // print system's client library, for one, keeps the server it talks to per thread, so a test
  // that makes the print system go or come back tells this thread too.
  void Run(const std::function<void()>& task);

 private:
  void Loop();

  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<std::function<void()>> tasks_;
  bool quit_ = false;
  std::thread thread_;
};

// Told when a print job starts and when it has ended (the window keeps its Print, Font and
// Setup buttons disabled meanwhile).
class PrintJobObserver {
 public:
  virtual ~PrintJobObserver() = default;
  virtual void PrintJobStarted() = 0;
  virtual void PrintJobEnded() = 0;
};

// What a print job works with: the text file, the layout settings, where the running job is
// kept, the settings file (the header size), the printer, the thread it draws on, and who is
// told of the job.
struct PrintJobContext {
  TextFileState& files;
  layout::LayoutState& layout;
  PrintState& print;
  platform::SettingsAccess& settings;
  platform::PrinterDevice& printer;
  PrintThread& thread;  // where the job lays out and draws
  PrintJobObserver* observer = nullptr;
  // The pages to print, by their page numbers (every page when empty), and how the user wrote
  // them, for the message when none of them is in the document.
  FilePrinter::PageFilter pages = {};
  std::string pages_text = {};
  // Handed to the printer for this job alone (Print... chooses them), replaced by none after it.
  platform::JobOptions options = {};
};

// The waits of a print job (its grace period and its last chance to cancel): Qt's timers on
// the window's thread, unless a test puts a clock of its own in their place.
class PrintJobTimers {
 public:
  virtual ~PrintJobTimers() = default;
  // Runs `then` on the window's thread once `seconds` have passed.
  virtual void After(double seconds, std::function<void()> then) = 0;
};
// nullptr goes back to Qt's timers.
void SetPrintJobTimers(PrintJobTimers* timers);

// Runs on the worker after each step of the window's job's loop (a line, or the end of the text),
// with the count so far: how a test acts while the lines print, at a line of its choice. Empty
// for none.
void SetPrintLineSeam(std::function<void(int32_t lines)> seam);

// The window's print job: prints the text file (the pages asked for, else all) on the printer
// with the layout of the page view. A printer that takes no jobs is said so and nothing is
// printed; a stopped one is said so and the job goes to it all the same. Shows the progress
// dialog, waits two seconds in which a cancel prints nothing, then reads, lays out and draws
// the lines on a worker thread, and leaves five seconds after the last line in which a cancel
// still throws the whole document away; then the document goes to the printer, on a worker too.
// A document that went to a PDF file, because the system has no printer, is said so with the
// file's name.
//
// Every wait is a timer and every step of the worker comes back as a queued call on the
// window's thread, where the messages, the dialog and the observer are; the window's event loop
// runs on meanwhile. From the first line to the document's end the printer device is the
// worker's alone: the window's thread touches it only before the worker starts and after it
// has finished. The job prints the layout settings and the header size as they were when its
// lines began.
class WindowPrintJob : public QObject {
  Q_OBJECT

 public:
  explicit WindowPrintJob(const PrintJobContext& context);
  ~WindowPrintJob() override;  // stops a running worker at its next line and waits for it
  WindowPrintJob(const WindowPrintJob&) = delete;
  WindowPrintJob& operator=(const WindowPrintJob&) = delete;

  // Begins the job; Ended follows, later or at once (a printer that takes no jobs, a file that
  // cannot be opened).
  void Start();
  // The progress dialog's Cancel, the window's close: nothing is printed. In the grace period
  // the job ends at once; while the lines print the worker stops at its next line and throws
  // the document away; in the last five seconds the document is thrown away.
  void Cancel();
  // Ends the job now, as a cancel, waiting for the worker (the program is ending).
  void Stop();

 signals:
  // From the worker, queued: bytes read of the text's length, and the pages drawn so far.
  void Progress(double position, double length, int32_t pages_drawn);
  // The last line is drawn: the five seconds for a cancel begin.
  void LinesDone(int32_t pages_drawn);
  void Ended();

 private:
  enum class Phase { Idle, Grace, Lines, LastChance, Delivering, Over };
  struct Outcome;

  void Wait(double seconds, void (WindowPrintJob::*then)());
  void GraceOver();
  void LastChanceOver();
  void Run(std::function<void()> work, std::function<void()> then);
  void Join();  // waits for the worker's task under way, if any
  void LinesEnded(const std::shared_ptr<Outcome>& outcome);
  void Finish(const std::string& message = {}, bool information = false);
  void CloseDialog();

  PrintJobContext job_;
  layout::LayoutState layout_;  // as it was when the lines began: the window may change its own
  std::shared_ptr<FileAccess> reader_;
  int32_t handle_ = 0;
  std::string name_;
  QPointer<ProgressDialog> dialog_;
  Phase phase_ = Phase::Idle;
  int wait_ = 0;  // the wait under way; an earlier one's end is ignored
  std::atomic<bool> stop_{false};
  std::future<void> worker_;  // the worker's task under way
};

// The Print button: starts the window's print job on `job`, which deletes itself when it has
// ended; the observer hears of the start and the end.
WindowPrintJob* OnPrintClicked(const PrintJobContext& job);
