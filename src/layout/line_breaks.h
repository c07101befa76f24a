#pragma once

#include <string_view>
#include <vector>

#include "layout/page_spec.h"
#include "layout/text_measure.h"

namespace layout {

// Breaks a UTF-8 line too wide for `width` into pieces that fit, measured in `font`: a break
// falls after the last blank that fits (blanks right after a piece hang at its end, unseen),
// else after the last character that fits, never inside a character or a grapheme; every piece
// holds one character at least. The byte lengths of the pieces, in order: one when the line
// fits.
std::vector<size_t> WrapLine(std::string_view utf8, double width, const FontSpec& font,
                             TextMeasure& measure);

}  // namespace layout
