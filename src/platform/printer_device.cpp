#include "platform/printer_device.h"

#include <QCoreApplication>
#include <cmath>

#include "platform/app_error.h"
#include "platform/qt_printer_device.h"

namespace platform {
namespace {

PrinterDevice* g_override = nullptr;
QtPrinterDevice* g_system = nullptr;
std::string g_pdf_base;

// The system's device holds a QPrinter and maybe an open document, which need the application's
// font machinery: it goes while the application object is taken down, not after it.
void DestroySystemPrinter() {
  delete g_system;
  g_system = nullptr;
}

}  // namespace

RealisedFontSize RealiseFontSize(double points, double dpi) {
  if (!std::isfinite(points) || !(dpi > 0) || points > kMaxFontPoints) throw InvalidPropertyError();
  const double pixels = std::nearbyint(points * dpi / 72.0);
  if (pixels < 1) throw InvalidPropertyError();
  RealisedFontSize size;
  size.pixels = static_cast<int32_t>(pixels);
  size.points = static_cast<float>(std::nearbyint(pixels * 72.0 / dpi * 10000.0) / 10000.0);
  return size;
}

PrinterDevice& Printer() {
  if (g_override) return *g_override;
  if (!g_system) {
    g_system = new QtPrinterDevice(g_pdf_base);
    qAddPostRoutine(DestroySystemPrinter);
  }
  return *g_system;
}

void SetPrinterOverride(PrinterDevice* device) {
  g_override = device;
}

void SetPdfOutputBase(const std::string& text_file) {
  g_pdf_base = text_file;
  if (g_system) g_system->SetPdfOutputBase(text_file);
}

}  // namespace platform
