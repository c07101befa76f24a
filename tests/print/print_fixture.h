#pragma once

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QCoreApplication>
#include <QPushButton>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include "app/app_state.h"

#include "app/wiring.h"
#include "platform/event_loop.h"
#include "print/print_job.h"
#include "print/progress_dialog.h"
#include "support/view_fixture.h"
#include "view/main_window.h"

// The clock of the print job's timers and of the event loop's waits: every yield moves the clock
// on by `step`, runs the job's timers that are due by then and the pending window events, so two
// seconds of grace and five of last chance pass without waiting. `on_yield` runs after each
// yield (never inside itself: a pagination it starts yields too), and is how a test acts "while
// the job runs". The job's worker runs on its own meanwhile, in real time.
// The fake clock's times are sums of steps, so a timer falls due within this much of its time,
// and the tests compare times with the same slack.
inline constexpr double kClockSlack = 1e-6;

class FakeClock : public platform::EventLoopSeam, public PrintJobTimers {
 public:
  FakeClock() {
    platform::SetEventLoopSeam(this);
    SetPrintJobTimers(this);
  }
  ~FakeClock() override {
    SetPrintJobTimers(nullptr);
    platform::SetEventLoopSeam(nullptr);
  }

  double Now() override { return now; }
  void After(double seconds, std::function<void()> then) override {
    timers_.emplace_back(now + seconds, std::move(then));
  }
  void Yield() override {
    now += step;
    ++yields;
    for (size_t i = 0; i < timers_.size();) {
      if (timers_[i].first > now + kClockSlack) {
        ++i;
        continue;
      }
      std::function<void()> due = std::move(timers_[i].second);
      timers_.erase(timers_.begin() + static_cast<std::ptrdiff_t>(i));
      due();
      i = 0;
    }
    QCoreApplication::processEvents();
    if (watch) watch();
    if (on_yield && !in_hook_) {
      in_hook_ = true;
      on_yield();
      in_hook_ = false;
    }
  }

  double now = 1000;
  double step = 0.05;
  int yields = 0;
  std::function<void()> on_yield;
  std::function<void()> watch;  // runs before on_yield, also inside it

 private:
  bool in_hook_ = false;
  std::vector<std::pair<double, std::function<void()>>> timers_;
};

// Counts the lines the window's job reads, on its worker, and can hold the worker after a line
// of the test's choice until the window's thread lets it go on: how a test acts "while the
// lines print", at a known line, with the worker standing still. `each_line` (optional) runs on
// the worker after every line.
class LineGate {
 public:
  LineGate() { Install(); }
  ~LineGate() {
    Release();
    SetPrintLineSeam(nullptr);
  }
  LineGate(const LineGate&) = delete;
  LineGate& operator=(const LineGate&) = delete;

  void HoldAfter(int line) {
    const std::lock_guard<std::mutex> lock(mutex_);
    hold_at_ = line;
  }
  void OnEachLine(std::function<void(int)> each_line) {
    each_line_ = std::move(each_line);
    Install();
  }
  // The worker stands still after the line it was told to.
  bool Held() {
    const std::lock_guard<std::mutex> lock(mutex_);
    return held_;
  }
  void Release() {
    {
      const std::lock_guard<std::mutex> lock(mutex_);
      released_ = true;
    }
    wake_.notify_all();
  }
  int Lines() const { return lines_; }

 private:
  void Install() {
    SetPrintLineSeam([this, each_line = each_line_](int line) {
      lines_ = line;
      if (each_line) each_line(line);
      std::unique_lock<std::mutex> lock(mutex_);
      if (line != hold_at_) return;
      held_ = true;
      wake_.wait(lock, [this] { return released_; });
    });
  }

  std::mutex mutex_;
  std::condition_variable wake_;
  int hold_at_ = -1;
  bool held_ = false, released_ = false;
  std::atomic<int> lines_{0};
  std::function<void(int)> each_line_;
};

// Yields until the window's print job (print.RunningJob) has ended.
inline void WaitForPrintJob(PrintState& print, FakeClock& clock) {
  const auto give_up = std::chrono::steady_clock::now() + std::chrono::minutes(2);
  while (print.RunningJob) {
    if (std::chrono::steady_clock::now() > give_up) {
      ADD_FAILURE() << "the print job never ended";
      print.RunningJob->Stop();
      break;
    }
    clock.Yield();
    // The worker's report comes in real time: no need to spin the clock meanwhile.
    if (print.RunningJob) std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// The window's print job on `job`, run to its end.
inline void RunPrintJob(FakeClock& clock, const PrintJobContext& job) {
  OnPrintClicked(job);
  WaitForPrintJob(job.print, clock);
}

// A print job's surroundings as at a usual start (the page view's fixture: settings in a
// temporary directory, a screen of 96 dpi, Courier New 12, margins 2 and 1 cm, zoom 100, the
// recording printer), with the clock above. Start() brings up the window as start-up does.
class PrintFixture : public ViewFixture {
 protected:
  void TearDown() override {
    gate.Release();
    if (app.RunningJob) app.RunningJob->Stop();
    if (ProgressDialog* dialog = ProgressDialog::Showing()) dialog->CloseByProgram();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ViewFixture::TearDown();
  }

  // The header and page-number switches as the window's load step leaves them.
  void UseHeader(const std::string& header, bool numbers) {
    MainWindow& form = Window();
    app.HeaderText = header;
    app.ShowPageNumbers = numbers;
    form.headerBox->setChecked(!header.empty());
    form.pageNumbersBox->setChecked(numbers);
  }

  // The window as start-up leaves it: loaded, printer configured, shown, pages built. False
  // when a step failed.
  bool Start() {
    MainWindow& form = Window();
    if (!ApplyPrinter()) return false;
    form.show();
    form.BuildPages();
    return !app.Closing;
  }

  // The Print button's job on the system's printer as it is now, to its end.
  // `lines_done_at` is the clock's time when its last line was drawn, -1 before.
  void Print() {
    lines_done_at = -1;
    WindowPrintJob* job = OnPrintClicked(session.PrintJob());
    if (app.RunningJob == job)
      QObject::connect(job, &WindowPrintJob::LinesDone, [this] { lines_done_at = clock.now; });
    WaitForPrintJob(app, clock);
  }
  // The Print button, and the job it starts to its end.
  void ClickPrint() {
    Window().printButton->click();
    WaitForPrintJob(app, clock);
  }

  FakeClock clock;
  LineGate gate;
  double lines_done_at = -1;
};
