#include "layout/paper_measure.h"

#include <QFontInfo>
#include <QString>
#include <algorithm>

#include "layout/text_columns.h"
#include "platform/font_size.h"
#include "platform/text_decode.h"

namespace layout {
namespace {

constexpr double kPaperDpi = 1200;
constexpr double kPointsPerPixel = 72.0 / kPaperDpi;

using platform::AsciiAdvances;

}  // namespace

bool FixedPitch(const FontSpec& font) {
  QFont q(platform::Utf8Text(font.name));
  q.setBold(font.bold);
  q.setItalic(font.italic);
  return QFontInfo(q).fixedPitch();
}

platform::RunGrids RunGrids(const Page& page) {
  platform::RunGrids grids(page.runs.size());
  std::vector<int> fixed(page.fonts.size(), -1);  // of each font, once known
  for (size_t i = 0; i < page.runs.size(); ++i) {
    const Run& run = page.runs[i];
    const std::string_view text = page.RunText(run);
    if (run.ascii || AsciiAdvances::Printable(text)) continue;
    int& known = fixed[run.font];
    if (known < 0) known = FixedPitch(page.RunFont(run)) ? 1 : 0;
    if (known == 1) grids[i] = TextClusters(text);
  }
  return grids;
}

PaperMeasure::Realised& PaperMeasure::Realise(const FontSpec& font) {
  if (last_ < fonts_.size() && fonts_[last_].spec == font) return fonts_[last_];
  for (size_t i = 0; i < fonts_.size(); ++i) {
    if (fonts_[i].spec == font) {
      last_ = i;
      return fonts_[i];
    }
  }
  Realised realised;
  realised.spec = font;
  realised.font = QFont(platform::Utf8Text(font.name));
  realised.font.setPixelSize(platform::RealiseFontSize(font.size, kPaperDpi).pixels);
  realised.font.setBold(font.bold);
  realised.font.setItalic(font.italic);
  realised.metrics = std::make_unique<QFontMetricsF>(realised.font);
  const QFontMetricsF& metrics = *realised.metrics;
  realised.ascii = AsciiAdvances::Measure([&](size_t i) {
    return metrics.horizontalAdvance(QChar(static_cast<char16_t>(AsciiAdvances::kFirst + i)));
  });
  realised.fixed_pitch = FixedPitch(font);
  fonts_.push_back(std::move(realised));
  last_ = fonts_.size() - 1;
  return fonts_.back();
}

double PaperMeasure::LineHeight(const FontSpec& font) {
  return Realise(font).metrics->lineSpacing() * kPointsPerPixel;
}

double PaperMeasure::TextWidth(const FontSpec& font, std::string_view text) {
  Realised& realised = Realise(font);
  if (realised.fixed_pitch && !AsciiAdvances::Printable(text))
    return static_cast<double>(TextColumns(text)) * realised.ascii.Of(' ') * kPointsPerPixel;
  return realised.metrics->horizontalAdvance(platform::Utf8Text(text)) * kPointsPerPixel;
}

double PaperMeasure::PixelWidth() const {
  return kPointsPerPixel;
}

bool PaperMeasure::Fits(const FontSpec& font, std::string_view text, double width) {
  Realised& realised = Realise(font);
  // A line of printable ASCII no longer than the widest of its characters allows fits at once.
  if (AsciiAdvances::Printable(text)) {
    const double widest = realised.ascii.Widest();
    if (text.size() * widest * kPointsPerPixel <= width) return true;
    // The sum of the characters' own advances is the width but for kerning and rounding: only a
    // text whose sum lies within that margin of the width is measured as a whole. A fixed-pitch
    // font has no kerning, its margin is rounding alone.
    const double sum = realised.ascii.Sum(text);
    const double margin = realised.fixed_pitch ? 0.01 * widest : widest;
    const double width_px = width / kPointsPerPixel;
    if (sum + margin <= width_px) return true;
    if (sum - margin > width_px) return false;
  }
  return TextWidth(font, text) <= width;
}

double DeviceMeasure::LineHeight(const FontSpec& font) {
  for (const auto& [known, height] : heights_)
    if (known == font) return height;
  const double height = device_.FontLineHeight(font);
  heights_.emplace_back(font, height);
  return height;
}

bool DeviceMeasure::OnGrid(const FontSpec& font) {
  for (const auto& [known, fixed] : fixed_pitch_)
    if (known == font) return fixed;
  const bool fixed = FixedPitch(font);
  fixed_pitch_.emplace_back(font, fixed);
  return fixed;
}

double DeviceMeasure::TextWidth(const FontSpec& font, std::string_view text) {
  // A fixed-pitch font's text takes its columns, as it is drawn.
  if (!AsciiAdvances::Printable(text) && OnGrid(font))
    return static_cast<double>(TextColumns(text)) * device_.FontTextWidth(font, " ");
  return device_.FontTextWidth(font, text);
}

double DeviceMeasure::PixelWidth() const {
  return 72.0 / device_.Dpi();
}

}  // namespace layout
