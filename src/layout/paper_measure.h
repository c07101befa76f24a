#pragma once

#include <QFont>
#include <QFontMetricsF>
#include <array>
#include <memory>
#include <vector>

#include "layout/text_measure.h"

namespace layout {

// Whether a font is fixed-pitch: its text then stands on the grid of its advance, each cluster
// in its columns (TextClusters), on paper and on the screen alike.
bool FixedPitch(const FontSpec& font);

// The measure by which the layout decides what fits on a line: the fonts as a printer realises
// them at 1200 dots per inch, in points. The page view and the print job decide with it alike,
// whatever their devices measure, so a line wraps at the same place on the screen and on paper.
// A fixed-pitch font's text is as wide as its columns, as it is drawn.
class PaperMeasure : public TextMeasure {
 public:
  double LineHeight(const FontSpec& font) override;
  double TextWidth(const FontSpec& font, std::string_view text) override;
  double PixelWidth() const override;
  bool Fits(const FontSpec& font, std::string_view text, double width) override;

 private:
  struct Realised {
    FontSpec spec;
    QFont font;
    std::unique_ptr<QFontMetricsF> metrics;
    double widest_ascii = 0;  // device pixels: no printable ASCII character is wider
    std::array<double, 0x7F - 0x20> ascii_advance{};  // device pixels, from the space on
    bool fixed_pitch = false;
  };
  Realised& Realise(const FontSpec& font);

  std::vector<Realised> fonts_;
  size_t last_ = 0;
};

}  // namespace layout
