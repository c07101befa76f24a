#pragma once

#include <memory>
#include <mutex>
#include <set>
#include <thread>

#include <optional>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/printer_device.h"

namespace platform {

// A printer device for tests and benches: a chosen page and resolution, a simple exact metric,
// and a log of everything it was asked to do, so that a test can check what came out page by
// page: every run of the pages put on it, with its place and its font as realised. It can be told
// to fail like a printer that cannot be reached or that refuses a font size.
//
// Fonts are realised at the chosen resolution like on any device (RealiseFontSize). The metric,
// from the realised size S in points: a text's height is S x line factor (1.0 unless set), its
// width is its number of characters x S x width factor (0.6 unless set); the current font's and
// every page font's alike (those in points, the current font's in the scale unit). Positions in
// the log are in points.
class RecordingPrinterDevice : public PrinterDevice {
 public:
  struct Font {
    std::string name;
    float size = 0;
    bool bold = false;
    bool italic = false;
    bool operator==(const Font&) const = default;
  };

  struct Op {
    enum class Kind { Font, StartDoc, Print, NewPage, EndDoc, AbortDoc };
    Kind kind = Kind::Font;
    Font font;            // Font: the font after the change; Print: the run's font, realised
    double x = 0, y = 0;  // Print: the run's top-left corner, points
    std::string text;     // Print: the run's text
    std::thread::id thread = std::this_thread::get_id();  // the thread that asked for it
  };

  struct Printed {
    double x = 0, y = 0;  // points
    Font font;
    std::string text;
  };
  using Page = std::vector<Printed>;
  using Document = std::vector<Page>;

  RecordingPrinterDevice();

  // Setup (not logged).
  // The printable area in points, portrait; landscape swaps width and height.
  void SetPrintableArea(double width_points, double height_points);
  // The current font is realised again at the new resolution (380 when it cannot be).
  void SetDpi(double dpi);
  void SetLineFactor(double factor) { line_factor_ = factor; }
  void SetWidthFactor(double factor) { width_factor_ = factor; }
  void SetDeviceName(std::string name) { device_name_ = std::move(name); }
  void SetPort(std::string port) { port_ = std::move(port); }
  // While unreachable, every call that reaches the printer (setting a property, measuring in the
  // current font, beginning a document, putting a page on it, a new page) and an EndDoc of an
  // open document raise 482. Measuring a page's fonts asks the device alone and never raises it.
  void SetUnreachable(bool unreachable) { unreachable_ = unreachable; }
  // Requested font sizes from `from` to `to` points (both included) raise 380.
  void RefuseFontSizes(float from, float to) { refused_ = std::make_pair(from, to); }
  void AcceptAllFontSizes() { refused_.reset(); }

  // What happened.
  const std::vector<Op>& Log() const { return log_; }
  void ClearLog() { log_.clear(); }
  // Every document EndDoc handed to the print system, page by page, in order.
  const std::vector<Document>& Delivered() const { return delivered_; }
  int AbortedDocuments() const { return aborted_; }
  // The pages of the document being printed.
  const Document& OpenDocument() const { return open_; }
  Font CurrentFont() const { return font_; }
  // The threads that measured a page's fonts (the layout's measure) since the last clear; a
  // clear forgets those that measured through thread copies too.
  std::set<std::thread::id> MeasuringThreads() const;
  void ClearMeasuringThreads();

  void SetScaleMode(ScaleMode mode) override;
  ScaleMode GetScaleMode() const override { return scale_mode_; }
  void SetOrientation(int16_t orientation) override;
  int16_t Orientation() const override { return orientation_; }
  // A4, Letter and Legal (any case) with a quarter inch of margin all round; "" keeps the
  // printable area that SetPrintableArea set, as the printer's own paper.
  bool SetPaperSize(const std::string& name) override;
  std::string PaperSize() const override { return paper_; }

  void SetFontName(const std::string& name) override;
  void SetFontSize(float points) override;
  void SetFontBold(bool bold) override;
  void SetFontItalic(bool italic) override;
  std::string FontName() const override { return font_.name; }
  float FontSize() const override { return font_.size; }
  bool FontBold() const override { return font_.bold; }
  bool FontItalic() const override { return font_.italic; }

  double ScaleWidth() const override;
  double ScaleHeight() const override;
  double TextHeight(const std::string& text) const override;
  double TextWidth(const std::string& text) const override;
  double FontLineHeight(const FontSpec& font) const override;
  double FontTextWidth(const FontSpec& font, std::string_view utf8) const override;

  double Dpi() const override { return dpi_; }
  // The same metric, measured on another thread.
  std::unique_ptr<DeviceFonts> ThreadCopy() const override;
  // The threads that have measured a page font's text through the device, and those that have
  // measured through its copies.
  std::set<std::thread::id> DeviceMeasuredOn() const;
  std::set<std::thread::id> CopiesMeasuredOn() const;
  std::string DeviceName() const override { return device_name_; }
  std::string Port() const override { return port_; }

  // Each run as one Print in the log and on the open document's page.
  void PutPage(const TextPage& page, const RunGrids& grids) override;
  void StartDoc() override { BeginDocument(); }
  void NewPage() override;
  void EndDoc() override;
  void AbortDoc() override;
  bool DocumentOpen() const override { return document_open_; }

 private:
  void CheckReachable() const;
  void BeginDocument();
  void LogFont();
  double FromPoints(double points) const;
  double RealisedPoints() const;  // the realised size, unrounded

  double width_ = 576, height_ = 756;
  std::string paper_;                      // the paper asked for; empty: the printer's own
  double own_width_ = 0, own_height_ = 0;  // the printable area of the printer's own paper  // US
                                           // Letter less quarter-inch margins
  double dpi_ = 600;
  double line_factor_ = 1.0;
  double width_factor_ = 0.6;
  std::string device_name_ = "Recording printer";
  std::string port_ = "record:";
  bool unreachable_ = false;
  struct Measured {
    std::mutex mutex;
    std::set<std::thread::id> device, copies;
  };
  std::shared_ptr<Measured> measuring_ = std::make_shared<Measured>();
  std::optional<std::pair<float, float>> refused_;

  ScaleMode scale_mode_ = ScaleMode::Twips;
  int16_t orientation_ = 1;
  Font font_;
  float requested_size_ = 12;  // realised again when the resolution changes
  int32_t pixels_ = 0;

  bool document_open_ = false;
  Document open_;
  std::vector<Document> delivered_;
  int aborted_ = 0;
  std::vector<Op> log_;
};

// A page of one run a line: `lines` in `font`, `line_height` points apart from (x, y). What the
// tests put on a device where a print job would put a laid-out page.
TextPage PageOfLines(const std::vector<std::string>& lines,
                     const FontSpec& font = {"Courier New", 12, false, false}, double x = 0,
                     double y = 0, double line_height = 12);
// Puts such a page on the device (its grids empty, as for plain text).
void PutLines(PrinterDevice& device, const std::vector<std::string>& lines,
              const FontSpec& font = {"Courier New", 12, false, false}, double x = 0, double y = 0,
              double line_height = 12);

}  // namespace platform
