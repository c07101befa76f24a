#pragma once

// What the window benches share: the program's state of a usual start (Courier New 11, margins
// 2 and 1 cm, zoom 40) over a text file in a directory of their own, the recording printer (A4
// less quarter-inch margins, 600 dpi) as the system's printer, and the main window loaded and
// configured on it.
#include <string>

#include "app/app_state.h"
#include "app/wiring.h"
#include "platform/app_dir.h"
#include "support/recording_printer_device.h"
#include "view/main_window.h"
#include "view/printer_settings.h"

// Null when the printer configuration failed (its message is on standard error).
inline Form1* OpenBenchWindow(const std::string& dir, const std::string& file,
                              platform::RecordingPrinterDevice& printer) {
  platform::SetProgramDirectoryOverride(dir + "/");
  printer.SetPrintableArea(559, 806);
  platform::SetPrinterOverride(&printer);
  App.AppDir = dir + "/";
  App.TextFilePath = dir + "/";
  App.TextFileName = file;
  App.FontName = "Courier New";
  App.FontSize = 11;
  App.ZoomPercent = 40;
  App.MarginLeftRight = 2;
  App.MarginTopBottom = 1;
  App.Orientation = 1;
  App.TwipsPerPixelX = App.TwipsPerPixelY = 15;
  Form1& form = MainWindow();
  form.Load();
  return ApplyPrinterSettings(printer, App, form) ? &form : nullptr;
}

inline void CloseBenchWindow() {
  Form1::Destroy();
  platform::SetPrinterOverride(nullptr);
}
