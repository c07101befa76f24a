#include "layout/realised_fonts.h"

#include <QFont>
#include <QFontInfo>
#include <QString>
#include <cmath>

#include "platform/font_size.h"
#include "platform/text_decode.h"

namespace layout {

using platform::AsciiAdvances;

RealisedFonts::RealisedFonts(double dpi) : dpi_(dpi), device_(1, 1, QImage::Format_Mono) {
  const int dots_per_metre = static_cast<int>(std::lround(dpi / 0.0254));
  device_.setDotsPerMeterX(dots_per_metre);
  device_.setDotsPerMeterY(dots_per_metre);
}

// As the printer device realises a font: its face at a whole number of the device's dots.
const RealisedFonts::Measured& RealisedFonts::MeasuredFont(const FontSpec& spec) const {
  for (const Measured& known : measured_)
    if (known.spec == spec) return known;
  QFont font(platform::DecodeText(spec.name));
  font.setPixelSize(platform::RealiseFontSize(spec.size, dpi_).pixels);  // raises first
  font.setBold(spec.bold);
  font.setItalic(spec.italic);
  Measured measured;
  measured.spec = spec;
  measured.metrics = std::make_unique<QFontMetricsF>(font, &device_);
  if (QFontInfo(font).fixedPitch()) {
    const QFontMetricsF& metrics = *measured.metrics;
    measured.ascii = AsciiAdvances::Measure([&](size_t i) {
      return metrics.horizontalAdvance(QChar(static_cast<char16_t>(AsciiAdvances::kFirst + i)));
    });
  }
  measured_.push_back(std::move(measured));
  return measured_.back();
}

double RealisedFonts::FontLineHeight(const FontSpec& font) const {
  return MeasuredFont(font).metrics->lineSpacing() * 72.0 / dpi_;
}

double RealisedFonts::FontTextWidth(const FontSpec& font, std::string_view utf8) const {
  const Measured& measured = MeasuredFont(font);
  const double pixels = measured.ascii && AsciiAdvances::Printable(utf8)
                            ? measured.ascii->Sum(utf8)
                            : measured.metrics->horizontalAdvance(QString::fromUtf8(
                                  utf8.data(), static_cast<qsizetype>(utf8.size())));
  return pixels * 72.0 / dpi_;
}

std::unique_ptr<platform::DeviceFonts> RealisedFonts::ThreadCopy() const {
  return std::make_unique<RealisedFonts>(dpi_);
}

std::unique_ptr<platform::DeviceFonts> FontsForThread(const platform::DeviceFonts& device) {
  if (std::unique_ptr<platform::DeviceFonts> copy = device.ThreadCopy()) return copy;
  return std::make_unique<RealisedFonts>(device.Dpi());
}

}  // namespace layout
