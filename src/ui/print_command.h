#pragma once

#include "print/print_job.h"

class MainWindow;
struct ViewState;
namespace platform {
class PrinterInUse;
}

// What Print... works with: the print job's surroundings, the page shown, and the window whose
// pages are laid out again when the printer changes.
struct PrintDialogCommand {
  PrintJobContext& job;
  ViewState& view;
  MainWindow& window;
  platform::PrinterInUse& printers;  // whose device `job.printer` is
};

// Print...: the print dialog on the printer in use. A cancel prints nothing. A confirmation
// starts the print job (OnPrintClicked, with its progress dialog and its cancel windows) on
// the pages chosen, by the layout's page numbers, with every other choice handed to the print
// system as the job's options. A printer chosen other than the one in use becomes the printer in
// use and is written to [Setup] Printer, and the pages are laid out again on its printable area
// before the job. Without any printer it says why and prints nothing.
void OnPrintDialogClicked(PrintDialogCommand& command);
