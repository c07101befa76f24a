#pragma once

#include <cstdint>

namespace platform {

// The font sizes a device can realise: at most this many points (a font larger than any page).
inline constexpr double kMaxFontPoints = 2160;

// A font size realised at `dpi` dots per inch, as every device (printer and screen) does it:
// pixels = points x dpi / 72 rounded to the nearest integer (ties to even), and the size
// obtained = pixels x 72 / dpi rounded to four decimals. A size that is not finite, realises to
// less than one pixel or exceeds kMaxFontPoints raises 380.
struct RealisedFontSize {
  int32_t pixels = 0;
  float points = 0;  // the size obtained
};
RealisedFontSize RealiseFontSize(double points, double dpi);

}  // namespace platform
