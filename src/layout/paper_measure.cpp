#include "layout/paper_measure.h"

#include <QFontInfo>
#include <QString>
#include <algorithm>

#include "layout/text_columns.h"
#include "platform/font_size.h"

namespace layout {
namespace {

constexpr double kPaperDpi = 1200;
constexpr double kPointsPerPixel = 72.0 / kPaperDpi;

QString Decoded(std::string_view utf8) {
  return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

bool PrintableAscii(std::string_view text) {
  return std::all_of(text.begin(), text.end(), [](char c) {
    return static_cast<unsigned char>(c) >= 0x20 && static_cast<unsigned char>(c) < 0x7F;
  });
}

}  // namespace

bool FixedPitch(const FontSpec& font) {
  QFont q(Decoded(font.name));
  q.setBold(font.bold);
  q.setItalic(font.italic);
  return QFontInfo(q).fixedPitch();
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
  realised.font = QFont(Decoded(font.name));
  realised.font.setPixelSize(platform::RealiseFontSize(font.size, kPaperDpi).pixels);
  realised.font.setBold(font.bold);
  realised.font.setItalic(font.italic);
  realised.metrics = std::make_unique<QFontMetricsF>(realised.font);
  for (char16_t c = 0x20; c < 0x7F; ++c) {
    const double advance = realised.metrics->horizontalAdvance(QChar(c));
    realised.ascii_advance[c - 0x20] = advance;
    realised.widest_ascii = std::max(realised.widest_ascii, advance);
  }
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
  if (realised.fixed_pitch && !PrintableAscii(text))
    return static_cast<double>(TextColumns(text)) * realised.ascii_advance[0] * kPointsPerPixel;
  return realised.metrics->horizontalAdvance(Decoded(text)) * kPointsPerPixel;
}

double PaperMeasure::PixelWidth() const {
  return kPointsPerPixel;
}

bool PaperMeasure::Fits(const FontSpec& font, std::string_view text, double width) {
  Realised& realised = Realise(font);
  // A line of printable ASCII no longer than the widest of its characters allows fits at once.
  const bool printable_ascii = PrintableAscii(text);
  if (printable_ascii) {
    if (text.size() * realised.widest_ascii * kPointsPerPixel <= width) return true;
    // The sum of the characters' own advances is the width but for kerning and rounding: only a
    // text whose sum lies within that margin of the width is measured as a whole. A fixed-pitch
    // font has no kerning, its margin is rounding alone.
    double sum = 0;
    for (const char c : text) sum += realised.ascii_advance[static_cast<unsigned char>(c) - 0x20];
    const double margin =
        realised.fixed_pitch ? 0.01 * realised.widest_ascii : realised.widest_ascii;
    const double width_px = width / kPointsPerPixel;
    if (sum + margin <= width_px) return true;
    if (sum - margin > width_px) return false;
  }
  return TextWidth(font, text) <= width;
}

}  // namespace layout
