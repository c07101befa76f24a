#pragma once

#include <sys/stat.h>

#include <QFont>
#include <QFontMetricsF>
#include <QPageSize>
#include <array>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "platform/app_error.h"
#include "platform/ascii_advances.h"
#include "platform/printer_device.h"

class QFile;
class QPrinter;

namespace platform {

class PdfDocument;

// The printer device on Qt's QPrinter (high resolution) and the CUPS client library.
//
// The printer is chosen when the device is made: the queue asked for, else the printer in use
// (PrinterChoice::in_use), else the CUPS default destination (CUPS_SERVER and the user's lpoptions
// count, as for every CUPS client), else the first destination, else the PDF writer, which puts
// each document in a new file beside the text file. The queue's paper and printable margins come
// from its driver through Qt.
//
// A document is drawn into a file without a name: for a queue our own spool, which EndDoc hands
// to CUPS as one job from its descriptor; for the PDF writer a file in the output's directory,
// which EndDoc names. AbortDoc closes it, so an aborted document, or a killed job, leaves
// nothing and never reaches the print system.
// Qt's page-size key ("A4", "Letter") or a PWG name ("iso_a4_210x297mm", "na_letter_8.5x11in"),
// whose middle part is the key; nullopt for any other name.
std::optional<QPageSize> PageSizeByName(const std::string& name);

// Where a device's documents go, when not to the current printer.
struct PrinterChoice {
  std::string queue = {};     // this CUPS destination ("name" or "name/instance"); empty: the
                              // printer in use, which it follows when that changes
  std::string pdf_file = {};  // instead of printing: this PDF file, replaced whole by each
                              // document, on the paper of the queue it would print on; a relative
                              // name is written from the working directory as given, and named in
                              // full in messages; "-": standard output, the document written
                              // there once it is whole
  int copies = 1;             // asked of the queue for each job
  JobOptions options = {};    // handed to the queue with each job, over the device's own
  // Without any printer: the PDF writer, or (false) a failure that names the cause, 484.
  bool pdf_when_no_printer = true;
  std::string title = {};  // the job's and the PDF's title; empty: the text file's name
  // Asked while standard output takes no more of a document; true gives up the write (an end
  // signal came), which fails as cancelled.
  std::function<bool()> give_up = {};
  // The printer in use, for a device without a queue of its own (empty: the system's default).
  std::string in_use = {};
};

class QtPrinterDevice : public PrinterDevice {
 public:
  // `pdf_base`: the text file the PDF writer names its output after (see SetPdfOutputBase), and
  // each job's title.
  explicit QtPrinterDevice(std::string pdf_base = {});
  // A queue named that the print system does not have raises 482 (484 when the print system
  // itself does not answer). A printer in use that it does not have gives its default.
  QtPrinterDevice(const PrinterChoice& choice, std::string pdf_base);
  ~QtPrinterDevice() override;  // an open document is aborted
  QtPrinterDevice(const QtPrinterDevice&) = delete;
  QtPrinterDevice& operator=(const QtPrinterDevice&) = delete;

  void SetScaleMode(ScaleMode mode) override;
  ScaleMode GetScaleMode() const override { return scale_mode_; }

  void SetOrientation(int16_t orientation) override;
  int16_t Orientation() const override { return orientation_; }
  bool SetPaperSize(const std::string& name) override;
  std::string PaperSize() const override;

  void SetFontName(const std::string& name) override;
  void SetFontSize(float points) override;
  void SetFontBold(bool bold) override;
  void SetFontItalic(bool italic) override;
  std::string FontName() const override { return font_name_; }
  float FontSize() const override { return font_size_.points; }
  bool FontBold() const override { return font_bold_; }
  bool FontItalic() const override { return font_italic_; }

  double ScaleWidth() const override;
  double ScaleHeight() const override;
  double TextHeight(const std::string& text) const override;
  double TextWidth(const std::string& text) const override;
  double FontLineHeight(const FontSpec& font) const override;
  double FontTextWidth(const FontSpec& font, std::string_view utf8) const override;

  std::string DeviceName() const override;
  // The printable area's top-left corner on the page, points: where a page's runs stand from.
  double PrintableLeft() const;
  double PrintableTop() const;
  std::string Port() const override;

  // The PDF writer draws the page's runs as they are.
  void PutPage(const TextPage& page, const RunGrids& grids) override;
  void TakePage(TextPage&& page, RunGrids&& grids,
                std::shared_ptr<const PagePreparation> prepared = nullptr) override;
  std::unique_ptr<PagePreparer> MakePreparer() const override;
  void StartDoc() override { BeginDocument(); }
  void NewPage() override;
  void EndDoc() override;
  void AbortDoc() override;
  bool DocumentOpen() const override;

  std::optional<PrinterInfo> QueueInfo() const override;
  bool PrintsToFile() const override { return IsPdfWriter(); }
  // In full; "-" for standard output.
  std::string LastPdfFile() const override { return last_pdf_file_; }
  void SetJobOptions(const JobOptions& options) override { job_options_ = options; }

  // The text file after which the PDF writer names its output ("<file>.pdf").
  void SetPdfOutputBase(const std::string& text_file) { pdf_base_ = text_file; }
  bool IsPdfWriter() const { return queue_.empty() || !export_file_.empty(); }
  // The CUPS job id of the last document handed to the print system; 0 before the first.
  int LastJobId() const { return last_job_id_; }
  // A device made without a queue of its own goes to the printer in use, now `queue` (the
  // print system may have come or gone meanwhile): its paper, printable area and resolution
  // are that printer's, the paper, orientation and font asked for are kept. An open document
  // is thrown away.
  void FollowPrinterInUse(const std::string& queue);
  double Dpi() const override { return dpi_; }
  // The underlying QPrinter, for the print-setup dialog (never while a document is open).
  QPrinter& QtPrinter() { return *printer_; }

 private:
  void ChoosePrinter();
  double ToPoints(double value) const;
  double FromPoints(double points) const;
  void RealiseFont();
  // A font of a page realised on the printer, measured once.
  struct Measured {
    FontSpec spec;
    std::thread::id thread;                  // that measures with it
    std::unique_ptr<QFontMetricsF> metrics;  // on the printer, device pixels
    std::optional<AsciiAdvances> ascii;      // of a fixed-pitch font, device pixels
  };
  const Measured& MeasuredFont(const FontSpec& font) const;
  void BeginDocument();
  void CheckQueue() const;
  int OpenPdfSpool();
  int OpenPrivateSpool(const std::string& dir) const;
  static std::string SpoolDirectory();
  std::string CloseDocument();  // the cause when the document could not be written, else ""
  bool GiveName(const std::string& name, const std::string& shown, const struct stat* keep);
  void NamePdfFile();
  void ReplaceExportFile();
  void WriteToStandardOutput();
  bool ToStandardOutput() const { return export_file_ == "-"; }
  AppError WriteFailure(const std::string& cause) const;
  void SubmitSpool();
  std::string PdfBase() const;
  std::string JobTitle() const;

  std::unique_ptr<QPrinter> printer_;  // the paper, its margins and the fonts' metrics
  std::unique_ptr<QFile> spool_;       // the open document's file
  std::unique_ptr<PdfDocument> pdf_;   // the open document
  std::string queue_;       // CUPS destination ("name" or "name/instance"); empty: PDF writer
  std::string device_uri_;  // the queue's device URI, shown as its port
  std::string pdf_base_;
  std::string in_use_;       // the printer in use, followed without a queue of its own
  std::string export_file_;  // the PDF file every document replaces; empty: none
  std::string own_queue_;    // the queue asked for; empty: the printer in use
  bool pdf_when_no_printer_ = true;
  int copies_ = 1;
  JobOptions standing_options_;        // of the choice, for every job
  JobOptions job_options_;             // set by the program, for the jobs from now on
  std::string paper_wanted_;           // the paper last asked for; empty: the printer's own
  QPageSize own_paper_;                // the queue's own default, or Qt's for the PDF writer
  std::string spool_dir_;              // where the open document's file lies
  bool spool_named_in_place_ = false;  // the PDF writer's file can be named where it lies
  std::string last_pdf_file_;
  std::string title_;
  std::function<bool()> give_up_;
  int dpi_ = 0;
  int last_job_id_ = 0;

  ScaleMode scale_mode_ = ScaleMode::Twips;
  int16_t orientation_ = 1;
  std::string font_name_ = "Courier New";
  RealisedFontSize font_size_;
  bool font_bold_ = false;
  bool font_italic_ = false;
  QFont font_;                            // the realised font, in device pixels
  std::optional<QFontMetricsF> metrics_;  // its metrics on the printer, device pixels
  // The fonts of the pages, as the layout measures them, each thread's own; kept whole (never
  // moved) until the printer changes.
  mutable std::mutex measured_mutex_;
  mutable std::vector<std::unique_ptr<Measured>> measured_;
};

}  // namespace platform
