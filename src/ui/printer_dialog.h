#pragma once

#include <cstdint>
#include <string>

#include "platform/page_setup_dialog.h"

#include "ui/command_context.h"

class QWidget;

namespace platform {
class PrinterDevice;
}

// Shows the print-setup dialog (SetupDialog) or the print dialog on the printer, starting from landscape when Orientation is 2 and from the printer's default
// otherwise. True when the user confirmed: Orientation then holds the chosen orientation (1
// portrait, 2 landscape); a confirmation that carries none leaves it as it was. The printer
// device stays the one in use, whatever printer the user picks.
//
// With `page`, the dialog also opens on its paper and margins, and a confirmation leaves there the
// paper and margins chosen.
struct PageChoice {
  std::string paper;  // Qt's page-size key
  platform::PageMargins margins;
};
bool DialogPrinter(platform::PrinterDevice& printer, QWidget* owner, bool AllowSelection,
                   bool SetupDialog, int16_t& Orientation, PageChoice* page = nullptr);

// The Setup button: a confirmed orientation, paper and margins become the state and go to the
// printer; once the printer has taken them, they are written to the settings file and the pages
// are built again.
void OnSetupClicked(CommandContext& command);
