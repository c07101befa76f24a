#pragma once

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QScrollBar>
#include <functional>
#include <string>
#include <vector>

#include "app/app_state.h"
#include "app/printer_settings.h"
#include "platform/event_loop.h"
#include "platform/printer_device.h"
#include "platform/screen.h"
#include "print/progress_dialog.h"
#include "support/app_fixture.h"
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

 private:
  bool in_hook_ = false;
};

// A print job's surroundings as at a usual start: settings in a temporary directory, a screen of
// 96 dpi, the layout state of the settings (Courier New 12, margins 2 and 1 cm, zoom 100), the
// main window loaded and shown, the printer configured, and the clock above. The printer is
// whatever the test puts in place before calling Start().
class PrintFixture : public AppFixture {
 protected:
  void SetUp() override {
    AppFixture::SetUp();
    platform::ScreenInfo screen;
    screen.twips_per_pixel_x = screen.twips_per_pixel_y = 15;
    screen.work_right = screen.width_pixels = 1280;
    screen.work_bottom = screen.height_pixels = 800;
    platform::SetScreenOverride(screen);
    App.TwipsPerPixelX = App.TwipsPerPixelY = 15;
    App.FontName = "Courier New";
    App.FontSize = 12;
    App.ZoomPercent = 100;
    App.Orientation = 1;
    App.MarginLeftRight = 2;
    App.MarginTopBottom = 1;
  }

  void TearDown() override {
    Stamp::CloseStamp();
    Form1::Destroy();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    platform::SetPrinterOverride(nullptr);
    platform::SetScreenOverride(std::nullopt);
    AppFixture::TearDown();
  }

  // Writes the text file into the test's directory and points the state at it.
  std::string UseTextFile(const std::string& name, const std::string& bytes) {
    App.TextFilePath = dir.Path();
    App.TextFileName = name;
    return dir.Write(name, bytes);
  }

  // The window as start-up leaves it: loaded (header and page numbers from the settings file),
  // printer configured, shown, pages built. False when a step failed.
  bool Start() {
    Form1& form = Form1::Get();
    form.Load();
    if (!ApplyPrinterSettings()) return false;
    form.show();
    form.BuildPages();
    return !App.Closing;
  }

  // The body lines (runs in the body font) of each page picture, in order.
  static std::vector<std::vector<std::string>> PictureBodies() {
    std::vector<std::vector<std::string>> pages;
    Form1& form = Form1::Get();
    for (int i = 0; i <= form.scbPag->maximum(); ++i) {
      const PagePicture* picture = form.picView(i);
      std::vector<std::string> lines;
      for (const PagePicture::Run& run : picture->Runs())
        if (picture->Fonts()[run.font].name == App.FontName) lines.push_back(picture->RunText(run));
      pages.push_back(lines);
    }
    return pages;
  }

  FakeClock clock;
};

// Lines "L1" ... "Ln", each ended with `line_end`, the last one too when `final_end`.
inline std::string NumberedText(int n, const std::string& line_end = "\r\n", bool final_end = true) {
  std::string text;
  for (int i = 1; i <= n; ++i) {
    text += "L" + std::to_string(i);
    if (i < n || final_end) text += line_end;
  }
  return text;
}
