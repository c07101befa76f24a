/*
 * Realises layout fonts as screen fonts and measures text with them in pixels, scaled to twips on
 * the way out. LineHeight and TextWidth both get their font from Realise, which builds each
 * distinct font once and keeps it for the object's life.
 */
#include "view/picture_measure.h"

#include <QFontMetrics>
#include <QString>
#include <algorithm>

#include "platform/printer_device.h"

QFont ScreenFont(const layout::FontSpec& font, double dpi) {
  QFont q(QString::fromStdString(font.name));
  int pixels = 1;
  try {
    pixels = platform::RealiseFontSize(font.size, dpi).pixels;
  } catch (const std::exception&) {
    // Only sizes the measure has already refused get here.
  }
  q.setPixelSize(std::max(1, pixels));
  q.setBold(font.bold);
  q.setItalic(font.italic);
  return q;
}

// 1440 twips make an inch, so 15 twips per pixel give 1440 / 15 = 96 dpi.
PictureMeasure::PictureMeasure(double twips_per_pixel_x, double twips_per_pixel_y)
    : tpp_x_(twips_per_pixel_x), tpp_y_(twips_per_pixel_y), dpi_(1440.0 / twips_per_pixel_y) {}

const PictureMeasure::Realised& PictureMeasure::Realise(const layout::FontSpec& font) {
  // last_ points into fonts_ and stays good because std::map does not move its entries on
  // insertion and none is erased here.
  if (last_ && last_spec_ == font) return *last_;
  platform::RealiseFontSize(font.size, dpi_);  // raises 380 for a size the screen cannot show
  auto key = std::make_tuple(font.name, font.size, font.bold, font.italic);
  auto it = fonts_.find(key);
  if (it == fonts_.end()) {
    Realised realised;
    realised.font = ScreenFont(font, dpi_);
    realised.line_height_px = QFontMetrics(realised.font).height();
    it = fonts_.emplace(std::move(key), std::move(realised)).first;
  }
  last_ = &it->second;
  last_spec_ = font;
  return *last_;
}

double PictureMeasure::LineHeight(const layout::FontSpec& font) {
  return Realise(font).line_height_px * tpp_y_;
}

double PictureMeasure::TextWidth(const layout::FontSpec& font, std::string_view text) {
  const QString decoded = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
  return QFontMetrics(Realise(font).font).horizontalAdvance(decoded) * tpp_x_;
}
