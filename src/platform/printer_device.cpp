#include "platform/printer_device.h"

#include <QCoreApplication>
#include <QFontMetricsF>
#include <QString>
#include <cmath>

#include "platform/app_error.h"
#include "platform/qt_printer_device.h"
#include "platform/text_decode.h"

namespace platform {
namespace {

PrinterDevice* g_override = nullptr;
QtPrinterDevice* g_system = nullptr;
std::string g_pdf_base;
std::string g_in_use;

// The system's device holds a QPrinter and maybe an open document, which need the application's
// font machinery: it goes while the application object is taken down, not after it.
void DestroySystemPrinter() {
  delete g_system;
  g_system = nullptr;
}

}  // namespace

void PrinterDevice::Print(const std::string& text, bool line_end) {
  const double to_points = GetScaleMode() == ScaleMode::Points ? 1.0 : 1.0 / 20.0;
  TextPage page;
  page.number = 1;
  page.fonts.push_back(FontSpec{FontName(), FontSize(), FontBold(), FontItalic()});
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
      if (e.Number != kErrInvalidProperty && e.Number != kErrOverflow) throw;
      throw LayoutSettingRefused(e, setting);
    }
  };
  printer.SetScaleMode(ScaleMode::Points);
  step(LayoutSetting::Paper, [&] { printer.SetPaperSize(paper); });
  step(LayoutSetting::Orientation, [&] { printer.SetOrientation(orientation); });
  step(LayoutSetting::FontName, [&] { printer.SetFontName(font_name); });
  step(LayoutSetting::FontSize, [&] { printer.SetFontSize(font_size); });
  step(LayoutSetting::FontStyle, [&] {
    printer.SetFontBold(bold);
    printer.SetFontItalic(italic);
  });
}

PrinterDevice& Printer() {
  if (g_override) return *g_override;
  if (!g_system) {
    g_system = new QtPrinterDevice(g_pdf_base);
    qAddPostRoutine(DestroySystemPrinter);
  }
  return *g_system;
}

void SetPrinterInUse(const std::string& queue) {
  g_in_use = queue;
  if (g_system) g_system->FollowPrinterInUse();
}

const std::string& PrinterInUse() {
  return g_in_use;
}

void SetPrinterOverride(PrinterDevice* device) {
  g_override = device;
}

void SetPdfOutputBase(const std::string& text_file) {
  g_pdf_base = text_file;
  if (g_system) g_system->SetPdfOutputBase(text_file);
}

}  // namespace platform
