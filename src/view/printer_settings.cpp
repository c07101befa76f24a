/*
 * Sets the printer up from the layout, hands it to the window and has the window take its geometry
 * and zoom. The order matters, as the window must get a printer already set up; an AppError on the
 * way skips the rest and ends in a message and false.
 */
#include "view/printer_settings.h"

#include <string>

#include "platform/app_error.h"
#include "platform/message_box.h"
#include "platform/number_format.h"
#include "platform/printer_device.h"
#include "platform/screen.h"
#include "platform/translations.h"
#include "view/main_window.h"

bool ApplyPrinterSettings(platform::PrinterDevice& printer, layout::LayoutState& layout,
                          MainWindow& window) {
  bool result = false;
  try {
    platform::SetBusyPointer(true);
    platform::SetUpForLayout(printer, layout.PaperSize, layout.Orientation, layout.FontName,
                             layout.FontSize, layout.FontBold, layout.FontItalic);
    window.UsePrinter(printer);
    // The page picture is the printable area at the zoom.
    result = window.TakePaperGeometry();
    if (result) window.ApplyZoom();
  } catch (const AppError& e) {
    std::string text;
    // These two numbers are taken as a font fault, so the text quotes the font; other errors show
    // their own description and number.
    if (e.Number == kErrOverflow || e.Number == kErrInvalidProperty) {
      text = "FontName= '" + layout.FontName +
             "'\rFontSize= " + platform::FormatReal(layout.FontSize) +
             "\r\rNot valid Font settings.";
    } else {
      text = platform::Fill(platform::Tr("main window", "Warning! %1 (%2)"),
                            {e.Description, std::to_string(e.Number)});
    }
    // This path returns before the reset at the end, so the pointer is put back here.
    platform::SetBusyPointer(false);
    platform::ShowMessage(text, platform::MessageIcon::Exclamation,
                          platform::Tr("main window", "Error Printer Setting"));
    return false;
  }
  platform::SetBusyPointer(false);
  return result;
}
