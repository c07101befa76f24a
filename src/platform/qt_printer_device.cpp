#include "platform/qt_printer_device.h"

#include <cups/cups.h>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>
#include <cerrno>
#include <cstring>
#include <vector>

#include "platform/app_error.h"
#include "platform/units.h"
#include "platform/text_decode.h"

namespace platform {
namespace {

// Numbered names tried beside an existing PDF file before giving up.
constexpr int kMaxPdfNumber = 9999;

struct Destination {
  std::string id;   // "name" or "name/instance", as Qt names print devices
  std::string uri;  // the device URI, else the printer URI
};

// The CUPS default destination, else the first one; none when CUPS offers none (no scheduler,
// no queue).
bool FindCurrentDestination(Destination* found) {
  cups_dest_t* dests = nullptr;
  const int count = cupsGetDests2(CUPS_HTTP_DEFAULT, &dests);
  const cups_dest_t* pick = nullptr;
  for (int i = 0; i < count && !pick; ++i)
    if (dests[i].is_default) pick = &dests[i];
  if (!pick && count > 0) pick = &dests[0];
  if (pick) {
    found->id = pick->name;
    if (pick->instance) found->id += std::string("/") + pick->instance;
    const char* uri = cupsGetOption("device-uri", pick->num_options, pick->options);
    if (!uri) uri = cupsGetOption("printer-uri-supported", pick->num_options, pick->options);
    found->uri = uri ? uri : "";
  }
  cupsFreeDests(count, dests);
  return pick != nullptr;
}

std::string QueueName(const std::string& id) {
  return id.substr(0, id.find('/'));
}

bool PathExists(const std::string& path) {
  struct stat st;
  return lstat(path.c_str(), &st) == 0;
}

std::string PdfCandidate(const std::string& base, int number) {
  if (number == 1) return base + ".pdf";
  return base + " (" + std::to_string(number) + ").pdf";
}

std::string ErrnoText(int error) {
  return std::strerror(error);
}

}  // namespace

QtPrinterDevice::QtPrinterDevice(std::string pdf_base)
    : printer_(std::make_unique<QPrinter>(QPrinter::HighResolution)),
      pdf_base_(std::move(pdf_base)) {
  Destination destination;
  if (FindCurrentDestination(&destination)) {
    queue_ = destination.id;
    device_uri_ = destination.uri;
    const QString id = QString::fromStdString(queue_);
    printer_->setPrinterName(id);
    // Qt starts from its own default paper; the queue's default is what its user expects.
    // (A queue Qt cannot describe, one without a driver, keeps Qt's paper and prints all the
    // same: the document goes to CUPS as a PDF file of ours.)
    if (printer_->printerName() == id) {
      const QPageSize paper = QPrinterInfo::printerInfo(id).defaultPageSize();
      if (paper.isValid()) printer_->setPageSize(paper);
    }
  } else {
    printer_->setOutputFormat(QPrinter::PdfFormat);
  }
  dpi_ = printer_->resolution();
  orientation_ = printer_->pageLayout().orientation() == QPageLayout::Landscape ? 2 : 1;
  font_size_ = RealiseFontSize(12, dpi_);
  RealiseFont();
}

QtPrinterDevice::~QtPrinterDevice() {
  AbortDoc();
}

double QtPrinterDevice::ToPoints(double value) const {
  return scale_mode_ == ScaleMode::Points ? value : value / kTwipsPerPoint;
}

double QtPrinterDevice::FromPoints(double points) const {
  return scale_mode_ == ScaleMode::Points ? points : points * kTwipsPerPoint;
}

void QtPrinterDevice::SetScaleMode(ScaleMode mode) {
  scale_mode_ = mode;
}

void QtPrinterDevice::SetOrientation(int16_t orientation) {
  if (orientation != 1 && orientation != 2) throw InvalidPropertyError();
  printer_->setPageOrientation(orientation == 2 ? QPageLayout::Landscape : QPageLayout::Portrait);
  orientation_ = orientation;
}

void QtPrinterDevice::SetFontName(const std::string& name) {
  font_name_ = name;
  RealiseFont();
}

void QtPrinterDevice::SetFontSize(float points) {
  font_size_ = RealiseFontSize(points, dpi_);  // raises before anything changes
  RealiseFont();
}

void QtPrinterDevice::SetFontBold(bool bold) {
  font_bold_ = bold;
  RealiseFont();
}

void QtPrinterDevice::SetFontItalic(bool italic) {
  font_italic_ = italic;
  RealiseFont();
}

void QtPrinterDevice::RealiseFont() {
  QFont font(DecodeText(font_name_));
  font.setPixelSize(font_size_.pixels);
  font.setBold(font_bold_);
  font.setItalic(font_italic_);
  font_ = font;
  metrics_.emplace(font_, printer_.get());
  if (painter_) painter_->setFont(font_);
}

double QtPrinterDevice::ScaleWidth() const {
  return FromPoints(printer_->pageLayout().paintRect(QPageLayout::Point).width());
}

double QtPrinterDevice::ScaleHeight() const {
  return FromPoints(printer_->pageLayout().paintRect(QPageLayout::Point).height());
}

double QtPrinterDevice::TextHeight(const std::string&) const {
  return FromPoints(metrics_->lineSpacing() * 72.0 / dpi_);
}

double QtPrinterDevice::TextWidth(const std::string& text) const {
  return FromPoints(metrics_->horizontalAdvance(DecodeText(text)) * 72.0 / dpi_);
}

std::string QtPrinterDevice::DeviceName() const {
  return IsPdfWriter() ? "PDF" : queue_;
}

std::string QtPrinterDevice::Port() const {
  if (!IsPdfWriter()) return device_uri_;
  if (!output_file_.empty()) return output_file_;
  // The file the next document would go to (taken for good when it begins).
  for (int number = 1; number <= kMaxPdfNumber; ++number) {
    const std::string name = PdfCandidate(PdfBase(), number);
    if (!PathExists(name)) return name;
  }
  return PdfCandidate(PdfBase(), 1);
}

std::string QtPrinterDevice::PdfBase() const {
  return pdf_base_.empty() ? QDir::homePath().toStdString() + "/Text Folvane" : pdf_base_;
}

std::string QtPrinterDevice::JobTitle() const {
  if (pdf_base_.empty()) return "Text Folvane";
  const size_t slash = pdf_base_.rfind('/');
  return slash == std::string::npos ? pdf_base_ : pdf_base_.substr(slash + 1);
}

void QtPrinterDevice::Print(const std::string& text, bool line_end) {
  BeginDocument();
  const QFontMetricsF& metrics = *metrics_;
  const double pixels_per_point = dpi_ / 72.0;
  const QString decoded = DecodeText(text);
  if (!decoded.isEmpty()) {
    // The position is the text's top-left corner; Qt draws from the baseline.
    painter_->drawText(QPointF(x_points_ * pixels_per_point,
                               y_points_ * pixels_per_point + metrics.ascent()),
                       decoded);
  }
  if (line_end) {
    x_points_ = 0;
    y_points_ += metrics.lineSpacing() / pixels_per_point;
  } else {
    x_points_ += metrics.horizontalAdvance(decoded) / pixels_per_point;
  }
}

void QtPrinterDevice::NewPage() {
  BeginDocument();
  if (!printer_->newPage()) {
    AbortDoc();
    throw AppError(kErrPrinter, "The printer " + DeviceName() + " cannot begin a new page.");
  }
  x_points_ = y_points_ = 0;
}

void QtPrinterDevice::EndDoc() {
  x_points_ = y_points_ = 0;
  if (!painter_) return;
  const std::string file = output_file_;
  if (!CloseDocument()) {
    unlink(file.c_str());
    throw AppError(kErrPrinter,
                   "The document for " + DeviceName() + " could not be written to " + file + ".");
  }
  if (!IsPdfWriter()) SubmitSpoolFile(file);
}

void QtPrinterDevice::AbortDoc() {
  x_points_ = y_points_ = 0;
  if (!painter_) return;
  const std::string file = output_file_;
  CloseDocument();
  unlink(file.c_str());
}

bool QtPrinterDevice::DocumentOpen() const {
  return painter_ != nullptr;
}

void QtPrinterDevice::BeginDocument() {
  if (painter_) return;
  if (IsPdfWriter())
    ClaimPdfFile();
  else
    CreateSpoolFile();
  printer_->setDocName(DecodeText(JobTitle()));
  auto painter = std::make_unique<QPainter>();
  if (!painter->begin(printer_.get())) {
    const std::string file = output_file_;
    unlink(file.c_str());
    output_file_.clear();
    if (!IsPdfWriter()) printer_->setOutputFileName(QString());
    throw AppError(kErrPrinter, "The document for " + DeviceName() + " cannot be begun: " + file +
                                    " cannot be written.");
  }
  painter_ = std::move(painter);
  painter_->setFont(font_);
  painter_->setPen(Qt::black);
}

// The PDF writer never overwrites a file: the first free name of "<base>.pdf", "<base> (2).pdf",
// "<base> (3).pdf", ... is created exclusively, so that no other program can take it meanwhile.
void QtPrinterDevice::ClaimPdfFile() {
  const std::string base = PdfBase();
  for (int number = 1; number <= kMaxPdfNumber; ++number) {
    const std::string name = PdfCandidate(base, number);
    const int fd = open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0) {
      close(fd);
      output_file_ = name;
      printer_->setOutputFileName(QString::fromStdString(name));
      return;
    }
    if (errno != EEXIST)
      throw AppError(kErrPrinter,
                     "The PDF file " + name + " cannot be created: " + ErrnoText(errno) + ".");
  }
  throw AppError(kErrPrinter, "No free name is left for a PDF file beside " + base + ".");
}

// A queue's document is drawn into a spool file of ours and handed to CUPS by EndDoc. Its name
// has no ".pdf" ending, which would make QPrinter leave the queue for its PDF writer.
void QtPrinterDevice::CreateSpoolFile() {
  const std::string queue = QueueName(queue_);
  const std::string instance =
      queue_.size() > queue.size() ? queue_.substr(queue.size() + 1) : std::string();
  cups_dest_t* dest = cupsGetNamedDest(CUPS_HTTP_DEFAULT, queue.c_str(),
                                       instance.empty() ? nullptr : instance.c_str());
  if (!dest)
    throw AppError(kErrPrinter,
                   "The printer " + queue_ + " cannot be reached: " + cupsLastErrorString() + ".");
  cupsFreeDests(1, dest);

  std::string pattern = QDir::tempPath().toStdString() + "/folvane-print-XXXXXX";
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  const int fd = mkostemp(name.data(), O_CLOEXEC);
  if (fd < 0)
    throw AppError(kErrPrinter,
                   "The document for " + queue_ + " cannot be begun: " + ErrnoText(errno) + ".");
  close(fd);
  output_file_ = name.data();
  printer_->setOutputFileName(QString::fromStdString(output_file_));
}

bool QtPrinterDevice::CloseDocument() {
  const bool written = painter_->end();
  painter_.reset();
  output_file_.clear();
  // Setting an empty name would put a printer that Qt does not know on its PDF writer.
  if (!IsPdfWriter() && printer_->outputFormat() == QPrinter::NativeFormat)
    printer_->setOutputFileName(QString());
  return written;
}

void QtPrinterDevice::SubmitSpoolFile(const std::string& file) {
  // The options Qt's own CUPS printing gives a job.
  const std::string media = printer_->pageLayout().pageSize().key().toStdString();
  int num_options = 0;
  cups_option_t* options = nullptr;
  if (!media.empty()) num_options = cupsAddOption("media", media.c_str(), num_options, &options);
  if (orientation_ == 2) num_options = cupsAddOption("landscape", "", num_options, &options);
  const int job = cupsPrintFile2(CUPS_HTTP_DEFAULT, QueueName(queue_).c_str(), file.c_str(),
                                 JobTitle().c_str(), num_options, options);
  const std::string error = job ? std::string() : cupsLastErrorString();
  cupsFreeOptions(num_options, options);
  unlink(file.c_str());
  if (!job)
    throw AppError(kErrPrinter,
                   "The printer " + queue_ + " did not take the document: " + error + ".");
  last_job_id_ = job;
}

}  // namespace platform
