#pragma once

#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>

#include "app/session.h"
#include "layout/page_layout.h"
#include "platform/printer_device.h"
#include "platform/screen.h"
#include "support/app_fixture.h"
#include "support/recording_printer_device.h"
#include "view/main_window.h"

// A test of the page view: AppFixture, a screen of 96 dpi (15 twips per pixel), the recording
// printer (576 x 792 points, 600 dpi) as the system's printer, the layout state of a usual start
// (Courier New 12, margins 2 and 1 cm, zoom 100), and the main window, destroyed afterwards.
class ViewFixture : public AppFixture {
 protected:
  void SetUp() override;
  void TearDown() override;

  // The main window, built and loaded.
  MainWindow& Window();
  // The printer configuration of start-up, on the system's printer (the twin unless a test
  // puts another one in its place).
  bool ApplyPrinter();

  // Writes the text file into the test's directory and points the state at it.
  std::string UseTextFile(const std::string& name, const std::string& bytes);

  // The body lines drawn on each page picture, in order (runs in the body font).
  std::vector<std::vector<std::string>> PageLines();
  // Every text drawn on one page picture, in order.
  std::vector<std::string> PictureTexts(int index);

  platform::RecordingPrinterDevice printer;
};

// Lays out the lines "L1" ... "Ln" as the page view and the print job do, with the header and
// page numbers the session's state and settings file give, and returns the pages.
std::vector<layout::Page> LayOutNumberedLines(Session& session, const layout::PageSpec& spec,
                                              layout::TextMeasure& measure, int n);

// Lines "L1" ... "Ln" joined with the given line end, with or without one after the last.
std::string NumberedLines(int n, const std::string& line_end, bool final_end = true);

// Holds the window's next pagination on its thread before the line that follows `pages` pages
// begun, until released or until the run is stopped; later paginations run freely.
class PaginationGate {
 public:
  PaginationGate(MainWindow& form, int32_t pages);
  ~PaginationGate();
  PaginationGate(const PaginationGate&) = delete;
  PaginationGate& operator=(const PaginationGate&) = delete;

  // Waits until the pagination is held, then lets the window take what it has reported.
  void WaitUntilHeld();
  void Release();

 private:
  MainWindow& form_;
  std::mutex mutex_;
  std::condition_variable_any changed_;
  bool held_ = false, released_ = false, used_ = false;
};

// BuildPages as the running program calls it: the window's event loop runs until the pagination
// has ended.
void PaginateInTheEventLoop(MainWindow& form);
