#include "print/page_printer.h"

#include <QString>
#include <algorithm>
#include <string>

#include "layout/paper_measure.h"
#include "layout/text_columns.h"
#include "platform/printer_device.h"
#include "platform/units.h"

PagePrinter::PagePrinter(platform::PrinterDevice& printer, layout::FontSpec body)
    : printer_(printer), body_(std::move(body)) {}

void PagePrinter::UseFont(const layout::FontSpec& font) {
  const std::optional<layout::FontSpec> was = current_;
  current_.reset();  // a property the device refuses leaves it unknown
  if (!was || was->name != font.name) printer_.SetFontName(font.name);
  if (!was || was->size != font.size) printer_.SetFontSize(font.size);
  if (!was || was->bold != font.bold) printer_.SetFontBold(font.bold);
  if (!was || was->italic != font.italic) printer_.SetFontItalic(font.italic);
  current_ = font;
}

double PagePrinter::LineHeight(const layout::FontSpec& font) {
  for (const auto& [known, height] : heights_)
    if (known == font) return height;
  UseFont(font);
  const double height = printer_.TextHeight("A");
  heights_.emplace_back(font, height);
  return height;
}

namespace {

bool PrintableAscii(std::string_view text) {
  return std::all_of(text.begin(), text.end(), [](char c) {
    return static_cast<unsigned char>(c) >= 0x20 && static_cast<unsigned char>(c) < 0x7F;
  });
}

}  // namespace

bool PagePrinter::OnGrid(const layout::FontSpec& font) {
  for (const auto& [known, fixed] : fixed_pitch_)
    if (known == font) return fixed;
  const bool fixed = layout::FixedPitch(font);
  fixed_pitch_.emplace_back(font, fixed);
  return fixed;
}

double PagePrinter::TextWidth(const layout::FontSpec& font, std::string_view text) {
  UseFont(font);
  // A fixed-pitch font's text takes its columns, as it is drawn.
  if (!PrintableAscii(text) && OnGrid(font))
    return static_cast<double>(layout::TextColumns(text)) * printer_.TextWidth(" ");
  return printer_.TextWidth(std::string(text));
}

double PagePrinter::PixelWidth() const {
  const double points = 72.0 / printer_.Dpi();
  return printer_.GetScaleMode() == platform::ScaleMode::Points ? points : points * kTwipsPerPoint;
}

void PagePrinter::PrintPage(const layout::Page& page) {
  if (first_page_) {
    printer_.StartDoc();
    first_page_ = false;
  } else {
    printer_.NewPage();
  }
  for (const layout::Run& run : page.runs) {
    UseFont(page.RunFont(run));
    printer_.SetCurrentX(run.x);
    printer_.SetCurrentY(run.y);
    const std::string_view text = page.RunText(run);
    if (!PrintableAscii(text) && OnGrid(page.RunFont(run))) {
      printer_.PrintOnGrid(std::string(text),
                           layout::TextClusters(QString::fromUtf8(
                               text.data(), static_cast<qsizetype>(text.size()))));
    } else {
      printer_.Print(std::string(text), false);
    }
  }
  UseFont(body_);
}
