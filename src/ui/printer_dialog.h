#pragma once

#include <cstdint>

#include "ui/command_context.h"

class QWidget;

namespace platform {
class PrinterDevice;
}

// Shows the print-setup dialog (SetupDialog) or the print dialog on the printer, starting from landscape when Orientation is 2 and from the printer's default
// otherwise. True when the user confirmed: Orientation then holds the chosen orientation (1
// portrait, 2 landscape); a confirmation that carries none leaves it as it was. The printer
// device stays the one in use, whatever printer the user picks.
bool DialogPrinter(platform::PrinterDevice& printer, QWidget* hWndOwner, bool AllowSelection,
                   bool SetupDialog, int16_t& Orientation);

// The Setup button: a confirmed orientation becomes the state and goes to the printer; once the
// printer has taken it, it is written to the settings file and the pages are built again.
void cmdSetup_Click(CommandContext& command);
