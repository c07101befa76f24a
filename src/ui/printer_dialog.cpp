#include "ui/printer_dialog.h"

#include <algorithm>
#include <exception>
#include <optional>
#include <string>

#include "platform/number_format.h"
#include "platform/page_setup_dialog.h"
#include "platform/printer_device.h"
#include "platform/settings_access.h"
#include "view/main_window.h"
#include "view/printer_settings.h"

bool DialogPrinter(platform::PrinterDevice& printer, QWidget* owner, bool AllowSelection,
                   bool SetupDialog, int16_t& Orientation, PageChoice* page) {
  platform::PageSetupRequest request;
  request.owner = owner;
  request.printer_name = printer.DeviceName();
  request.printer = &printer;
  // Portrait starts from the printer's own defaults; only landscape is handed to the dialog.
  if (Orientation > 1) request.orientation = Orientation;
  request.setup_dialog = SetupDialog;
  request.allow_selection = AllowSelection;
  if (page) {
    request.paper = page->paper;
    request.margins = page->margins;
  }

  const std::optional<platform::PageSetupAnswer> answer = platform::ShowPageSetupDialog(request);
  if (!answer) return false;
  if (answer->orientation) Orientation = *answer->orientation;
  if (page && answer->paper) page->paper = *answer->paper;
  if (page && answer->margins) page->margins = *answer->margins;
  return true;
}

void OnSetupClicked(CommandContext& command) {
  int16_t orientation = command.layout.Orientation;
  platform::PrinterDevice& printer = command.printer;
  layout::LayoutState& layout = command.layout;
  PageChoice page{printer.PaperSize(),
                  platform::PageMargins{layout.MarginLeftRight, layout.MarginTopBottom,
                                        layout.MarginRight, layout.MarginBottom}};
  const PageChoice before = page;
  bool confirmed = false;
  try {
    confirmed = DialogPrinter(printer, &command.window, false, true, orientation, &page);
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
  // A paper the user did not change stays as the settings name it (the printer's own, or a
  // name in another spelling).
  if (page.paper != before.paper) layout.PaperSize = page.paper;
  const platform::PageMargins& m = page.margins;
  layout.MarginLeftRight = std::max(0.0f, m.left);
  layout.MarginTopBottom = std::max(0.0f, m.top);
  layout.MarginRight = std::max(0.0f, m.right);
  layout.MarginBottom = std::max(0.0f, m.bottom);
  try {
    printer.SetOrientation(orientation);
  } catch (const std::exception&) {
    // ApplyPrinterSettings sets it again and reports the refusal.
  }
  if (!ApplyPrinterSettings(printer, command.layout, command.window)) return;
  command.settings.Write("Setup", "Orientation", std::to_string(command.layout.Orientation));
  if (page.paper != before.paper) command.settings.Write("Setup", "PaperSize", layout.PaperSize);
  if (page.margins != before.margins) {
    platform::SettingsAccess& settings = command.settings;
    settings.Write("Margins", "LeftRight", platform::FormatReal(layout.MarginLeftRight));
    settings.Write("Margins", "TopBottom", platform::FormatReal(layout.MarginTopBottom));
    // The right and bottom margins are kept when they differ, or when the file keeps them.
    if (layout.MarginRight != layout.MarginLeftRight ||
        !settings.Read("Margins", "Right", "").empty())
      settings.Write("Margins", "Right", platform::FormatReal(layout.MarginRight));
    if (layout.MarginBottom != layout.MarginTopBottom ||
        !settings.Read("Margins", "Bottom", "").empty())
      settings.Write("Margins", "Bottom", platform::FormatReal(layout.MarginBottom));
  }
  command.window.BuildPages();
}
