#include "print/page_printer.h"

#include <string>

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

double PagePrinter::TextWidth(const layout::FontSpec& font, std::string_view text) {
  UseFont(font);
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
    printer_.Print(std::string(page.RunText(run)), false);
  }
  UseFont(body_);
}
