#pragma once

// What the window benches share: the program's state of a usual start (Courier New 11, margins
// 2 and 1 cm, zoom 40) over a text file in a directory of their own, the recording printer (A4
// less quarter-inch margins, 600 dpi) as the system's printer, and the main window loaded and
// configured on it.
#include <QApplication>
#include <QEventLoop>
#include <string>

#include "app/app_state.h"
#include "app/wiring.h"
#include "platform/app_dir.h"
#include "support/recording_printer_device.h"
#include "view/main_window.h"
#include "view/printer_settings.h"

// Null when the printer configuration failed (its message is on standard error). With a
// `header`, pages get it and their numbers, and the window is shown.
inline MainWindow* OpenBenchWindow(const std::string& dir, const std::string& file,
                                   platform::RecordingPrinterDevice& printer,
                                   const std::string& header = {}) {
  platform::SetProgramDirectoryOverride(dir + "/");
  printer.SetPrintableArea(559, 806);
  platform::SetPrinterOverride(&printer);
  App.AppDir = dir + "/";
  App.TextFilePath = dir + "/";
  App.TextFileName = file;
  App.FontName = "Courier New";
  App.FontSize = 11;
  App.ZoomPercent = 40;
  App.MarginLeftRight = App.MarginRight = 2;
  App.MarginTopBottom = App.MarginBottom = 1;
  App.Orientation = 1;
  App.TwipsPerPixelX = App.TwipsPerPixelY = 15;
  MainWindow& form = TheMainWindow();
  form.Load();
  if (!ApplyPrinterSettings(printer, App, form)) return nullptr;
  if (!header.empty()) {
    App.HeaderText = header;
    App.ShowPageNumbers = true;
    form.show();
    QApplication::processEvents();
  }
  return &form;
}

// A pagination as the running program has it: BuildPages, then the window's event loop until
// the pagination has ended.
inline void PaginateToEnd(MainWindow& form) {
  form.BuildPages();
  if (!form.Paginating()) return;
  QEventLoop loop;
  QObject::connect(&form, &MainWindow::PaginationEnded, &loop, &QEventLoop::quit);
  loop.exec();
}

inline void CloseBenchWindow() {
  MainWindow::Destroy();
  platform::SetPrinterOverride(nullptr);
}
