/*
 * Turns a point size into whole device pixels and reports the size they really give, throwing for
 * sizes it cannot realise.
 */
#include "platform/font_size.h"

#include <cmath>

#include "platform/app_error.h"

namespace platform {

RealisedFontSize RealiseFontSize(double points, double dpi) {
  // Written as !(dpi > 0) so that a NaN resolution is refused too.
  if (!std::isfinite(points) || !(dpi > 0) || points > kMaxFontPoints) throw InvalidPropertyError();
  // 10 points at 96 dpi: 13.33 becomes 13 pixels, which are 9.75 points.
  const double pixels = std::nearbyint(points * dpi / 72.0);
  if (pixels < 1) throw InvalidPropertyError();
  RealisedFontSize size;
  size.pixels = static_cast<int32_t>(pixels);
  size.points = static_cast<float>(std::nearbyint(pixels * 72.0 / dpi * 10000.0) / 10000.0);
  return size;
}

}  // namespace platform
