#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/app_error.h"
#include "platform/device_fonts.h"
#include "platform/font_size.h"
#include "platform/page_sink.h"
#include "platform/print_system.h"
#include "platform/text_page.h"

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
// A document begins with the first output of a job (StartDoc, NewPage or a page put on it);
// EndDoc hands its pages to the print system, AbortDoc throws them away. Without a document both
// only reset the device.
//
// The pages of a job come as the layout laid them out (PutPage: points from the printable area's
// top-left corner, fonts as FontSpec), and the device draws them as they are, each font realised
// at its resolution: it has no drawing position and takes no text run by run.
namespace platform {

enum class ScaleMode { Twips, Points };

class PrinterDevice : public DeviceFonts, public PageSink {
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

  // Height (the realised font's line height) and width of a text (UTF-8, else Windows-1252
  // bytes) in the current font, in the scale unit.
  virtual double TextHeight(const std::string& text) const = 0;
  virtual double TextWidth(const std::string& text) const = 0;

  virtual std::string DeviceName() const = 0;
  virtual std::string Port() const = 0;

  // Begins the document when none is open, so that a page without a text still comes out.
  virtual void StartDoc() = 0;
  // Ends the page being made and begins the next (the document, when none is open).
  virtual void NewPage() = 0;
  // PutPage (PageSink) draws a laid-out page's runs on the page being made, beginning the
  // document when none is open.
  virtual void EndDoc() = 0;
  virtual void AbortDoc() = 0;
  virtual bool DocumentOpen() const = 0;

  // A single text where no layout made a page: at a drawing position of the device's (the
  // scale unit, from the printable area's top-left corner), in the current font, put on the
  // page being made as a page of that one run (PutPage). With line_end the position then goes
  // to the left edge and down by the current font's line height (TextHeight); without it, right
  // by the text's width (TextWidth). The text is UTF-8, else Windows-1252 bytes. NewPage, EndDoc
  // and AbortDoc put the position back at the corner.
  double CurrentX() const { return x_; }
  double CurrentY() const { return y_; }
  void SetCurrentX(double x) { x_ = x; }
  void SetCurrentY(double y) { y_ = y; }
  void Print(const std::string& text, bool line_end);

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

 protected:
  void ResetPosition() { x_ = y_ = 0; }

 private:
  double x_ = 0, y_ = 0;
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

class QtPrinterDevice;

// The printer in use, one for the program, made by its start-up and handed to who prints or
// lays out: by name, a CUPS queue ("name" or "name/instance"), empty for the system's default
// (start-up takes it from the settings file, Print... sets it); as a device, the queue it names,
// the CUPS default destination when it names none or one the print system does not have, or the
// PDF writer when the system has no printer. The system's device is made on first use and moves
// at once when the name changes (between jobs: a document open on it is thrown away). It goes
// before the application object does: the device needs its fonts.
class PrinterInUse {
 public:
  // `twin`: a device of the caller's in the system's place (tests); none: the system's printer.
  explicit PrinterInUse(PrinterDevice* twin = nullptr);
  ~PrinterInUse();
  PrinterInUse(const PrinterInUse&) = delete;
  PrinterInUse& operator=(const PrinterInUse&) = delete;

  PrinterDevice& Device();
  // Another twin in the system's place; nullptr goes back to the system's printer.
  void UseDevice(PrinterDevice* twin) { twin_ = twin; }

  void SetQueue(const std::string& queue);
  const std::string& Queue() const { return queue_; }

  // Where the PDF writer puts a document when the system has no printer: this name with ".pdf"
  // added, beside it, never overwriting an existing file. Start-up sets it to the text file.
  void SetPdfOutputBase(const std::string& text_file);

 private:
  PrinterDevice* twin_ = nullptr;
  std::unique_ptr<QtPrinterDevice> system_;
  std::string queue_;
  std::string pdf_base_;
};

}  // namespace platform
