/*
 * Simulates a printer in memory: sizes and widths are worked out from a font's realised pixel size
 * and fixed factors, and what is printed is kept as a log and as pages of runs. The first page put
 * or page break opens a document; its pages gather in one open list until EndDoc moves them to the
 * delivered documents or AbortDoc drops them. Measuring by font, on the device or on a thread
 * copy, also notes the calling thread in a record both share, guarded by its mutex.
 */
#include "support/recording_printer_device.h"

#include <functional>

#include <strings.h>

#include "platform/app_error.h"
#include "platform/text_decode.h"
#include "platform/units.h"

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
  // A character beyond the basic plane decodes to two UTF-16 units; skipping the low one counts
  // the pair once.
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

// The own_ pair keeps this area for SetPaperSize to return to when a paper name is cleared or
// unknown.
void RecordingPrinterDevice::SetPrintableArea(double width_points, double height_points) {
  width_ = own_width_ = width_points;
  height_ = own_height_ = height_points;
  paper_.clear();
}

// Names match in any case and are stored in the table's spelling. The area is the paper less 36
// points each way, so A4 gives 559 x 806. An empty or unknown name restores the own area, but only
// the empty one counts as success.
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

// Realises the size last asked for, not the one last realised, so rounding does not build up over
// several changes. No Font entry is logged.
void RecordingPrinterDevice::SetDpi(double dpi) {
  const RealisedFontSize size = RealiseFontSize(requested_size_, dpi);
  dpi_ = dpi;
  pixels_ = size.pixels;
  font_.size = size.points;
}

// Callers run this before they change or log anything, so a call that throws leaves the device as
// it was.
void RecordingPrinterDevice::CheckReachable() const {
  if (unreachable_)
    throw AppError(kErrPrinter, "The printer " + device_name_ + " cannot be reached.");
}

double RecordingPrinterDevice::FromPoints(double points) const {
  return scale_mode_ == ScaleMode::Points ? points : points * kTwipsPerPoint;
}

// Converts back from pixels, so text metrics follow the realised size: 50 pixels at 300 dpi are 12
// points.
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

// Logs the whole font after a change, so an entry can be read without the earlier ones; setting
// the same value again logs again.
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
  // Both ends of the range are refused, and before any assignment, so the previous font stays in
  // force.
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
  // Orientation 2 swaps the sides here and in ScaleHeight; the stored width and height stay
  // upright.
  return FromPoints(orientation_ == 2 ? height_ : width_);
}

double RecordingPrinterDevice::ScaleHeight() const {
  CheckReachable();
  return FromPoints(orientation_ == 2 ? width_ : height_);
}

// The text is ignored: even an empty string or one with line breaks has the height of one line.
double RecordingPrinterDevice::TextHeight(const std::string&) const {
  CheckReachable();
  return FromPoints(RealisedPoints() * line_factor_);
}

double RecordingPrinterDevice::TextWidth(const std::string& text) const {
  CheckReachable();
  const double characters = Characters(text);
  return FromPoints(characters * RealisedPoints() * width_factor_);
}

namespace {

// The recording metric on another thread: the device's resolution and factors as they were.
class RecordingFonts : public DeviceFonts {
 public:
  RecordingFonts(double dpi, double line_factor, double width_factor,
                 std::function<void()> measured)
      : dpi_(dpi),
        line_factor_(line_factor),
        width_factor_(width_factor),
        measured_(std::move(measured)) {}
  double FontLineHeight(const FontSpec& font) const override {
    measured_();
    return RealiseFontSize(font.size, dpi_).pixels * 72.0 / dpi_ * line_factor_;
  }
  double FontTextWidth(const FontSpec& font, std::string_view utf8) const override {
    measured_();
    return Characters(std::string(utf8)) * RealiseFontSize(font.size, dpi_).pixels * 72.0 / dpi_ *
           width_factor_;
  }
  double Dpi() const override { return dpi_; }
  // Hands on the same callback, so a copy of a copy still reports to the device's record.
  std::unique_ptr<DeviceFonts> ThreadCopy() const override {
    return std::make_unique<RecordingFonts>(dpi_, line_factor_, width_factor_, measured_);
  }

 private:
  double dpi_, line_factor_, width_factor_;
  std::function<void()> measured_;
};

}  // namespace

std::unique_ptr<DeviceFonts> RecordingPrinterDevice::ThreadCopy() const {
  return std::make_unique<RecordingFonts>(dpi_, line_factor_, width_factor_,
                                          [threads = measuring_] {
                                            const std::lock_guard<std::mutex> lock(threads->mutex);
                                            threads->copies.insert(std::this_thread::get_id());
                                          });
}

// The set is copied under the lock, so the caller can read it while other threads go on measuring.
std::set<std::thread::id> RecordingPrinterDevice::DeviceMeasuredOn() const {
  const std::lock_guard<std::mutex> lock(measuring_->mutex);
  return measuring_->device;
}

std::set<std::thread::id> RecordingPrinterDevice::CopiesMeasuredOn() const {
  const std::lock_guard<std::mutex> lock(measuring_->mutex);
  return measuring_->copies;
}

std::set<std::thread::id> RecordingPrinterDevice::MeasuringThreads() const {
  return DeviceMeasuredOn();
}

void RecordingPrinterDevice::ClearMeasuringThreads() {
  const std::lock_guard<std::mutex> lock(measuring_->mutex);
  measuring_->device.clear();
  measuring_->copies.clear();
}

// Works from the given font and answers in points, whatever the current font and scale mode are.
// The lock covers only the thread's entry, not the arithmetic.
double RecordingPrinterDevice::FontLineHeight(const FontSpec& font) const {
  {
    const std::lock_guard<std::mutex> lock(measuring_->mutex);
    measuring_->device.insert(std::this_thread::get_id());
  }
  const RealisedFontSize size = RealiseFontSize(font.size, dpi_);
  return size.pixels * 72.0 / dpi_ * line_factor_;
}

double RecordingPrinterDevice::FontTextWidth(const FontSpec& font, std::string_view utf8) const {
  {
    const std::lock_guard<std::mutex> lock(measuring_->mutex);
    measuring_->device.insert(std::this_thread::get_id());
  }
  const RealisedFontSize size = RealiseFontSize(font.size, dpi_);
  return Characters(std::string(utf8)) * size.pixels * 72.0 / dpi_ * width_factor_;
}

void RecordingPrinterDevice::BeginDocument() {
  CheckReachable();
  if (document_open_) return;
  document_open_ = true;
  // One empty page from the start gives PutPage a last page to add to.
  open_.assign(1, Page());
  log_.push_back(Entry(Op::Kind::StartDoc));
}

// Each run carries its own realised font, so the current font is neither used nor changed. A page
// without runs still opens a document.
void RecordingPrinterDevice::PutPage(const TextPage& page, const RunGrids& grids) {
  BeginDocument();
  (void)grids;
  for (const TextRun& run : page.runs) {
    const FontSpec& spec = page.RunFont(run);
    Op op = Entry(Op::Kind::Print);
    op.font = Font{spec.name, RealiseFontSize(spec.size, dpi_).points, spec.bold, spec.italic};
    op.x = run.x;
    op.y = run.y;
    op.text = std::string(page.RunText(run));
    log_.push_back(op);
    open_.back().push_back(Printed{op.x, op.y, op.font, op.text});
  }
}

// With no document open this first opens one with its empty page, then adds another, so printing
// continues on page two.
void RecordingPrinterDevice::NewPage() {
  BeginDocument();
  ResetPosition();
  log_.push_back(Entry(Op::Kind::NewPage));
  open_.emplace_back();
}

void RecordingPrinterDevice::EndDoc() {
  ResetPosition();
  if (!document_open_) return;
  log_.push_back(Entry(Op::Kind::EndDoc));
  document_open_ = false;
  Document document;
  // The document is closed and its pages taken out before the reachability check, so a failed end
  // delivers nothing and the next job starts with a fresh document.
  document.swap(open_);
  if (unreachable_)
    throw AppError(kErrPrinter, "The printer " + device_name_ + " cannot be reached.");
  delivered_.push_back(std::move(document));
}

// Does not check reachability, so a job can still be dropped after the printer has failed. Only an
// open document counts as aborted.
void RecordingPrinterDevice::AbortDoc() {
  ResetPosition();
  if (!document_open_) return;
  log_.push_back(Entry(Op::Kind::AbortDoc));
  document_open_ = false;
  open_.clear();
  ++aborted_;
}

TextPage PageOfLines(const std::vector<std::string>& lines, const FontSpec& font, double x,
                     double y, double line_height) {
  TextPage page;
  page.number = 1;
  page.fonts.push_back(font);
  for (size_t i = 0; i < lines.size(); ++i) {
    // The run is added before its text because the text's size so far is the run's offset: "ab"
    // and "cde" give offsets 0 and 2, lengths 2 and 3.
    page.runs.push_back(TextRun{x, y + static_cast<double>(i) * line_height,
                                static_cast<uint32_t>(page.text.size()),
                                static_cast<uint32_t>(lines[i].size()), 0});
    page.text += lines[i];
  }
  return page;
}

// Calls neither NewPage nor EndDoc; page breaks and the end of the job are left to the caller.
void PutLines(PrinterDevice& device, const std::vector<std::string>& lines, const FontSpec& font,
              double x, double y, double line_height) {
  const TextPage page = PageOfLines(lines, font, x, y, line_height);
  device.PutPage(page, RunGrids(page.runs.size()));
}

}  // namespace platform
