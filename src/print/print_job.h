#pragma once

#include <cstdint>
#include <string>

#include "fileio/text_file_state.h"
#include "layout/layout_state.h"
#include "layout/page_layout.h"
#include "print/file_printer.h"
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
  // The pages to print, by their page numbers (every page when empty), and how the user wrote
  // them, for the message when none of them is in the document.
  FilePrinter::PageFilter pages = {};
  std::string pages_text = {};
};

// Prints the text file (the pages asked for, else all) on the printer with the layout of the page
// view: the same lines on every page, the header and the page numbers. A printer that takes no
// jobs is said so and nothing is printed; a stopped one is said so and the job goes to it all the
// same. Shows the progress dialog, waits two seconds in which a cancel prints nothing, prints
// line by line, then leaves five seconds in which a cancel still throws the whole document away.
// A document that went to a PDF file, because the system has no printer, is said so with the
// file's name.
void PrintDocument(PrintJobContext& job);

// Throws the printer's document away.
void AbortPrintJob(PrintJobContext& job);

// The Print button: the observer hears of the job's start and end around it.
void OnPrintClicked(PrintJobContext& job);
