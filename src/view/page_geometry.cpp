#include "view/page_geometry.h"

#include <QLabel>
#include <QGroupBox>
#include <QRadioButton>
#include <cmath>

#include "layout/page_rules.h"
#include "platform/units.h"
#include "platform/app_error.h"
#include "platform/message_box.h"
#include "platform/number_convert.h"
#include "platform/number_format.h"
#include "platform/printer_device.h"
#include "view/main_window.h"

int ZoomOptionIndex(float zoom_percent) {
  if (zoom_percent <= 45) return 0;
  if (zoom_percent <= 65) return 1;
  if (zoom_percent <= 85) return 2;
  return 3;
}

using layout::CheckedDivide;

namespace {

// Font sizes as the fonts report them: fixed point with four decimals, in ten-thousandths.
int64_t FourDecimals(float size) { return std::llround(static_cast<double>(size) * 10000.0); }

}  // namespace

bool Form1::PictureSize(bool CheckSize) {
  PagePicture* picture = picView();
  try {
    if (!printer_) throw AppError(kErrPrinter, "No printer has been configured.");
    platform::PrinterDevice& printer = *printer_;
    picture->SetFontName(layout_.FontName);
    picture->SetFontBold(layout_.FontBold);
    picture->SetFontItalic(layout_.FontItalic);
    const double w = printer.ScaleWidth();
    const double h = printer.ScaleHeight();
    const double margins =
        (static_cast<double>(layout_.MarginTopBottom) + layout_.MarginBottom) * kTwipsPerCm;

    if (CheckSize) {
      layout::SetPaperGeometry(layout_, w, h, printer.TextHeight("A"));
      picture->SetFontSize(layout_.FontSize);
      layout_.PageWidth = layout_.FullPageWidth;
      layout_.PageHeight = static_cast<float>(layout_.LinesPerPage * picture->TextHeight("A") + margins);
      // Nudge the screen font towards the printer's by 0.2 point.
      const int64_t sp = FourDecimals(printer.FontSize());
      const int64_t ss = FourDecimals(picture->FontSize());
      const int64_t nudged = sp - ss > 0 ? ss + 2000 : ss - 2000;
      picture->SetFontSize(static_cast<float>(nudged / 10000.0));
      layout_.PageHeight = static_cast<float>(layout_.LinesPerPage * picture->TextHeight("A") + margins);
      return true;
    }

    picture->SetFontSize(layout_.ZoomPercent * layout_.FontSize / 100.0f);
    const int64_t s = FourDecimals(picture->FontSize());
    if (static_cast<double>(layout_.ZoomPercent) * layout_.FontSize != static_cast<double>(s) / 100.0) {
      layout_.ZoomPercent = static_cast<float>(CheckedDivide(static_cast<double>(s) / 100.0, layout_.FontSize));
      ShowZoomCaption();
    } else {
      lblZoom->setText(QString::fromStdString("Zoom: " + platform::FormatZoom(layout_.ZoomPercent) + "%"));
      lblZoom->adjustSize();
    }
    const double a = picture->TextHeight("A");
    layout_.PageHeight = static_cast<float>(margins * layout_.ZoomPercent / 100.0 + layout_.LinesPerPage * a);
    layout_.PageWidth = static_cast<float>(CheckedDivide(layout_.PageHeight, layout_.PageAspect));
    layout_.PageWidth = layout::PlausiblePageWidth(layout_.PageWidth, layout_.ZoomPercent, layout_.FullPageWidth);
    return true;
  } catch (const AppError& e) {
    platform::ShowMessage(e.Description, platform::MessageIcon::Error);
  } catch (const std::exception& e) {
    platform::ShowMessage(e.what(), platform::MessageIcon::Error);
  }
  return false;
}

void Form1::ShowZoomCaption() {
  state_.UpdatingControls = true;
  Frame1->setEnabled(false);  // the next pagination enables it again
  optZoom[static_cast<size_t>(ZoomOptionIndex(layout_.ZoomPercent))]->setChecked(true);
  lblZoom->setText(QString::fromStdString("Zoom: " + platform::FormatZoom(layout_.ZoomPercent) + "%"));
  lblZoom->adjustSize();
  state_.UpdatingControls = false;
}
