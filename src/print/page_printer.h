#pragma once

#include <optional>
#include <utility>
#include <vector>

#include "layout/page_layout.h"
#include "layout/text_measure.h"

namespace platform {
class PrinterDevice;
}

// The printer for the layout: its measure (the device's own realised fonts, in its scale unit)
// and the sink that draws each laid-out page on it.
class PagePrinter : public layout::TextMeasure {
 public:
  // `body`: the font the device is left in after each page, as the job's other steps expect.
  PagePrinter(platform::PrinterDevice& printer, layout::FontSpec body);

  double LineHeight(const layout::FontSpec& font) override;
  double TextWidth(const layout::FontSpec& font, std::string_view text) override;
  double PixelWidth() const override;

  // Draws one page: the first begins the device's document (also when it holds no text), each
  // later one a new page of it.
  void PrintPage(const layout::Page& page);

 private:
  // Puts `font` on the device, changing only what differs from what was put there last.
  void UseFont(const layout::FontSpec& font);
  // Whether a font's text stands on the grid of its advance (a fixed-pitch font's).
  bool OnGrid(const layout::FontSpec& font);

  platform::PrinterDevice& printer_;
  layout::FontSpec body_;
  std::optional<layout::FontSpec> current_;  // unknown until set here
  std::vector<std::pair<layout::FontSpec, double>> heights_;
  std::vector<std::pair<layout::FontSpec, bool>> fixed_pitch_;
  bool first_page_ = true;
};
