#pragma once

#include <memory>
#include <string_view>

#include "platform/text_page.h"

namespace platform {

// How a device realises the fonts of a page: at its resolution, a whole number of its dots
// (RealiseFontSize), and measured so, in points. Whatever font the device has been set to, so
// that the page view may measure on the printer while a print job uses it.
class DeviceFonts {
 public:
  virtual ~DeviceFonts() = default;
  // The height of a line of `font`. Raises 380 for a size the device cannot realise.
  virtual double FontLineHeight(const FontSpec& font) const = 0;
  // The width of a text (UTF-8) in `font`.
  virtual double FontTextWidth(const FontSpec& font, std::string_view utf8) const = 0;
  // The resolution fonts are realised at, dots per inch.
  virtual double Dpi() const = 0;
  // The same measures for another thread, which may use it while this device is used here; null
  // for a device whose fonts are measured as RealisedFonts measures them at its Dpi() (a paint
  // device is no object to share between threads, its fonts' metrics are).
  virtual std::unique_ptr<DeviceFonts> ThreadCopy() const { return nullptr; }
};

}  // namespace platform
