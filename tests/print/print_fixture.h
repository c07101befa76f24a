#pragma once

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QCoreApplication>
#include <functional>

#include "app/wiring.h"
#include "platform/event_loop.h"
#include "print/print_job.h"
#include "print/progress_dialog.h"
#include "support/view_fixture.h"
#include "view/main_window.h"

// The clock and the yield of the print job's waits: every yield runs the pending window events
// and moves the clock on by `step`, so two seconds of grace and five of last chance pass without
// waiting. `on_yield` runs after each yield (never inside itself: a pagination it starts yields
// too), and is how a test acts "while the job runs".
class FakeClock : public platform::EventLoopSeam {
 public:
  FakeClock() { platform::SetEventLoopSeam(this); }
  ~FakeClock() override { platform::SetEventLoopSeam(nullptr); }

  double Now() override { return now; }
  void Yield() override {
    now += step;
    ++yields;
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
};

// A print job's surroundings as at a usual start (the page view's fixture: settings in a
// temporary directory, a screen of 96 dpi, Courier New 12, margins 2 and 1 cm, zoom 100, the
// recording printer), with the clock above. Start() brings up the window as start-up does.
class PrintFixture : public ViewFixture {
 protected:
  void TearDown() override {
    ProgressDialog::CloseStamp();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ViewFixture::TearDown();
  }

  // The header and page-number switches as the window's load step leaves them.
  void UseHeader(const std::string& header, bool numbers) {
    MainWindow& form = Window();
    App.HeaderText = header;
    App.ShowPageNumbers = numbers;
    App.UpdatingControls = true;
    form.headerBox->setChecked(!header.empty());
    form.pageNumbersBox->setChecked(numbers);
    App.UpdatingControls = false;
  }

  // The window as start-up leaves it: loaded, printer configured, shown, pages built. False
  // when a step failed.
  bool Start() {
    MainWindow& form = Window();
    if (!ApplyPrinter()) return false;
    form.show();
    form.BuildPages();
    return !App.Closing;
  }

  // The Print button's job on the system's printer as it is now.
  void Print() {
    PrintJobContext job = PrintJob();
    OnPrintClicked(job);
  }

  FakeClock clock;
};
