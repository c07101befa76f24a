#include "support/recording_printer_device.h"

#include <strings.h>

#include "platform/app_error.h"
#include "platform/units.h"
#include "platform/text_decode.h"

namespace platform {
namespace {


using Op = RecordingPrinterDevice::Op;

Op Entry(Op::Kind kind) {
  Op op;
  op.kind = kind;
  return op;
}

// Characters as a reader counts them: code points, not bytes or UTF-16 units.
double Characters(const std::string& text) {
  double count = 0;
  for (const QChar c : DecodeText(text))
    if (!c.isLowSurrogate()) ++count;
  return count;
}

}  // namespace

RecordingPrinterDevice::RecordingPrinterDevice() {
  font_.name = "Courier New";
  const RealisedFontSize size = RealiseFontSize(requested_size_, dpi_);
  pixels_ = size.pixels;
  font_.size = size.points;
}

void RecordingPrinterDevice::SetPrintableArea(double width_points, double height_points) {
  width_ = own_width_ = width_points;
  height_ = own_height_ = height_points;
  paper_.clear();
}

bool RecordingPrinterDevice::SetPaperSize(const std::string& name) {
  struct Paper {
    const char* key;
    double width, height;
  };
  static const Paper kPapers[] = {{"A4", 595, 842}, {"Letter", 612, 792}, {"Legal", 612, 1008}};
  for (const Paper& paper : kPapers) {
    if (strcasecmp(paper.key, name.c_str()) != 0) continue;
    paper_ = paper.key;
    width_ = paper.width - 36;
    height_ = paper.height - 36;
    return true;
  }
  paper_.clear();
  width_ = own_width_;
  height_ = own_height_;
  return name.empty();
}

void RecordingPrinterDevice::SetDpi(double dpi) {
  const RealisedFontSize size = RealiseFontSize(requested_size_, dpi);
  dpi_ = dpi;
  pixels_ = size.pixels;
  font_.size = size.points;
}

void RecordingPrinterDevice::CheckReachable() const {
  if (unreachable_)
    throw AppError(kErrPrinter, "The printer " + device_name_ + " cannot be reached.");
}

double RecordingPrinterDevice::ToPoints(double value) const {
  return scale_mode_ == ScaleMode::Points ? value : value / kTwipsPerPoint;
}

double RecordingPrinterDevice::FromPoints(double points) const {
  return scale_mode_ == ScaleMode::Points ? points : points * kTwipsPerPoint;
}

double RecordingPrinterDevice::RealisedPoints() const {
  return pixels_ * 72.0 / dpi_;
}

void RecordingPrinterDevice::SetScaleMode(ScaleMode mode) {
  CheckReachable();
  scale_mode_ = mode;
}

void RecordingPrinterDevice::SetOrientation(int16_t orientation) {
  CheckReachable();
  if (orientation != 1 && orientation != 2) throw InvalidPropertyError();
  orientation_ = orientation;
}

void RecordingPrinterDevice::LogFont() {
  Op op = Entry(Op::Kind::Font);
  op.font = font_;
  log_.push_back(op);
}

void RecordingPrinterDevice::SetFontName(const std::string& name) {
  CheckReachable();
  font_.name = name;
  LogFont();
}

void RecordingPrinterDevice::SetFontSize(float points) {
  CheckReachable();
  if (refused_ && points >= refused_->first && points <= refused_->second)
    throw InvalidPropertyError();
  const RealisedFontSize size = RealiseFontSize(points, dpi_);
  requested_size_ = points;
  pixels_ = size.pixels;
  font_.size = size.points;
  LogFont();
}

void RecordingPrinterDevice::SetFontBold(bool bold) {
  CheckReachable();
  font_.bold = bold;
  LogFont();
}

void RecordingPrinterDevice::SetFontItalic(bool italic) {
  CheckReachable();
  font_.italic = italic;
  LogFont();
}

double RecordingPrinterDevice::ScaleWidth() const {
  CheckReachable();
  return FromPoints(orientation_ == 2 ? height_ : width_);
}

double RecordingPrinterDevice::ScaleHeight() const {
  CheckReachable();
  return FromPoints(orientation_ == 2 ? width_ : height_);
}

double RecordingPrinterDevice::TextHeight(const std::string&) const {
  CheckReachable();
  return FromPoints(RealisedPoints() * line_factor_);
}

double RecordingPrinterDevice::TextWidth(const std::string& text) const {
  CheckReachable();
  const double characters = Characters(text);
  return FromPoints(characters * RealisedPoints() * width_factor_);
}

void RecordingPrinterDevice::BeginDocument() {
  CheckReachable();
  if (document_open_) return;
  document_open_ = true;
  open_.assign(1, Page());
  log_.push_back(Entry(Op::Kind::StartDoc));
}

void RecordingPrinterDevice::Print(const std::string& text, bool line_end) {
  BeginDocument();
  Op op = Entry(Op::Kind::Print);
  op.font = font_;
  op.x = x_;
  op.y = y_;
  op.text = text;
  op.line_end = line_end;
  log_.push_back(op);
  open_.back().push_back(Printed{x_, y_, font_, text});
  if (line_end) {
    x_ = 0;
    y_ += RealisedPoints() * line_factor_;
  } else {
    x_ += Characters(text) * RealisedPoints() * width_factor_;
  }
}

void RecordingPrinterDevice::NewPage() {
  BeginDocument();
  log_.push_back(Entry(Op::Kind::NewPage));
  open_.emplace_back();
  x_ = y_ = 0;
}

void RecordingPrinterDevice::EndDoc() {
  x_ = y_ = 0;
  if (!document_open_) return;
  log_.push_back(Entry(Op::Kind::EndDoc));
  document_open_ = false;
  Document document;
  document.swap(open_);
  if (unreachable_)
    throw AppError(kErrPrinter, "The printer " + device_name_ + " cannot be reached.");
  delivered_.push_back(std::move(document));
}

void RecordingPrinterDevice::AbortDoc() {
  x_ = y_ = 0;
  if (!document_open_) return;
  log_.push_back(Entry(Op::Kind::AbortDoc));
  document_open_ = false;
  open_.clear();
  ++aborted_;
}

}  // namespace platform
