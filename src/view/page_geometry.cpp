/*
 * Carries the printer's paper size and the zoom setting through to the picture, its scroll bars
 * and the zoom label. TakePaperGeometry reads the printable area into the layout and the picture,
 * and ApplyZoom needs that size to work out a fitted zoom before it resizes and moves the picture.
 * ShowZoomCaption only mirrors the stored zoom in the option buttons and the label. The free
 * functions hold the arithmetic and the settings text and touch no widget.
 */
#include "view/page_geometry.h"

#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <QScrollBar>
#include <QSignalBlocker>
#include <algorithm>
#include <cmath>

#include "layout/settings_keys.h"
#include "platform/app_error.h"
#include "platform/message_box.h"
#include "platform/number_format.h"
#include "platform/printer_device.h"
#include "platform/translations.h"
#include "platform/units.h"
#include "view/main_window.h"

int ZoomOptionIndex(float zoom_percent) {
  if (zoom_percent <= 45) return 0;
  if (zoom_percent <= 65) return 1;
  if (zoom_percent <= 85) return 2;
  return 3;
}

double FitZoom(layout::ZoomFit fit, double page_width, double page_height, double frame_width,
               double frame_height) {
  // A page without a size gives 100 instead of a division by zero.
  if (page_width <= 0 || page_height <= 0) return 100;
  double scale = frame_width / page_width;
  // For a page of 800 x 1000 in a frame of 800 x 500, Width gives 100 and Page gives 50.
  if (fit == layout::ZoomFit::Page) scale = std::min(scale, frame_height / page_height);
  return std::clamp(scale * 100.0, 10.0, 400.0);
}

// ApplyZoom overwrites ZoomPercent under a fit choice, so the word is stored rather than the
// number one frame size happened to give.
std::string ZoomSetting(const layout::LayoutState& layout) {
  switch (layout.Fit) {
    case layout::ZoomFit::Page:
      return "page";
    case layout::ZoomFit::Width:
      return "width";
    case layout::ZoomFit::None:
      break;
  }
  return layout::FormatKey(layout::Setting::Zoom, layout.ZoomPercent);
}

bool MainWindow::TakePaperGeometry() {
  try {
    // A missing printer is thrown and caught in here, so it ends like a failing one: a message,
    // then false.
    if (!printer_)
      throw AppError(kErrPrinter, platform::Tr("main window", "No printer has been configured."));
    platform::PrinterDevice& printer = *printer_;
    const double w = printer.ScaleWidth();
    const double h = printer.ScaleHeight();
    layout::SetPaperGeometry(layout_, w, h, printer.TextHeight("A"));
    picture_->SetPictureFont(layout_.BodyFont());
    picture_->SetPaper(w, h, printer.Dpi());
    return true;
  } catch (const AppError& e) {
    platform::ShowMessage(e.Description, platform::MessageIcon::Error);
  } catch (const std::exception& e) {
    platform::ShowMessage(e.what(), platform::MessageIcon::Error);
  }
  return false;
}

void MainWindow::ApplyZoom() {
  if (layout_.Fit != layout::ZoomFit::None) {
    // The frame less a pixel, so that a fitted page needs no scrolling.
    const double points_to_pixels = kTwipsPerPoint / tpp_x_;
    layout_.ZoomPercent =
        static_cast<float>(FitZoom(layout_.Fit, picture_->PaperWidth() * points_to_pixels,
                                   picture_->PaperHeight() * kTwipsPerPoint / tpp_y_,
                                   frame->width() - 1, frame->height() - 1));
  }
  // Read before SetZoom replaces it. From 50 to 100 per cent the ratio is 2, and a bar at 300 goes
  // to 600, or to its new maximum if that is lower.
  const double was = picture_->Zoom();
  picture_->SetZoom(layout_.ZoomPercent);
  // The part of the page in view stays in view: the scroll positions scale with the page.
  const double ratio = was > 0 ? layout_.ZoomPercent / was : 1;
  // Both targets are worked out before the ranges change, since a bar whose maximum shrinks cuts
  // its value.
  const int h = static_cast<int>(std::lround(horizontalBar->value() * ratio));
  const int v = static_cast<int>(std::lround(verticalBar->value() * ratio));
  {
    // The picture is placed below from the bars' values, once they are in the new ranges.
    const QSignalBlocker quiet_h(horizontalBar);
    const QSignalBlocker quiet_v(verticalBar);
    SetScrollRanges();
    horizontalBar->setValue(h);
    verticalBar->setValue(v);
  }
  // The bars count twips, negated here because scrolling forward moves the picture back.
  picture_->SetLeftTwips(-horizontalBar->value());
  picture_->SetTopTwips(-verticalBar->value());
  zoomLabel->setText(QString::fromStdString(platform::Fill(
      platform::Tr("main window", "Zoom: %1%"), {platform::FormatZoom(layout_.ZoomPercent)})));
  zoomLabel->adjustSize();
}

void MainWindow::ShowZoomCaption() {
  panel->setEnabled(false);  // the next pagination enables it again
  if (layout_.Fit == layout::ZoomFit::None)
    zoomOptions[static_cast<size_t>(ZoomOptionIndex(layout_.ZoomPercent))]->setChecked(true);
  else
    fitOptions[layout_.Fit == layout::ZoomFit::Page ? 0 : 1]->setChecked(true);
  zoomLabel->setText(QString::fromStdString(platform::Fill(
      platform::Tr("main window", "Zoom: %1%"), {platform::FormatZoom(layout_.ZoomPercent)})));
  zoomLabel->adjustSize();
}
