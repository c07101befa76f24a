#include "ui/printer_dialog.h"

#include <exception>
#include <optional>
#include <string>

#include "app/app_state.h"
#include "app/printer_settings.h"
#include "app/settings.h"
#include "platform/page_setup_dialog.h"
#include "platform/printer_device.h"
#include "view/main_window.h"

bool DialogPrinter(QWidget* hWndOwner, bool AllowSelection, bool SetupDialog,
                   int16_t& Orientation) {
  platform::PageSetupRequest request;
  request.owner = hWndOwner;
  request.printer_name = platform::Printer().DeviceName();
  // Portrait starts from the printer's own defaults; only landscape is handed to the dialog.
  if (Orientation > 1) request.orientation = Orientation;
  request.setup_dialog = SetupDialog;
  request.allow_selection = AllowSelection;

  const std::optional<platform::PageSetupAnswer> answer = platform::ShowPageSetupDialog(request);
  if (!answer) return false;
  if (answer->orientation) Orientation = *answer->orientation;
  return true;
}

void cmdSetup_Click() {
  int16_t orientation = App.Orientation;
  bool confirmed = false;
  try {
    confirmed = DialogPrinter(Form1::Existing(), false, true, orientation);
  } catch (const std::exception&) {
    // A dialog that cannot be shown counts as cancelled: nothing changes.
  }
  if (!confirmed) return;

  platform::PrinterDevice& printer = platform::Printer();
  try {
    printer.EndDoc();
  } catch (const std::exception&) {
    // An unreachable printer is reported by ApplyPrinterSettings below.
  }
  if (orientation == 0) orientation = 1;
  App.Orientation = orientation;
  try {
    printer.SetOrientation(orientation);
  } catch (const std::exception&) {
    // ApplyPrinterSettings sets it again and reports the refusal.
  }
  if (!ApplyPrinterSettings()) return;
  WriteSetting("Setup", "Orientation", std::to_string(App.Orientation));
  Form1::Get().BuildPages();
}
