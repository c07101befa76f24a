#include "print/file_printer.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>
#include <stop_token>
#include <thread>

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

// Pages laid out ahead of the drawing at most: enough to keep the drawing busy, few enough to hold
// little memory.
constexpr size_t kPagesAhead = 128;

}  // namespace

// The layout's own thread and the pages it has finished that wait to be drawn.
struct FilePrinter::Ahead {
  std::mutex mutex;
  std::condition_variable ready;
  std::condition_variable_any room;
  std::deque<std::pair<layout::Page, platform::RunGrids>>
      pages;  // the grids as PrintPage takes them
  bool ended = false;
  Step end = Step::More;  // how the layout ended
  std::exception_ptr fault;
  std::atomic<double> position{0};
  std::atomic<int32_t> laid{0};
  std::jthread thread;  // last, so that it starts once everything above is made
};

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
          &breaks_) {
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
  return ahead_ ? ahead_->position.load(std::memory_order_relaxed) : ReadPosition();
}

double FilePrinter::ReadPosition() const {
  return reader_.Seek(handle_, 0, 3, true);
}

int32_t FilePrinter::PagesLaidOut() const {
  return ahead_ ? ahead_->laid.load(std::memory_order_relaxed) : laid_.PagesBegun();
}

void FilePrinter::LayOutAhead() {
  if (ahead_ || done_ || platform::ThreadCount() < 2) return;
  ahead_ = std::make_unique<Ahead>();
  Ahead& ahead = *ahead_;
  ahead.thread = std::jthread([this, &ahead](const std::stop_token& stop) {
    Step step = Step::More;
    try {
      while (step == Step::More && !stop.stop_requested()) {
        step = LayOutLine([&](layout::Page&& page) {
          if (pages_ && !pages_(page.number)) return;
          platform::RunGrids grids = layout::RunGrids(page);
          std::unique_lock<std::mutex> lock(ahead.mutex);
          if (!ahead.room.wait(lock, stop, [&] { return ahead.pages.size() < kPagesAhead; }))
            return;  // stopped: nothing more is drawn
          ahead.pages.emplace_back(std::move(page), std::move(grids));
          ahead.ready.notify_one();
        });
        ahead.position.store(ReadPosition(), std::memory_order_relaxed);
        ahead.laid.store(laid_.PagesBegun(), std::memory_order_relaxed);
      }
    } catch (...) {
      ahead.fault = std::current_exception();
    }
    const std::lock_guard<std::mutex> lock(ahead.mutex);
    ahead.ended = true;
    ahead.end = step;
    ahead.ready.notify_one();
  });
}

// The next page the layout has finished, drawn; the layout's end once every page is drawn. A
// file that changed draws none of the pages still waiting.
FilePrinter::Step FilePrinter::NextAhead() {
  Ahead& ahead = *ahead_;
  std::optional<std::pair<layout::Page, platform::RunGrids>> page;
  {
    std::unique_lock<std::mutex> lock(ahead.mutex);
    // A while at most, so that the caller's progress and stop are heard.
    ahead.ready.wait_for(lock, std::chrono::milliseconds(20),
                         [&] { return !ahead.pages.empty() || ahead.ended; });
    if (ahead.ended && (ahead.fault || ahead.end == Step::Changed)) {
      ahead.pages.clear();
      if (ahead.fault) std::rethrow_exception(ahead.fault);
      return Step::Changed;
    }
    if (ahead.pages.empty()) {
      if (!ahead.ended) return Step::More;
      if (ahead.end == Step::Done) done_ = true;
      return ahead.end;
    }
    page = std::move(ahead.pages.front());
    ahead.pages.pop_front();
  }
  ahead.room.notify_one();
  Draw(std::move(page->first), std::move(page->second));
  return Step::More;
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

void FilePrinter::Draw(layout::Page&& page, platform::RunGrids&& grids) {
  paper_.PrintPage(std::move(page), std::move(grids));
  ++drawn_;
}

FilePrinter::Step FilePrinter::Next() {
  if (done_) return Step::Done;
  if (ahead_) return NextAhead();
  return LayOutLine([this](layout::Page&& page) { Draw(std::move(page)); });
}

FilePrinter::Step FilePrinter::LayOutLine(const std::function<void(layout::Page&&)>& page_done) {
  if (done_) return Step::Done;
  if (counting_) return Count();
  if (ReadPosition() >= length_ || at_end_) return Finish(page_done);
  if (reader_.AtEnd(handle_) || reader_.Length(handle_, true) < length_) return Step::Changed;
  int32_t bytes = 0;
  bool goes_on = false;
  // A read that fails is reported as what it is, not taken for the end.
  reader_.ReadLine(handle_, line_, bytes, false, &at_end_, layout::kMaxLineBytes, &goes_on);
  const bool more = ReadPosition() < length_ && !reader_.AtEnd(handle_);
  laid_.AddLine(line_, at_end_, more, goes_on && more);
  // Asked once a page: the document reaches the printer only at its end, where it is asked again.
  while (std::optional<layout::Page> page = laid_.TakeFinishedPage()) {
    if (Shrunk()) return Step::Changed;
    page_done(std::move(*page));
  }
  return Step::More;
}

FilePrinter::Step FilePrinter::Count() {
  if (ReadPosition() >= length_ || at_end_) {
    counting_->Finish();
    facts_.pages = counting_->PagesBegun();
    facts_.pages_known = true;
    counting_.reset();
    // The drawing pass reads the file again from its start.
    at_end_ = false;
    reader_.Seek(handle_, 0, 1, false);
    return Step::More;
  }
  if (reader_.AtEnd(handle_) || reader_.Length(handle_, true) < length_) return Step::Changed;
  int32_t bytes = 0;
  bool goes_on = false;
  reader_.ReadLine(handle_, line_, bytes, false, &at_end_, layout::kMaxLineBytes, &goes_on);
  const bool more = ReadPosition() < length_ && !reader_.AtEnd(handle_);
  counting_->AddLine(line_, at_end_, more, goes_on && more);
  return Step::More;
}

FilePrinter::Step FilePrinter::Finish(const std::function<void(layout::Page&&)>& page_done) {
  laid_.Finish();
  while (std::optional<layout::Page> page = laid_.TakeFinishedPage()) page_done(std::move(*page));
  if (Shrunk()) return Step::Changed;
  if (!ahead_) done_ = true;  // else once its pages are drawn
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
