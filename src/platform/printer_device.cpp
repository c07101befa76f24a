/*
 * Prints single texts, puts layout settings on a device and picks the device the program uses.
 * Print and SetUpForLayout go through PrinterDevice's virtual methods, so they serve a twin and
 * the system's printer alike. PrinterInUse keeps the queue and PDF name until Device() first needs
 * them, then passes changes on.
 */
#include "platform/printer_device.h"

#include <QFontMetricsF>
#include <QString>
#include <cmath>

#include "platform/app_error.h"
#include "platform/qt_printer_device.h"
#include "platform/text_decode.h"

namespace platform {
void PrinterDevice::Print(const std::string& text, bool line_end) {
  // The position is in the scale unit, a page in points: 1440 twips / 20 = 72 points.
  const double to_points = GetScaleMode() == ScaleMode::Points ? 1.0 : 1.0 / 20.0;
  TextPage page;
  page.number = 1;
  page.fonts.push_back(FontSpec{FontName(), FontSize(), FontBold(), FontItalic()});
  // The run's length counts these UTF-8 bytes, not those of `text`: a lone Windows-1252 0xE9
  // becomes two.
  page.text = DecodeText(text).toStdString();
  page.runs.push_back(
      TextRun{x_ * to_points, y_ * to_points, 0, static_cast<uint32_t>(page.text.size()), 0});
  PutPage(page, RunGrids(1));
  if (line_end) {
    x_ = 0;
    y_ += TextHeight(text);
  } else {
    x_ += TextWidth(text);
  }
}

void SetUpForLayout(PrinterDevice& printer, const std::string& paper, int16_t orientation,
                    const std::string& font_name, float font_size, bool bold, bool italic) {
  const auto step = [](LayoutSetting setting, auto&& set) {
    try {
      set();
    } catch (const AppError& e) {
      // Only a refused value or an overflow blames the setting; other errors pass on unchanged.
      if (e.Number != kErrInvalidProperty && e.Number != kErrOverflow) throw;
      throw LayoutSettingRefused(e, setting);
    }
  };
  printer.SetScaleMode(ScaleMode::Points);
  // An unknown paper raises nothing: the false result is dropped and the printer's default
  // applies.
  step(LayoutSetting::Paper, [&] { printer.SetPaperSize(paper); });
  step(LayoutSetting::Orientation, [&] { printer.SetOrientation(orientation); });
  step(LayoutSetting::FontName, [&] { printer.SetFontName(font_name); });
  step(LayoutSetting::FontSize, [&] { printer.SetFontSize(font_size); });
  step(LayoutSetting::FontStyle, [&] {
    printer.SetFontBold(bold);
    printer.SetFontItalic(italic);
  });
}

PrinterInUse::PrinterInUse(PrinterDevice* twin) : twin_(twin) {}

// Defined here because unique_ptr needs the complete QtPrinterDevice to delete it; the header only
// declares it.
PrinterInUse::~PrinterInUse() = default;

PrinterDevice& PrinterInUse::Device() {
  if (twin_) return *twin_;
  if (!system_) {
    PrinterChoice choice;
    choice.in_use = queue_;
    system_ = std::make_unique<QtPrinterDevice>(choice, pdf_base_);
  }
  return *system_;
}

void PrinterInUse::SetQueue(const std::string& queue) {
  queue_ = queue;
  if (system_) system_->FollowPrinterInUse(queue);
}

void PrinterInUse::SetPdfOutputBase(const std::string& text_file) {
  pdf_base_ = text_file;
  if (system_) system_->SetPdfOutputBase(text_file);
}

}  // namespace platform
