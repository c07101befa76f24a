#pragma once

// What the window benches share: the program's state of a usual start (Courier New 11, margins
// 2 and 1 cm, zoom 40) over a text file in a directory of their own, the recording printer (A4
// less quarter-inch margins, 600 dpi) as the system's printer, and the main window loaded and
// configured on it, in the session the bench makes.
#include <QApplication>
#include <QEventLoop>
#include <string>

#include "app/session.h"
#include "app/wiring.h"
#include "platform/app_dir.h"
#include "support/recording_printer_device.h"
#include "view/main_window.h"
#include "view/printer_settings.h"

// Null when the printer configuration failed (its message is on standard error). With a
// `header`, pages get it and their numbers, and the window is shown.
inline MainWindow* OpenBenchWindow(Session& session, const std::string& dir,
                                   const std::string& file,
                                   platform::RecordingPrinterDevice& printer,
                                   const std::string& header = {}) {
  AppState& app = session.state;
  platform::SetProgramDirectoryOverride(dir + "/");
  printer.SetPrintableArea(559, 806);
  session.printers.UseDevice(&printer);
  app.AppDir = dir + "/";
  app.TextFilePath = dir + "/";
  app.TextFileName = file;
  app.FontName = "Courier New";
  app.FontSize = 11;
  app.ZoomPercent = 40;
  app.MarginLeftRight = app.MarginRight = 2;
  app.MarginTopBottom = app.MarginBottom = 1;
  app.Orientation = 1;
  app.TwipsPerPixelX = app.TwipsPerPixelY = 15;
  MainWindow& form = session.Window();
  form.Load();
  if (!ApplyPrinterSettings(printer, app, form)) return nullptr;
  if (!header.empty()) {
    app.HeaderText = header;
    app.ShowPageNumbers = true;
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

inline void CloseBenchWindow(Session& session) {
  session.EndWindow();
  session.printers.UseDevice(nullptr);
}
