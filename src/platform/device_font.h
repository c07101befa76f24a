#pragma once

#include <QFont>

#include "platform/text_page.h"

namespace platform {

// A font of a laid-out page as a device of `dpi` dots per inch draws it: its face at a whole
// number of the device's dots (RealiseFontSize), unhinted, so that its outlines and advances are
// the face's own at any scale; the size that gives in points, and its ascent (from a run's top
// to its baseline) in points. The PDF writer and the page picture draw every run with it, so their
// glyphs stand alike. Raises 380 for a size that cannot be realised.
struct DeviceFont {
  QFont font;
  double points = 0;
  double ascent = 0;
};
DeviceFont RealiseDeviceFont(const FontSpec& spec, double dpi);

}  // namespace platform
