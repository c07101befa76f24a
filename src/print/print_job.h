#pragma once

#include <cstdint>

#include "fileio/text_file_state.h"
#include "layout/layout_state.h"
#include "layout/page_layout.h"
#include "print/print_state.h"

namespace platform {
class PrinterDevice;
class SettingsAccess;
}  // namespace platform

// Told when a print job starts and when it has ended (the window keeps its Print, Font and
// Setup buttons disabled meanwhile).
class PrintJobObserver {
 public:
  virtual ~PrintJobObserver() = default;
  virtual void PrintJobStarted() = 0;
  virtual void PrintJobEnded() = 0;
};

// What a print job works with: the text file and its reader slot, the layout settings, the
// cancel request, the settings file (the header size), the printer, and who is told of the job.
struct PrintJobContext {
  TextFileState& files;
  layout::LayoutState& layout;
  PrintState& print;
  platform::SettingsAccess& settings;
  platform::PrinterDevice& printer;
  PrintJobObserver* observer = nullptr;
};

// Prints the whole text file on the printer with the layout of the page view: the same lines on
// every page, the header and the page numbers. Shows the progress dialog, waits two seconds in
// which a cancel prints nothing, prints line by line, then leaves five seconds in which a cancel
// still throws the whole document away.
void PrintDocument(PrintJobContext& job);

// Throws the printer's document away.
void AbortPrintJob(PrintJobContext& job);

// The Print button: the observer hears of the job's start and end around it.
void cmdPrint_Click(PrintJobContext& job);
