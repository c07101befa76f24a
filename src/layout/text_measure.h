#pragma once

#include <string_view>

#include "layout/page_spec.h"

namespace layout {

// How a device measures text, in the unit of the page laid out for it: twips for the page
// pictures, points for the printer. Fonts are realised by the device (a whole number of its
// pixels), so the layout measures through it and never guesses.
class TextMeasure {
 public:
  virtual ~TextMeasure() = default;
  // The height of a line of `font`. Raises 380 for a font the device cannot realise.
  virtual double LineHeight(const FontSpec& font) = 0;
  // The width of `text` (UTF-8) in `font`.
  virtual double TextWidth(const FontSpec& font, std::string_view text) = 0;
  // One device pixel: no glyph that shows is narrower.
  virtual double PixelWidth() const = 0;
  // Whether `text` fits in `width`; a measure may know without measuring the whole text.
  virtual bool Fits(const FontSpec& font, std::string_view text, double width) {
    return TextWidth(font, text) <= width;
  }
};

}  // namespace layout
