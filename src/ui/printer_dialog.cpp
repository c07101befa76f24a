#include "ui/printer_dialog.h"

#include <exception>
#include <optional>
#include <string>

#include "platform/page_setup_dialog.h"
#include "platform/printer_device.h"
#include "platform/settings_access.h"
#include "view/main_window.h"
#include "view/printer_settings.h"

bool DialogPrinter(platform::PrinterDevice& printer, QWidget* hWndOwner, bool AllowSelection,
                   bool SetupDialog, int16_t& Orientation) {
  platform::PageSetupRequest request;
  request.owner = hWndOwner;
  request.printer_name = printer.DeviceName();
  // Portrait starts from the printer's own defaults; only landscape is handed to the dialog.
  if (Orientation > 1) request.orientation = Orientation;
  request.setup_dialog = SetupDialog;
  request.allow_selection = AllowSelection;

  const std::optional<platform::PageSetupAnswer> answer = platform::ShowPageSetupDialog(request);
  if (!answer) return false;
  if (answer->orientation) Orientation = *answer->orientation;
  return true;
}

void cmdSetup_Click(CommandContext& command) {
  int16_t orientation = command.layout.Orientation;
  platform::PrinterDevice& printer = command.printer;
  bool confirmed = false;
  try {
    confirmed = DialogPrinter(printer, &command.window, false, true, orientation);
  } catch (const std::exception&) {
    // A dialog that cannot be shown counts as cancelled: nothing changes.
  }
  if (!confirmed) return;

  try {
    printer.EndDoc();
  } catch (const std::exception&) {
    // An unreachable printer is reported by ApplyPrinterSettings below.
  }
  if (orientation == 0) orientation = 1;
  command.layout.Orientation = orientation;
  try {
    printer.SetOrientation(orientation);
  } catch (const std::exception&) {
    // ApplyPrinterSettings sets it again and reports the refusal.
  }
  if (!ApplyPrinterSettings(printer, command.layout, command.window)) return;
  command.settings.Write("Setup", "Orientation", std::to_string(command.layout.Orientation));
  command.window.BuildPages();
}
