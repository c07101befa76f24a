#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/app_error.h"
#include "platform/font_size.h"
#include "platform/print_system.h"
#include "platform/text_cluster.h"

// The printer device: the printer in use as the layout and the print job use it.
//
// Units: after SetScaleMode(ScaleMode::Points) every coordinate and size is in points (72 per
// inch) from the top-left corner of the printable area; before it, in twips (20 per point).
// Fonts are realised at the device's resolution: pixels = nearest integer to
// points x dpi / 72, and FontSize() reads back pixels x 72 / dpi to four decimals.
//
// Failures raise AppError: 482 when the printer cannot be reached or its document cannot be
// begun; 380 for a value it refuses (an orientation other than 1 or 2, a font size it cannot
// realise); 6 for an overflow.
//
// A document begins with the first output of a job (Print or NewPage); EndDoc hands its pages to
// the print system, AbortDoc throws them away. Without a document both only reset the device.
namespace platform {

enum class ScaleMode { Twips, Points };

class PrinterDevice {
 public:
  virtual ~PrinterDevice() = default;

  virtual void SetScaleMode(ScaleMode mode) = 0;
  virtual ScaleMode GetScaleMode() const = 0;

  virtual void SetOrientation(int16_t orientation) = 0;  // 1 portrait, 2 landscape
  virtual int16_t Orientation() const = 0;

  // The paper by Qt's page-size key or a PWG name ("A4", "Letter", "iso_a4_210x297mm"); empty
  // for the printer's own default. An unknown name gives that default and returns false.
  virtual bool SetPaperSize(const std::string& name) = 0;
  // The paper's key ("A4", "Letter", ...).
  virtual std::string PaperSize() const = 0;

  virtual void SetFontName(const std::string& name) = 0;
  virtual void SetFontSize(float points) = 0;
  virtual void SetFontBold(bool bold) = 0;
  virtual void SetFontItalic(bool italic) = 0;
  virtual std::string FontName() const = 0;
  virtual float FontSize() const = 0;  // the size obtained, four decimals
  virtual bool FontBold() const = 0;
  virtual bool FontItalic() const = 0;

  // The printable area of the page, in the scale unit.
  virtual double ScaleWidth() const = 0;
  virtual double ScaleHeight() const = 0;

  // Height (the realised font's line height) and width of a text in the current font.
  virtual double TextHeight(const std::string& text) const = 0;
  virtual double TextWidth(const std::string& text) const = 0;

  // The resolution fonts are realised at, dots per inch.
  virtual double Dpi() const = 0;

  virtual std::string DeviceName() const = 0;
  virtual std::string Port() const = 0;

  // The current drawing position.
  virtual double CurrentX() const = 0;
  virtual double CurrentY() const = 0;
  virtual void SetCurrentX(double x) = 0;
  virtual void SetCurrentY(double y) = 0;

  // Prints a text (UTF-8, else Windows-1252 bytes) with its top-left corner at the current
  // position. With line_end the position then goes to the left edge (x = 0) and down by one
  // line height of the current font; without it, right by the text's width.
  virtual void Print(const std::string& text, bool line_end) = 0;
  // Prints a text as Print does without a line end, each of its clusters (`clusters`, in the
  // UTF-16 units of the text decoded) in its columns on the grid of the current font's advance,
  // as a fixed-pitch font's text stands on the screen; the position then goes right by the
  // columns. A device without a grid of its own prints it as Print does.
  virtual void PrintOnGrid(const std::string& text, const std::vector<TextCluster>& clusters) {
    (void)clusters;
    Print(text, false);
  }
  // Begins the document when none is open, so that a page without a text still comes out.
  virtual void StartDoc() = 0;
  virtual void NewPage() = 0;
  virtual void EndDoc() = 0;
  virtual void AbortDoc() = 0;
  virtual bool DocumentOpen() const = 0;

  // The print system's side. A device that is no print-system queue (a test twin) keeps these
  // defaults: always ready, options taken and ignored.
  //
  // The queue as the print system reports it now; none for a device that prints to a file, or
  // when the print system does not answer. Never raises.
  virtual std::optional<PrinterInfo> QueueInfo() const { return std::nullopt; }
  // True when documents go to a PDF file, because the system has no printer.
  virtual bool PrintsToFile() const { return false; }
  // The PDF file the last document handed over went to; empty when it went to a printer, or
  // none has been handed over since a document last began.
  virtual std::string LastPdfFile() const { return {}; }
  // Job options handed to the print system with every document from now on, after the device's
  // own (paper, orientation, copies), which they override where they name the same option.
  virtual void SetJobOptions(const JobOptions& options) { (void)options; }
};

// The setting of a layout that the device refused while SetUpForLayout put it on the device.
enum class LayoutSetting { Paper, Orientation, FontName, FontSize, FontStyle };

// A value refused (380) or an overflow (6) while a layout was put on the device, with the
// setting that gave it, so that a message can blame that setting.
class LayoutSettingRefused : public AppError {
 public:
  LayoutSettingRefused(const AppError& cause, LayoutSetting refused)
      : AppError(cause), setting(refused) {}
  LayoutSetting setting;
};

// Puts the device in points, on the paper, the orientation and the body font a layout asks for.
// A value the device refuses raises LayoutSettingRefused; other failures (a printer that cannot
// be reached) raise as the device raised them.
void SetUpForLayout(PrinterDevice& printer, const std::string& paper, int16_t orientation,
                    const std::string& font_name, float font_size, bool bold, bool italic);

// The printer in use: the queue PrinterInUse() names, the CUPS default destination when it
// names none or one the print system does not have, or the PDF writer when the system has no
// printer. Created on first use.
PrinterDevice& Printer();

// The printer in use by name: a CUPS queue ("name" or "name/instance"), empty for the system's
// default. Start-up and the batch modes take it from the settings file, Print... sets it. The
// system's device, and every device made later without a queue of its own, goes there; the
// system's device moves at once (between jobs: a document open on it is thrown away).
void SetPrinterInUse(const std::string& queue);
const std::string& PrinterInUse();

// Tests put a twin of the device in its place; nullptr goes back to the system's printer.
void SetPrinterOverride(PrinterDevice* device);

// Where the PDF writer puts a document when the system has no printer: this name with ".pdf"
// added, beside it, never overwriting an existing file. Start-up sets it to the text file.
void SetPdfOutputBase(const std::string& text_file);

}  // namespace platform
