#pragma once

#include <QFont>
#include <QFontMetricsF>
#include <memory>
#include <utility>
#include <vector>

#include "layout/page_layout.h"
#include "layout/text_measure.h"
#include "platform/ascii_advances.h"
#include "platform/device_fonts.h"
#include "platform/page_sink.h"

namespace layout {

// Whether a font is fixed-pitch: its text then stands on the grid of its advance, each cluster
// in its columns (TextClusters), on paper and on the screen alike.
bool FixedPitch(const FontSpec& font);

// The clusters of the runs of `page` that stand on the grid of their font's advance: a
// fixed-pitch font's text other than printable ASCII. Every device draws those so.
platform::RunGrids RunGrids(const Page& page);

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
    platform::AsciiAdvances ascii;  // device pixels
    bool fixed_pitch = false;
  };
  Realised& Realise(const FontSpec& font);

  std::vector<Realised> fonts_;
  size_t last_ = 0;
};

// The printer's measure, which places the text: the fonts as the printer device realises them,
// in points. The page view and the print job lay their pages out with it on the same device, so
// the page on the screen is the printed page run for run. A fixed-pitch font's text other than
// printable ASCII is as wide as its columns, as it is drawn.
class DeviceMeasure : public TextMeasure {
 public:
  explicit DeviceMeasure(const platform::DeviceFonts& device) : device_(device) {}

  double LineHeight(const FontSpec& font) override;
  double TextWidth(const FontSpec& font, std::string_view text) override;
  double PixelWidth() const override;

 private:
  bool OnGrid(const FontSpec& font);

  const platform::DeviceFonts& device_;
  std::vector<std::pair<FontSpec, double>> heights_;
  std::vector<std::pair<FontSpec, bool>> fixed_pitch_;
};

}  // namespace layout
