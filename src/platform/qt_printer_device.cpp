#include "platform/qt_printer_device.h"

#include <cups/cups.h>
#include <fcntl.h>
#include <limits.h>
#include <poll.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPrinter>
#include <QPrinterInfo>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <functional>
#include <vector>

#include "platform/app_dir.h"
#include "platform/app_error.h"
#include "platform/pdf_document.h"
#include "platform/posix_files.h"
#include "platform/print_system.h"
#include "platform/shell_quote.h"
#include "platform/system_error.h"
#include "platform/text_decode.h"
#include "platform/translations.h"
#include "platform/units.h"

namespace platform {
namespace {

// Numbered names tried beside an existing PDF file before giving up.
constexpr int kMaxPdfNumber = 9999;
// Random temporary names tried beside an export file before giving up; each is free but for a
// chance too small to meet, unless someone fills the directory with them.
constexpr int kMaxTempNames = 100;
constexpr size_t kTempNameChars = 12;

// A message that ends in a cause: closed with one full stop, also when the cause has its own, as
// CUPS's texts do ("The printer or class does not exist.").
std::string EndingIn(const std::string& cause) {
  return cause.ends_with('.') ? cause : cause + ".";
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

// A file or directory as messages name it: in full, a relative name taken from the working
// directory, and quoted when it holds a control character.
std::string Shown(const std::string& name) {
  return QuotedName(FromWorkingDirectory(name));
}

// The new file gets the old one's owner, where we may give it (only root may give a file away;
// for anyone else a file of another owner becomes theirs), and its mode. The owner goes first,
// as a change of owner clears the set-user-ID and set-group-ID bits.
bool KeepOwnerAndMode(int fd, const struct stat& old) {
  [[maybe_unused]] const int owner_kept = fchown(fd, old.st_uid, old.st_gid);
  return fchmod(fd, old.st_mode & 07777) == 0;
}

// Reads the whole of `from`, from its start, block by block into `take`. 0 when every block
// went, the errno of a read that failed, or -1 when `take` refused a block.
int ReadBlocks(int from, const std::function<bool(const char*, size_t)>& take) {
  std::vector<char> block(64 * 1024);
  for (off_t at = 0;;) {
    ssize_t got;
    do {
      got = pread(from, block.data(), block.size(), at);
    } while (got < 0 && errno == EINTR);
    if (got < 0) return errno;
    if (got == 0) return 0;
    if (!take(block.data(), static_cast<size_t>(got))) return -1;
    at += got;
  }
}

// Copies the whole of `from` into `to` and syncs it; false with errno set on failure.
bool CopyFile(int from, int to) {
  const int failed = ReadBlocks(from, [to](const char* data, size_t size) {
    return WriteAll(to, std::string_view(data, size));
  });
  if (failed > 0) errno = failed;
  return failed == 0 && fsync(to) == 0;
}

}  // namespace

QtPrinterDevice::QtPrinterDevice(std::string pdf_base)
    : QtPrinterDevice(PrinterChoice{}, std::move(pdf_base)) {}

QtPrinterDevice::QtPrinterDevice(const PrinterChoice& choice, std::string pdf_base)
    : pdf_base_(std::move(pdf_base)),
      in_use_(choice.in_use),
      export_file_(choice.pdf_file),
      own_queue_(choice.queue),
      pdf_when_no_printer_(choice.pdf_when_no_printer),
      copies_(choice.copies),
      standing_options_(choice.options),
      title_(choice.title),
      give_up_(choice.give_up) {
  ChoosePrinter();
  orientation_ = printer_->pageLayout().orientation() == QPageLayout::Landscape ? 2 : 1;
  font_size_ = RealiseFontSize(12, dpi_);
  RealiseFont();
}

// Puts a new QPrinter on the queue asked for, the printer in use, the default or the PDF writer,
// on the paper and in the orientation asked for so far.
void QtPrinterDevice::ChoosePrinter() {
  const std::string wanted = own_queue_.empty() ? in_use_ : own_queue_;
  std::optional<PrinterInfo> found = FindPrinter(wanted);
  if (!found && !own_queue_.empty()) {
    queue_ = own_queue_;
    CheckQueue();  // says whether the scheduler or the queue is missing
    found = FindPrinter(wanted);
  }
  // A printer in use that the print system no longer has: its default, as with none in use.
  if (!found && !wanted.empty() && own_queue_.empty()) found = FindPrinter("");
  if (!found && !pdf_when_no_printer_ && export_file_.empty())
    throw AppError(kErrPrintSystem,
                   Fill(Tr("printer device", "No printer: %1."), {NoPrinterCause()}));
  // Made on the queue found where Qt knows it (a queue it does not know leaves it on its own
  // choice): a printer made without one first looks up the default queue, and each queue Qt
  // looks up is asked of the scheduler again, driver and all.
  const QString id = found ? QString::fromStdString(found->name) : QString();
  const QPrinterInfo info = found ? QPrinterInfo::printerInfo(id) : QPrinterInfo();
  auto printer = info.isNull() ? std::make_unique<QPrinter>(QPrinter::HighResolution)
                               : std::make_unique<QPrinter>(info, QPrinter::HighResolution);
  // An export takes the paper and printable area of the queue it would print on, so that it
  // holds the pages that queue would print.
  if (found) {
    queue_ = found->name;
    device_uri_ = found->uri;
    // Qt starts from its own default paper; the queue's default is what its user expects.
    // (A queue Qt cannot describe, one without a driver, keeps Qt's paper and prints all the
    // same: the document goes to CUPS as a PDF file of ours.)
    if (printer->printerName() == id) {
      const QPageSize paper = info.defaultPageSize();
      if (paper.isValid()) printer->setPageSize(paper);
    }
  } else {
    queue_.clear();
    device_uri_.clear();
    printer->setOutputFormat(QPrinter::PdfFormat);
  }
  printer_ = std::move(printer);
  own_paper_ = printer_->pageLayout().pageSize();
  dpi_ = printer_->resolution();
  {
    const std::lock_guard<std::mutex> lock(measured_mutex_);
    measured_.clear();  // measured on the printer before
  }
  if (const std::optional<QPageSize> paper = PageSizeByName(paper_wanted_))
    printer_->setPageSize(*paper);
  if (orientation_ == 2) printer_->setPageOrientation(QPageLayout::Landscape);
}

void QtPrinterDevice::FollowPrinterInUse(const std::string& queue) {
  in_use_ = queue;
  if (!own_queue_.empty()) return;
  AbortDoc();
  ChoosePrinter();
  try {
    font_size_ = RealiseFontSize(font_size_.points, dpi_);
  } catch (const AppError&) {
    font_size_ = RealiseFontSize(12, dpi_);  // the layout's own size is put on it again
  }
  RealiseFont();
}

std::optional<PrinterInfo> QtPrinterDevice::QueueInfo() const {
  if (IsPdfWriter()) return std::nullopt;
  return FindPrinter(queue_);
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

std::optional<QPageSize> PageSizeByName(const std::string& name) {
  QString wanted = QString::fromStdString(name).trimmed();
  const QStringList parts = wanted.split('_');
  if (parts.size() >= 3) wanted = parts[1];
  if (wanted.isEmpty()) return std::nullopt;
  for (int id = 0; id <= QPageSize::LastPageSize; ++id) {
    const QPageSize size(static_cast<QPageSize::PageSizeId>(id));
    if (size.isValid() && size.key().compare(wanted, Qt::CaseInsensitive) == 0) return size;
  }
  return std::nullopt;
}

bool QtPrinterDevice::SetPaperSize(const std::string& name) {
  const std::optional<QPageSize> paper = PageSizeByName(name);
  paper_wanted_ = paper ? name : "";
  printer_->setPageSize(paper ? *paper : own_paper_);
  // The paper keeps the orientation chosen for it.
  printer_->setPageOrientation(orientation_ == 2 ? QPageLayout::Landscape : QPageLayout::Portrait);
  return paper.has_value() || name.empty();
}

std::string QtPrinterDevice::PaperSize() const {
  return printer_->pageLayout().pageSize().key().toStdString();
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
}

// Each thread measures with metrics of its own (Qt's font metrics may be shared between threads
// only as copies): the window's page view and a print job's worker both measure on the device.
const QtPrinterDevice::Measured& QtPrinterDevice::MeasuredFont(const FontSpec& spec) const {
  const std::thread::id thread = std::this_thread::get_id();
  const std::lock_guard<std::mutex> lock(measured_mutex_);
  for (const std::unique_ptr<Measured>& known : measured_)
    if (known->spec == spec && known->thread == thread) return *known;
  QFont font(DecodeText(spec.name));
  font.setPixelSize(RealiseFontSize(spec.size, dpi_).pixels);  // raises before anything is kept
  font.setBold(spec.bold);
  font.setItalic(spec.italic);
  auto made = std::make_unique<Measured>();
  Measured& measured = *made;
  measured.spec = spec;
  measured.thread = thread;
  measured.metrics = std::make_unique<QFontMetricsF>(font, printer_.get());
  // A fixed-pitch font has no kerning: a printable ASCII text is as wide as its characters'
  // advances together, which saves shaping every line to measure it.
  if (QFontInfo(font).fixedPitch()) {
    const QFontMetricsF& metrics = *measured.metrics;
    measured.ascii = AsciiAdvances::Measure([&](size_t i) {
      return metrics.horizontalAdvance(QChar(static_cast<char16_t>(AsciiAdvances::kFirst + i)));
    });
  }
  measured_.push_back(std::move(made));
  return measured;
}

double QtPrinterDevice::FontLineHeight(const FontSpec& font) const {
  return MeasuredFont(font).metrics->lineSpacing() * 72.0 / dpi_;
}

double QtPrinterDevice::FontTextWidth(const FontSpec& font, std::string_view utf8) const {
  const Measured& measured = MeasuredFont(font);
  const double pixels = measured.ascii && AsciiAdvances::Printable(utf8)
                            ? measured.ascii->Sum(utf8)
                            : measured.metrics->horizontalAdvance(Utf8Text(utf8));
  return pixels * 72.0 / dpi_;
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

double QtPrinterDevice::PrintableLeft() const {
  return printer_->pageLayout().paintRectPoints().left();
}

double QtPrinterDevice::PrintableTop() const {
  return printer_->pageLayout().paintRectPoints().top();
}

std::string QtPrinterDevice::DeviceName() const {
  return IsPdfWriter() ? "PDF" : queue_;
}

std::string QtPrinterDevice::Port() const {
  if (!IsPdfWriter()) return device_uri_;
  if (!export_file_.empty()) return FromWorkingDirectory(export_file_);
  // The file the document will go to, unless another takes the name first.
  for (int number = 1; number <= kMaxPdfNumber; ++number) {
    const std::string name = PdfCandidate(PdfBase(), number);
    if (!PathExists(name)) return FromWorkingDirectory(name);
  }
  return FromWorkingDirectory(PdfCandidate(PdfBase(), 1));
}

std::string QtPrinterDevice::PdfBase() const {
  return pdf_base_.empty() ? QDir::homePath().toStdString() + "/Text Folvane" : pdf_base_;
}

std::string QtPrinterDevice::JobTitle() const {
  if (!title_.empty()) return title_;
  if (pdf_base_.empty()) return "Text Folvane";
  const size_t slash = pdf_base_.rfind('/');
  return slash == std::string::npos ? pdf_base_ : pdf_base_.substr(slash + 1);
}

void QtPrinterDevice::PutPage(const TextPage& page, const RunGrids& grids) {
  BeginDocument();
  pdf_->PutPage(page, grids);
}

void QtPrinterDevice::TakePage(TextPage&& page, RunGrids&& grids,
                               std::shared_ptr<const PagePreparation> prepared) {
  BeginDocument();
  pdf_->TakePage(std::move(page), std::move(grids), std::move(prepared));
}

// The pages are drawn by the PDF writer at the device's resolution.
std::unique_ptr<PagePreparer> QtPrinterDevice::MakePreparer() const {
  return PdfDocument::MakePreparer(static_cast<double>(dpi_));
}

void QtPrinterDevice::NewPage() {
  BeginDocument();
  ResetPosition();
  const QRectF page = printer_->pageLayout().fullRectPoints();
  pdf_->BeginPage(page.width(), page.height());
}

void QtPrinterDevice::EndDoc() {
  ResetPosition();
  if (!pdf_) return;
  const std::string written = CloseDocument();
  if (!written.empty()) {
    spool_.reset();
    throw WriteFailure(written);
  }
  try {
    if (ToStandardOutput())
      WriteToStandardOutput();
    else if (!export_file_.empty())
      ReplaceExportFile();
    else if (IsPdfWriter())
      NamePdfFile();
    else
      SubmitSpool();
  } catch (...) {
    spool_.reset();
    throw;
  }
  spool_.reset();
}

AppError QtPrinterDevice::WriteFailure(const std::string& cause) const {
  if (ToStandardOutput())
    return AppError(kErrFileAccess,
                    Fill(Tr("printer device", "The PDF cannot be written to standard output: %1"),
                         {EndingIn(cause)}));
  if (!export_file_.empty())
    return AppError(kErrFileAccess,
                    Fill(Tr("printer device", "The PDF file %1 cannot be written: %2"),
                         {Shown(export_file_), EndingIn(cause)}));
  return AppError(kErrFileAccess,
                  Fill(Tr("printer device", "The document for %1 could not be written in %2: %3"),
                       {DeviceName(), Shown(spool_dir_), EndingIn(cause)}));
}

void QtPrinterDevice::AbortDoc() {
  ResetPosition();
  if (!pdf_) return;
  CloseDocument();
  spool_.reset();  // a file without a name: closing it is all it takes to throw it away
}

bool QtPrinterDevice::DocumentOpen() const {
  return pdf_ != nullptr;
}

void QtPrinterDevice::BeginDocument() {
  if (pdf_) return;
  last_pdf_file_.clear();
  int fd = -1;
  if (IsPdfWriter()) {
    fd = OpenPdfSpool();
  } else {
    CheckQueue();
    spool_dir_ = SpoolDirectory();
    fd = OpenPrivateSpool(spool_dir_);
  }
  spool_ = std::make_unique<QFile>();
  if (!spool_->open(fd, QIODevice::ReadWrite, QFileDevice::AutoCloseHandle)) {
    close(fd);
    spool_.reset();
    throw AppError(
        kErrFileAccess,
        Fill(Tr("printer device", "The document for %1 cannot be begun."), {DeviceName()}));
  }
  pdf_ = std::make_unique<PdfDocument>(spool_->handle(), DecodeText(JobTitle()),
                                       QStringLiteral("Text Folvane"));
  // The runs stand in the printable area, their fonts realised at the printer's resolution.
  const QRectF area = printer_->pageLayout().paintRectPoints();
  pdf_->SetSinkFrame({area.left(), area.top(), static_cast<double>(dpi_)});
  const QRectF page = printer_->pageLayout().fullRectPoints();
  pdf_->BeginPage(page.width(), page.height());
}

// The queue must still be there when a document begins: a scheduler that has gone away is told
// from a queue that no longer exists.
void QtPrinterDevice::CheckQueue() const {
  const std::string queue = QueueName(queue_);
  const std::string instance =
      queue_.size() > queue.size() ? queue_.substr(queue.size() + 1) : std::string();
  cups_dest_t* dest = cupsGetNamedDest(CUPS_HTTP_DEFAULT, queue.c_str(),
                                       instance.empty() ? nullptr : instance.c_str());
  if (dest) {
    cupsFreeDests(1, dest);
    return;
  }
  // The client library says the same of both; a connection tells them apart.
  const std::string cause = cupsLastErrorString();
  http_t* http =
      httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1, 5000, nullptr);
  if (http) {
    httpClose(http);
    throw AppError(kErrPrinter, Fill(Tr("printer device", "The printer %1 cannot be reached: %2"),
                                     {queue_, EndingIn(cause)}));
  }
  throw AppError(
      kErrPrintSystem,
      Fill(Tr("printer device",
              "The print system (%1) does not answer: the printer %2 cannot be reached."),
           {std::string(cupsServer()), queue_}));
}

// A document for the PDF writer is written where nobody else can reach it: a file without a name
// in the directory it will go to (or, where that file system has none, in our own spool), named
// only when it is whole. The final name is never opened for writing by name, so a link put there
// by another user cannot turn the write elsewhere.
int QtPrinterDevice::OpenPdfSpool() {
  if (ToStandardOutput()) {
    spool_dir_ = SpoolDirectory();
    spool_named_in_place_ = false;
    return OpenPrivateSpool(spool_dir_);
  }
  const std::string file = export_file_.empty() ? PdfBase() : export_file_;
  spool_dir_ = DirectoryOf(file);
  spool_named_in_place_ = false;
  const int fd = open(spool_dir_.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0666);
  if (fd >= 0) {
    spool_named_in_place_ = true;
    return fd;
  }
  if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) {
    const int error = errno;
    throw AppError(kErrFileAccess,
                   Fill(Tr("printer device", "The PDF file cannot be written in %1: %2."),
                        {QuotedName(DirectoryOf(FromWorkingDirectory(file))), ErrnoText(error)}));
  }
  spool_dir_ = SpoolDirectory();
  return OpenPrivateSpool(spool_dir_);
}

// Our own spool: a file without a name in the user's runtime or temporary directory, so that a
// job that is killed leaves nothing behind.
int QtPrinterDevice::OpenPrivateSpool(const std::string& dir) const {
  const int fd = OpenUnnamedFile(dir);
  if (fd < 0) {
    const int error = errno;
    throw AppError(kErrFileAccess,
                   Fill(Tr("printer device", "The document for %1 cannot be begun in %2: %3."),
                        {DeviceName(), Shown(dir), ErrnoText(error)}));
  }
  return fd;
}

// The user's runtime directory when it is theirs alone, else the temporary directory.
std::string QtPrinterDevice::SpoolDirectory() {
  return PrivateSpoolDirectory();
}

// Ends the painting; the cause when the document could not be written whole, else "".
std::string QtPrinterDevice::CloseDocument() {
  std::string cause = pdf_->Finish();
  pdf_.reset();
  if (cause.empty() && fsync(spool_->handle()) != 0) cause = ErrnoText(errno);
  return cause;
}

// Gives the finished document the name, never replacing what is there: linked from its
// descriptor where it lies unnamed in that directory, else copied into a file made new; with
// `keep`, the file gets that file's owner and mode first. False when the name is taken (by a
// file or a link); any other failure raises, with `shown` (named in full) as the file's name in
// the message.
bool QtPrinterDevice::GiveName(const std::string& name, const std::string& shown,
                               const struct stat* keep) {
  const int fd = spool_->handle();
  auto failed = [&shown](int error) {
    return AppError(kErrFileAccess,
                    Fill(Tr("printer device", "The PDF file %1 cannot be written: %2."),
                         {Shown(shown), ErrnoText(error)}));
  };
  if (spool_named_in_place_) {
    if (keep && !KeepOwnerAndMode(fd, *keep)) throw failed(errno);
    if (NameUnnamedFile(fd, name)) return true;
    if (errno == EEXIST) return false;
    if (errno != ENOENT && errno != EXDEV) throw failed(errno);
    spool_named_in_place_ = false;  // no /proc to name it by: copy it, from here on
  }
  // A copy that is to keep a narrower mode is nobody else's from the start.
  const int out =
      open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, keep ? 0600 : 0666);
  if (out < 0 && errno == EEXIST) return false;
  if (out < 0 || (keep && !KeepOwnerAndMode(out, *keep)) || !CopyFile(fd, out)) {
    const int error = errno;
    if (out >= 0) {
      close(out);
      unlink(name.c_str());
    }
    throw failed(error);
  }
  close(out);
  return true;
}

// The PDF writer's file gets the first free name of "<base>.pdf", "<base> (2).pdf", ...; a name
// taken meanwhile, by a file or a link, is left alone and the next one tried.
void QtPrinterDevice::NamePdfFile() {
  const std::string base = PdfBase();
  for (int number = 1; number <= kMaxPdfNumber; ++number) {
    const std::string name = PdfCandidate(base, number);
    if (GiveName(name, name, nullptr)) {
      last_pdf_file_ = FromWorkingDirectory(name);
      return;
    }
  }
  throw AppError(
      kErrFileAccess,
      Fill(Tr("printer device", "No free name is left for a PDF file beside %1."), {Shown(base)}));
}

// The export file is replaced in one step, as other converters replace their output but never
// with half a file: the document gets a temporary name beside it only once it is whole and is
// at once renamed over it. That name is random, so that another user of a shared directory
// cannot take it first. The new file keeps the old one's mode and, where we may, its owner. A
// failed write leaves the old file as it was.
void QtPrinterDevice::ReplaceExportFile() {
  struct stat old {};
  const bool replaces_file = lstat(export_file_.c_str(), &old) == 0 && S_ISREG(old.st_mode);
  std::string temp;
  for (int attempt = 0; attempt < kMaxTempNames && temp.empty(); ++attempt) {
    const std::string name = export_file_ + ".part-" + RandomNameChars(kTempNameChars);
    if (GiveName(name, export_file_, replaces_file ? &old : nullptr)) temp = name;
  }
  if (temp.empty()) throw WriteFailure(ErrnoText(EEXIST));
  if (rename(temp.c_str(), export_file_.c_str()) != 0) {
    const int error = errno;
    unlink(temp.c_str());
    throw WriteFailure(ErrnoText(error));
  }
  last_pdf_file_ = FromWorkingDirectory(export_file_);
}

// The whole document goes to standard output. Into a pipe it goes in pieces the pipe takes
// without waiting once poll says it may be written (PIPE_BUF bytes), so that a reader that stops
// reading never keeps an end signal from ending the run. A closed pipe is a write error (EPIPE,
// the program ignores SIGPIPE meanwhile) as a full disk is; a file is synced as an export is.
void QtPrinterDevice::WriteToStandardOutput() {
  struct stat out {};
  const bool regular = fstat(STDOUT_FILENO, &out) == 0 && S_ISREG(out.st_mode);
  const size_t most = S_ISFIFO(out.st_mode) || S_ISSOCK(out.st_mode) ? PIPE_BUF : SIZE_MAX;
  int error = 0;
  const int failed = ReadBlocks(spool_->handle(), [&](const char* data, size_t size) {
    while (size > 0) {
      pollfd ready{STDOUT_FILENO, POLLOUT, 0};
      const int polled = poll(&ready, 1, 100);
      if (polled == 0 || (polled < 0 && errno == EINTR)) {
        if (give_up_ && give_up_()) {
          error = ECANCELED;
          return false;
        }
        continue;
      }
      const ssize_t n = write(STDOUT_FILENO, data, std::min(size, most));
      if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
      if (n < 0) {
        error = errno;
        return false;
      }
      data += n;
      size -= static_cast<size_t>(n);
    }
    return true;
  });
  if (failed > 0) error = failed;
  if (error == 0 && regular && fsync(STDOUT_FILENO) != 0) error = errno;
  if (error != 0) throw WriteFailure(ErrnoText(error));
  last_pdf_file_ = "-";
}

// A queue's document goes to CUPS from our spool's descriptor as one job.
void QtPrinterDevice::SubmitSpool() {
  const std::string queue = QueueName(queue_);
  const std::string title = JobTitle();
  // The options Qt's own CUPS printing gives a job.
  const std::string media = printer_->pageLayout().pageSize().key().toStdString();
  int num_options = 0;
  cups_option_t* options = nullptr;
  if (!media.empty()) num_options = cupsAddOption("media", media.c_str(), num_options, &options);
  if (orientation_ == 2) num_options = cupsAddOption("landscape", "", num_options, &options);
  if (copies_ > 1)
    num_options = cupsAddOption("copies", std::to_string(copies_).c_str(), num_options, &options);
  // What the user asked for comes last and wins; CUPS decides on options it does not know.
  for (const JobOptions* asked : {&standing_options_, &job_options_})
    for (const auto& [name, value] : *asked)
      num_options = cupsAddOption(name.c_str(), value.c_str(), num_options, &options);
  const int job =
      cupsCreateJob(CUPS_HTTP_DEFAULT, queue.c_str(), title.c_str(), num_options, options);
  cupsFreeOptions(num_options, options);
  auto refused = [&](const std::string& cause) {
    if (job > 0) cupsCancelJob2(CUPS_HTTP_DEFAULT, queue.c_str(), job, 1);
    return AppError(kErrPrintSystem,
                    Fill(Tr("printer device", "The printer %1 did not take the document: %2"),
                         {queue_, EndingIn(cause)}));
  };
  if (job <= 0) throw refused(cupsLastErrorString());
  if (cupsStartDocument(CUPS_HTTP_DEFAULT, queue.c_str(), job, title.c_str(), CUPS_FORMAT_PDF, 1) !=
      HTTP_STATUS_CONTINUE)
    throw refused(cupsLastErrorString());
  const int failed = ReadBlocks(spool_->handle(), [](const char* data, size_t size) {
    return cupsWriteRequestData(CUPS_HTTP_DEFAULT, data, size) == HTTP_STATUS_CONTINUE;
  });
  if (failed > 0) throw refused(ErrnoText(failed));
  if (failed < 0) throw refused(cupsLastErrorString());
  if (cupsFinishDocument(CUPS_HTTP_DEFAULT, queue.c_str()) != IPP_STATUS_OK)
    throw refused(cupsLastErrorString());
  last_job_id_ = job;
}

}  // namespace platform
