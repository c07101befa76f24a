#pragma once

#include <QFontMetricsF>
#include <QImage>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "layout/page_spec.h"
#include "platform/ascii_advances.h"
#include "platform/device_fonts.h"

namespace layout {

// The fonts of a printer of `dpi` dots per inch, realised as its device realises them (a whole
// number of its dots) and measured by metrics of their own, without the paint device: Qt's fonts
// and metrics may be used on any thread, one instance per thread, so a worker lays out with this
// what the printer device would measure. Made and used on one thread; its thread copies share
// what a font measures to (its line spacing, and a fixed-pitch font's ASCII advances), which is
// the same on every thread, so that a font is measured by one of them, and the others load it
// only for a text of other characters.
class RealisedFonts : public platform::DeviceFonts {
 public:
  explicit RealisedFonts(double dpi);

  double FontLineHeight(const FontSpec& font) const override;
  double FontTextWidth(const FontSpec& font, std::string_view utf8) const override;
  double Dpi() const override { return dpi_; }
  std::unique_ptr<platform::DeviceFonts> ThreadCopy() const override;

 private:
  struct Measured {
    FontSpec spec;
    double line_spacing = 0;                       // device pixels
    std::optional<platform::AsciiAdvances> ascii;  // a fixed-pitch font's, device pixels
    std::unique_ptr<QFontMetricsF> metrics;        // this thread's, made once a text needs them
  };
  struct Shared {
    std::mutex mutex;
    std::vector<Measured> known;  // without metrics
  };
  Measured& MeasuredFont(const FontSpec& spec) const;  // of this thread's own, below

  double dpi_;
  std::shared_ptr<Shared> shared_ = std::make_shared<Shared>();
  // A paint device of the printer's resolution that is this thread's own: metrics take the
  // device's resolution into the font's realisation, as the printer's do.
  QImage device_;
  mutable std::vector<Measured> measured_;
};

// The fonts a worker measures with for `device`: its own copy, else RealisedFonts at its
// resolution.
std::unique_ptr<platform::DeviceFonts> FontsForThread(const platform::DeviceFonts& device);

}  // namespace layout
