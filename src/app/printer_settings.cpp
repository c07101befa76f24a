/*
 * Sets the printer to points, then gives it the state's orientation and font, and sizes the
 * window's page picture from the area the printer then reports. The page aspect comes from the
 * picture, so the picture must be sized first. An AppError at any step ends in a message and
 * false.
 */
#include "app/printer_settings.h"

#include <string>

#include "app/app_state.h"
#include "platform/app_error.h"
#include "platform/message_box.h"
#include "platform/number_format.h"
#include "platform/printer_device.h"
#include "platform/screen.h"
#include "view/main_window.h"
#include "view/page_geometry.h"

bool ApplyPrinterSettings() {
  bool result = false;
  try {
    platform::SetBusyPointer(true);
    platform::PrinterDevice& printer = platform::Printer();
    printer.SetScaleMode(platform::ScaleMode::Points);
    printer.SetOrientation(App.Orientation);
    printer.SetFontName(App.FontName);
    printer.SetFontSize(App.FontSize);
    printer.SetFontBold(App.FontBold);
    printer.SetFontItalic(App.FontItalic);

    Form1& form = Form1::Get();  // created, not loaded, when it does not exist yet
    PagePicture* picture = form.picView(0);
    // The scale mode set above makes this points: a width of 500 becomes 10000 twips, at 20 to the
    // point.
    picture->SetWidthTwips(printer.ScaleWidth() * kTwipsPerPoint);
    picture->SetHeightTwips(printer.ScaleHeight() * kTwipsPerPoint);
    // Height over width: 15000 by 10000 twips gives 1.5, a landscape page less than 1.
    App.PageAspect = static_cast<float>(CheckedDivide(picture->HeightTwips(), picture->WidthTwips()));

    // The second call is skipped when the first gives false.
    result = form.PictureSize(true) && form.PictureSize(false);
  } catch (const AppError& e) {
    std::string text;
    if (e.Number == kErrOverflow || e.Number == kErrInvalidProperty) {
      text = "FontName= '" + App.FontName + "'\rFontSize= " + platform::FormatReal(App.FontSize) +
             "\r\rNot valid Font settings.";
    } else {
      text = "Warning! " + e.Description + " (" + std::to_string(e.Number) + ")";
    }
    platform::SetBusyPointer(false);
    platform::ShowMessage(text, platform::MessageIcon::Exclamation, "Error Printer Setting");
    return false;
  }
  platform::SetBusyPointer(false);
  return result;
}
