#include "view/page_geometry.h"

#include <QLabel>
#include <QGroupBox>
#include <QRadioButton>
#include <cmath>

#include "app/app_state.h"
#include "platform/app_error.h"
#include "platform/message_box.h"
#include "platform/number_convert.h"
#include "platform/number_format.h"
#include "platform/printer_device.h"
#include "view/main_window.h"

double CheckedDivide(double numerator, double denominator) {
  if (denominator == 0) throw AppError(11, "Division by zero");
  return numerator / denominator;
}

int16_t ComputeLinesPerPage(double printable_height_points, float margin_cm,
                            double line_height_points) {
  const double usable = printable_height_points - 2.0 * margin_cm * static_cast<double>(kPointsPerCm);
  return CInt(CheckedDivide(usable, line_height_points));
}

float PlausiblePageWidth(float derived_width, float zoom_percent, float full_page_width) {
  const double w0 = static_cast<double>(zoom_percent) * full_page_width / 100.0;
  const float r = static_cast<float>(CheckedDivide(derived_width, w0));
  return (r < 0.9f || r > 1.1f) ? static_cast<float>(w0) : derived_width;
}

int ZoomOptionIndex(float zoom_percent) {
  if (zoom_percent <= 45) return 0;
  if (zoom_percent <= 65) return 1;
  if (zoom_percent <= 85) return 2;
  return 3;
}

namespace {

// Font sizes as the fonts report them: fixed point with four decimals, in ten-thousandths.
int64_t FourDecimals(float size) { return std::llround(static_cast<double>(size) * 10000.0); }

}  // namespace

bool Form1::PictureSize(bool CheckSize) {
  PagePicture* picture = picView(0);
  platform::PrinterDevice& printer = platform::Printer();
  try {
    picture->SetFontName(App.FontName);
    picture->SetFontBold(App.FontBold);
    picture->SetFontItalic(App.FontItalic);
    const double w = printer.ScaleWidth();
    const double h = printer.ScaleHeight();
    const double margins = 2.0 * App.MarginTopBottom * kTwipsPerCm;

    if (CheckSize) {
      const double t = printer.TextHeight("A");
      App.LinesPerPage = ComputeLinesPerPage(h, App.MarginTopBottom, t);
      picture->SetFontSize(App.FontSize);
      App.PageWidth = static_cast<float>(w * kTwipsPerPoint);
      App.PageHeight = static_cast<float>(App.LinesPerPage * picture->TextHeight("A") + margins);
      // Nudge the screen font towards the printer's by 0.2 point.
      const int64_t sp = FourDecimals(printer.FontSize());
      const int64_t ss = FourDecimals(picture->FontSize());
      const int64_t nudged = sp - ss > 0 ? ss + 2000 : ss - 2000;
      picture->SetFontSize(static_cast<float>(nudged / 10000.0));
      App.PageHeight = static_cast<float>(App.LinesPerPage * picture->TextHeight("A") + margins);
      App.FullPageWidth = App.PageWidth;
      return true;
    }

    picture->SetFontSize(App.ZoomPercent * App.FontSize / 100.0f);
    const int64_t s = FourDecimals(picture->FontSize());
    if (static_cast<double>(App.ZoomPercent) * App.FontSize != static_cast<double>(s) / 100.0) {
      App.ZoomPercent = static_cast<float>(CheckedDivide(static_cast<double>(s) / 100.0, App.FontSize));
      ShowZoomCaption();
    } else {
      lblZoom->setText(QString::fromStdString("Zoom: " + platform::FormatZoom(App.ZoomPercent) + "%"));
      lblZoom->adjustSize();
    }
    const double a = picture->TextHeight("A");
    App.PageHeight = static_cast<float>(margins * App.ZoomPercent / 100.0 + App.LinesPerPage * a);
    App.PageWidth = static_cast<float>(CheckedDivide(App.PageHeight, App.PageAspect));
    App.PageWidth = PlausiblePageWidth(App.PageWidth, App.ZoomPercent, App.FullPageWidth);
    return true;
  } catch (const AppError& e) {
    platform::ShowMessage(e.Description, platform::MessageIcon::Error);
  } catch (const std::exception& e) {
    platform::ShowMessage(e.what(), platform::MessageIcon::Error);
  }
  return false;
}

void Form1::ShowZoomCaption() {
  App.UpdatingControls = true;
  Frame1->setEnabled(false);  // the next pagination enables it again
  optZoom[static_cast<size_t>(ZoomOptionIndex(App.ZoomPercent))]->setChecked(true);
  lblZoom->setText(QString::fromStdString("Zoom: " + platform::FormatZoom(App.ZoomPercent) + "%"));
  lblZoom->adjustSize();
  App.UpdatingControls = false;
}
