#pragma once

#include <string_view>

#include "layout/text_measure.h"
#include "platform/app_error.h"

// A measure of fixed widths for the layout's tests: every font is realised at the size asked
// for, a line is `line_factor` times the size high and a character (a code point) `width_factor`
// times the size wide. Sizes below `smallest` are refused with 380, as a device refuses a font
// it cannot realise.
class FixedMeasure : public layout::TextMeasure {
 public:
  double line_factor = 1.0;
  double width_factor = 0.6;
  double pixel = 0.1;
  float smallest = 1;

  double LineHeight(const layout::FontSpec& font) override {
    Check(font);
    return font.size * line_factor;
  }
  double TextWidth(const layout::FontSpec& font, std::string_view text) override {
    Check(font);
    return Characters(text) * font.size * width_factor;
  }
  double PixelWidth() const override { return pixel; }

  static double Characters(std::string_view text) {
    double n = 0;
    for (unsigned char c : text)
      if ((c & 0xC0) != 0x80) ++n;
    return n;
  }

 private:
  void Check(const layout::FontSpec& font) const {
    if (!(font.size >= smallest)) throw InvalidPropertyError();
  }
};
