#include "print/file_printer.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <algorithm>
#include <chrono>
#include <optional>

#include "fileio/file_access.h"
#include "layout/header_fields.h"
#include "layout/page_rules.h"
#include "platform/app_dir.h"
#include "platform/printer_device.h"
#include "platform/thread_count.h"

namespace {

// The facts the header's placeholders give of the file printed now.
layout::DocumentFacts FactsOfFile(const std::string& name) {
  const QDateTime modified = QFileInfo(QFile::decodeName(name.c_str())).lastModified();
  return layout::FactsOf(platform::FromWorkingDirectory(name), modified,
                         QDateTime::currentDateTime(), QLocale::system());
}

// The next line of a print job's text for its layout, read as every job reads it: Line; Ended
// once the text, up to `length` bytes (the file as the job opened it), has ended or the reader
// reported its end (`at_end`, kept between calls); Changed when the file is shorter now.
enum class TextLineRead { Line, Ended, Changed };
TextLineRead ReadTextLine(FileAccess& reader, int32_t handle, double length, bool& at_end,
                          layout::LineRead& read) {
  if (reader.Seek(handle, 0, 3, true) >= length || at_end) return TextLineRead::Ended;
  if (reader.AtEnd(handle) || reader.Length(handle, true) < length) return TextLineRead::Changed;
  int32_t bytes = 0;
  bool goes_on = false;
  // A read that fails is reported as what it is, not taken for the end.
  reader.ReadLine(handle, read.text, bytes, false, &at_end, layout::kMaxLineBytes, &goes_on);
  read.end_marker = at_end;
  read.more_follows = reader.Seek(handle, 0, 3, true) < length && !reader.AtEnd(handle);
  read.goes_on = goes_on && read.more_follows;
  return TextLineRead::Line;
}

}  // namespace

FilePrinter::~FilePrinter() = default;

FilePrinter::FilePrinter(FileAccess& reader, int32_t handle, std::string name,
                         const layout::LayoutState& layout, platform::SettingsAccess& settings,
                         platform::PrinterDevice& printer, PageFilter pages)
    : reader_(reader),
      handle_(handle),
      name_(std::move(name)),
      layout_(layout),
      settings_(settings),
      pages_(std::move(pages)),
      length_(reader.Length(handle, false)),
      paper_(printer),
      facts_(FactsOfFile(name_)),
      laid_(
          layout::PaperPage(layout, printer.ScaleWidth()), paper_,
          [this](layout::PageCursor& page, int32_t number, int32_t& lines) {
            layout::LayOutPageHeader(page, Header(number), number, lines);
          },
          &breaks_),
      printer_(printer) {
  if (!layout::UsesPageCount(layout.HeaderText)) return;
  // The count breaks pages as the drawing pass does: the same spec, measures and header.
  counting_.emplace(
      laid_.Spec(), paper_,
      [this](layout::PageCursor& page, int32_t number, int32_t& lines) {
        layout::LayOutPageHeader(page, Header(number), number, lines);
      },
      &breaks_);
  counting_->SetCountOnly(true);
}

void FilePrinter::ShowAs(const std::string& name, bool own_file) {
  // The whole name, slashes and all, made printable as a path is.
  const layout::DocumentFacts named =
      layout::FactsOf(name, QDateTime(), QDateTime::currentDateTime(), QLocale::system());
  facts_.file = named.path;
  if (own_file) return;
  facts_.path = named.path;
  facts_.modified.clear();
}

layout::HeaderSettings FilePrinter::Header(int32_t page_number) {
  return layout::CurrentHeader(layout_, settings_, page_number, facts_);
}

double FilePrinter::Position() const {
  return batches_ ? batches_->Position() : ReadPosition();
}

double FilePrinter::ReadPosition() const {
  return reader_.Seek(handle_, 0, 3, true);
}

int32_t FilePrinter::PagesLaidOut() const {
  return batches_ ? batches_->PagesBegun() : laid_.PagesBegun();
}

void FilePrinter::LayOutAhead(int32_t pages_per_batch, int64_t index_chunk_bytes,
                              double least_bytes) {
  const size_t threads = platform::ThreadCount();
  if (batches_ || done_ || drawn_ > 0 || threads < 2 || length_ < least_bytes) return;
  PageBatches::Order order;
  order.file = name_;
  order.length = length_;
  order.spec = laid_.Spec();
  order.first_header = Header(1);
  order.later_header = Header(2);
  order.needs_count = layout::UsesPageCount(layout_.HeaderText);
  order.device = &printer_;
  order.sink = &printer_;
  order.wanted = pages_;
  // The layout and the shaping ahead are a third of a job's work or less beside the drawing and
  // the compression, and each worker holds fonts and shapes of its own (some 12 MB with CJK,
  // Arabic and emoji faces): a few workers.
  order.workers = std::clamp<size_t>(threads / 3, 1, 5);
  order.pages_per_batch = pages_per_batch;
  order.index_threads = threads;
  order.index_chunk_bytes = index_chunk_bytes;
  batches_ = std::make_unique<PageBatches>(std::move(order), reader_, handle_);
}

// The next page laid out, drawn; the end once every page is drawn.
FilePrinter::Step FilePrinter::NextAhead() {
  layout::Page page;
  platform::RunGrids grids;
  std::shared_ptr<const platform::PagePreparation> prepared;
  // A while at most, so that the caller's progress and stop are heard.
  switch (batches_->Next(std::chrono::milliseconds(20), page, grids, prepared)) {
    case PageBatches::Got::Page:
      Draw(std::move(page), std::move(grids), std::move(prepared));
      batches_->Done(std::move(page), std::move(grids));
      return Step::More;
    case PageBatches::Got::Waiting:
      return Step::More;
    case PageBatches::Got::Changed:
      return Step::Changed;
    case PageBatches::Got::End:
      break;
  }
  if (Shrunk()) return Step::Changed;
  done_ = true;
  return Step::Done;
}

// Measured through the job's handle, which keeps the file it opened.
bool FilePrinter::Shrunk() const {
  return reader_.FileLength(name_, true) < length_;
}

void FilePrinter::Draw(layout::Page&& page) {
  if (pages_ && !pages_(page.number)) return;
  paper_.PrintPage(std::move(page));
  ++drawn_;
}

void FilePrinter::Draw(layout::Page&& page, platform::RunGrids&& grids,
                       std::shared_ptr<const platform::PagePreparation> prepared) {
  paper_.PrintPage(std::move(page), std::move(grids), std::move(prepared));
  ++drawn_;
}

FilePrinter::Step FilePrinter::Next() {
  if (done_) return Step::Done;
  if (batches_) return NextAhead();
  return LayOutLine([this](layout::Page&& page) { Draw(std::move(page)); });
}

FilePrinter::Step FilePrinter::LayOutLine(const std::function<void(layout::Page&&)>& page_done) {
  if (done_) return Step::Done;
  if (counting_) return Count();
  switch (ReadTextLine(reader_, handle_, length_, at_end_, read_)) {
    case TextLineRead::Ended:
      return Finish(page_done);
    case TextLineRead::Changed:
      return Step::Changed;
    case TextLineRead::Line:
      break;
  }
  laid_.AddLine(read_.text, read_.end_marker, read_.more_follows, read_.goes_on);
  // Asked once a page: the document reaches the printer only at its end, where it is asked again.
  while (std::optional<layout::Page> page = laid_.TakeFinishedPage()) {
    if (Shrunk()) return Step::Changed;
    page_done(std::move(*page));
  }
  return Step::More;
}

FilePrinter::Step FilePrinter::Count() {
  switch (ReadTextLine(reader_, handle_, length_, at_end_, read_)) {
    case TextLineRead::Ended:
      counting_->Finish();
      facts_.pages = counting_->PagesBegun();
      facts_.pages_known = true;
      counting_.reset();
      // The drawing pass reads the file again from its start.
      at_end_ = false;
      reader_.Seek(handle_, 0, 1, false);
      return Step::More;
    case TextLineRead::Changed:
      return Step::Changed;
    case TextLineRead::Line:
      break;
  }
  counting_->AddLine(read_.text, read_.end_marker, read_.more_follows, read_.goes_on);
  return Step::More;
}

FilePrinter::Step FilePrinter::Finish(const std::function<void(layout::Page&&)>& page_done) {
  laid_.Finish();
  while (std::optional<layout::Page> page = laid_.TakeFinishedPage()) page_done(std::move(*page));
  if (Shrunk()) return Step::Changed;
  done_ = true;
  return Step::Done;
}

FilePrinter::Step PrintLines(FilePrinter& paper, const std::function<bool()>& stop,
                             const std::function<void()>& each_line) {
  FilePrinter::Step step = FilePrinter::Step::More;
  while (step == FilePrinter::Step::More && !(stop && stop())) {
    step = paper.Next();
    if (each_line) each_line();
  }
  return step;
}
