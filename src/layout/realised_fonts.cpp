/*
 * Measures text in points as a printer of a given resolution would. A font is looked up in this
 * object's own list, then under the lock in the list its thread copies share, and only then loaded
 * and measured. The height and width methods build on that record, and Qt metrics are made late
 * when the numbers came from another thread.
 */
#include "layout/realised_fonts.h"

#include <QFont>
#include <QFontInfo>
#include <QString>
#include <algorithm>
#include <cmath>

#include "platform/font_size.h"
#include "platform/text_decode.h"

namespace layout {

using platform::AsciiAdvances;

RealisedFonts::RealisedFonts(double dpi) : dpi_(dpi), device_(1, 1, QImage::Format_Mono) {
  // QImage takes whole dots per metre: 600 dpi is 23622.05, set as 23622. The conversions to
  // points use dpi_ itself.
  const int dots_per_metre = static_cast<int>(std::lround(dpi / 0.0254));
  device_.setDotsPerMeterX(dots_per_metre);
  device_.setDotsPerMeterY(dots_per_metre);
}

namespace {

// As the printer device realises a font: its face at a whole number of the device's dots.
QFont RealisedFont(const FontSpec& spec, double dpi) {
  QFont font(platform::DecodeText(spec.name));
  font.setPixelSize(platform::RealiseFontSize(spec.size, dpi).pixels);  // raises first
  font.setBold(spec.bold);
  font.setItalic(spec.italic);
  return font;
}

}  // namespace

RealisedFonts::Measured& RealisedFonts::MeasuredFont(const FontSpec& spec) const {
  // No lock is needed for this object's own list. The reference returned holds only until another
  // new font makes the vector grow.
  for (Measured& known : measured_)
    if (known.spec == spec) return known;
  Measured measured;
  measured.spec = spec;
  {
    // Measured under the lock: the other threads wait for these numbers rather than load the
    // font too (Qt loads fonts one thread at a time).
    const std::lock_guard<std::mutex> lock(shared_->mutex);
    const auto found = std::find_if(shared_->known.begin(), shared_->known.end(),
                                    [&spec](const Measured& known) { return known.spec == spec; });
    if (found != shared_->known.end()) {
      measured.line_spacing = found->line_spacing;
      measured.ascii = found->ascii;
    } else {
      const QFont font = RealisedFont(spec, dpi_);
      measured.metrics = std::make_unique<QFontMetricsF>(font, &device_);
      const QFontMetricsF& metrics = *measured.metrics;
      measured.line_spacing = metrics.lineSpacing();
      if (QFontInfo(font).fixedPitch()) {
        measured.ascii = AsciiAdvances::Measure([&](size_t i) {
          return metrics.horizontalAdvance(
              QChar(static_cast<char16_t>(AsciiAdvances::kFirst + i)));
        });
      }
      // Shared without the metrics, which stay with the thread that made them. If the font raised
      // above, neither list has gained an entry.
      shared_->known.push_back(Measured{spec, measured.line_spacing, measured.ascii, nullptr});
    }
  }
  measured_.push_back(std::move(measured));
  return measured_.back();
}

double RealisedFonts::FontLineHeight(const FontSpec& font) const {
  return MeasuredFont(font).line_spacing * 72.0 / dpi_;
}

double RealisedFonts::FontTextWidth(const FontSpec& font, std::string_view utf8) const {
  Measured& measured = MeasuredFont(font);
  // The sum of advances needs no metrics, so a font found in the shared list stays unloaded here.
  if (measured.ascii && AsciiAdvances::Printable(utf8))
    return measured.ascii->Sum(utf8) * 72.0 / dpi_;
  if (!measured.metrics)
    measured.metrics = std::make_unique<QFontMetricsF>(RealisedFont(font, dpi_), &device_);
  return measured.metrics->horizontalAdvance(platform::Utf8Text(utf8)) * 72.0 / dpi_;
}

std::unique_ptr<platform::DeviceFonts> RealisedFonts::ThreadCopy() const {
  auto copy = std::make_unique<RealisedFonts>(dpi_);
  // Replaces the copy's own empty record; its device and list stay separate.
  copy->shared_ = shared_;
  return copy;
}

std::unique_ptr<platform::DeviceFonts> FontsForThread(const platform::DeviceFonts& device) {
  if (std::unique_ptr<platform::DeviceFonts> copy = device.ThreadCopy()) return copy;
  return std::make_unique<RealisedFonts>(device.Dpi());
}

}  // namespace layout
