/*
 * Turns a font spec into a Qt font sized in device pixels, with its size and ascent converted back
 * to points.
 */
#include "platform/device_font.h"

#include <QFontMetricsF>

#include "platform/font_size.h"
#include "platform/text_decode.h"

namespace platform {

DeviceFont RealiseDeviceFont(const FontSpec& spec, double dpi) {
  const RealisedFontSize size = RealiseFontSize(spec.size, dpi);
  DeviceFont realised;
  realised.font = QFont(DecodeText(spec.name));
  realised.font.setPixelSize(size.pixels);
  realised.font.setBold(spec.bold);
  realised.font.setItalic(spec.italic);
  realised.font.setHintingPreference(QFont::PreferNoHinting);
  // An inch has 72 points, so 25 pixels at 150 dpi are 12 points.
  realised.points = size.pixels * 72.0 / dpi;
  realised.ascent = QFontMetricsF(realised.font).ascent() * 72.0 / dpi;
  return realised;
}

}  // namespace platform
