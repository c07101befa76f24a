#pragma once

#include <QFont>
#include <map>
#include <string>
#include <utility>

#include "layout/page_spec.h"
#include "layout/text_measure.h"

// A font as the screen realises it: a whole number of pixels at `dpi`, the nearest to the size
// asked for (RealiseFontSize), at least one.
QFont ScreenFont(const layout::FontSpec& font, double dpi);

// The page pictures' measure: screen fonts at the screen's resolution, in twips.
class PictureMeasure : public layout::TextMeasure {
 public:
  PictureMeasure(double twips_per_pixel_x, double twips_per_pixel_y);

  double LineHeight(const layout::FontSpec& font) override;
  double TextWidth(const layout::FontSpec& font, std::string_view text) override;
  double PixelWidth() const override { return tpp_x_; }

 private:
  struct Realised {
    QFont font;
    int line_height_px = 0;
  };
  const Realised& Realise(const layout::FontSpec& font);

  double tpp_x_, tpp_y_, dpi_;
  std::map<std::tuple<std::string, float, bool, bool>, Realised> fonts_;
  const Realised* last_ = nullptr;
  layout::FontSpec last_spec_;
};
