#include "view/pagination_run.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <exception>
#include <optional>
#include <utility>

#include "fileio/file_access.h"
#include "fileio/text_file_check.h"
#include "layout/page_index_build.h"
#include "layout/page_layout.h"
#include "layout/page_rules.h"
#include "layout/paper_measure.h"
#include "platform/app_error.h"

namespace {

// Pages come far faster than a screen shows them: the window hears of them no more often.
constexpr std::chrono::milliseconds kReportEvery{20};

// The text file's lines through a handle of its own, as the pagination of one thread reads them.
class FileLines final : public layout::LineSource {
 public:
  explicit FileLines(const std::string& name) : handle_(OpenTextFile(reader_, name)) {
    // The file class keeps every handle's reading state in one table, which grows on a handle's
    // first line: grown here, on the building thread, it never grows while the threads read.
    std::string piece;
    int32_t bytes = 0;
    bool goes_on = false;
    reader_.ReadLine(handle_, piece, bytes, true, nullptr, 4, &goes_on);
    reader_.Seek(handle_, 0, 1, true);
  }
  ~FileLines() override { reader_.Close(-1); }
  FileLines(const FileLines&) = delete;
  FileLines& operator=(const FileLines&) = delete;

  bool CutsAtLineFeeds() override {
    // A UTF-16 byte-order mark makes the text UTF-16, whose line feeds are two bytes.
    std::string mark(2, '\0');
    int32_t got = 0;
    reader_.Seek(handle_, 0, 1, true);
    reader_.Read(handle_, mark, got, true);
    reader_.Seek(handle_, 0, 1, true);
    return !(got == 2 && ((mark[0] == '\xFF' && mark[1] == '\xFE') ||
                          (mark[0] == '\xFE' && mark[1] == '\xFF')));
  }
  int64_t Length() override { return static_cast<int64_t>(reader_.Length(handle_, true)); }
  void Seek(int64_t offset) override {
    reader_.Seek(handle_, static_cast<double>(offset), 1, true);
  }
  int64_t Position() override { return static_cast<int64_t>(reader_.Seek(handle_, 0, 3, true)); }
  bool AtEnd() override { return reader_.AtEnd(handle_); }
  void Read(layout::LineRead& read) override {
    int32_t bytes = 0;
    reader_.ReadLine(handle_, read.text, bytes, true, &read.end_marker, layout::kMaxLineBytes,
                     &read.goes_on);
    read.more_follows = !reader_.AtEnd(handle_);
  }
  int64_t AfterLineFeed(int64_t from, int64_t to) override {
    std::string block;
    reader_.Seek(handle_, static_cast<double>(from), 1, true);
    for (int64_t at = from; at < to;) {
      block.resize(static_cast<size_t>(std::min<int64_t>(to - at, 64 * 1024)));
      int32_t got = 0;
      reader_.Read(handle_, block, got, true);
      if (got <= 0) break;
      if (const void* feed = std::memchr(block.data(), '\n', static_cast<size_t>(got)))
        return at + (static_cast<const char*>(feed) - block.data()) + 1;
      at += got;
    }
    return -1;
  }

 private:
  FileAccess reader_;
  int32_t handle_;
};

// What one thread of the pagination lays out with: fonts and measures of its own.
struct ThreadLayout {
  ThreadLayout(std::unique_ptr<platform::DeviceFonts> own_fonts, const PaginationOrder& order)
      : fonts(std::move(own_fonts)),
        measure(*fonts),
        laid(
            order.spec, measure,
            [&order](layout::PageCursor& page, int32_t number, int32_t& lines) {
              layout::LayOutPageHeader(page, number == 1 ? order.first_header : order.later_header,
                                       number, lines);
            },
            &breaks) {}
  std::unique_ptr<platform::DeviceFonts> fonts;
  layout::DeviceMeasure measure;
  layout::PaperMeasure breaks;
  layout::PageLayout laid;
};

}  // namespace

PaginationRun::PaginationRun(PaginationOrder order, std::function<void()> reported)
    : order_(std::move(order)),
      reported_(std::move(reported)),
      thread_([this](const std::stop_token& stop) { Run(stop); }) {}

PaginationRun::~PaginationRun() {
  thread_.request_stop();
  if (thread_.joinable()) thread_.join();
}

PaginationReport PaginationRun::Take() {
  const std::lock_guard<std::mutex> lock(mutex_);
  PaginationReport taken = std::move(waiting_);
  waiting_ = PaginationReport{};
  waiting_.body_top = taken.body_top;
  waiting_.finished = taken.finished;
  waiting_.percent = taken.percent;
  waiting_.ended = taken.ended;
  report_waits_ = false;
  return taken;
}

void PaginationRun::Wait() {
  if (thread_.joinable()) thread_.join();
}

void PaginationRun::Publish(const layout::PageIndex& index, int32_t finished, float percent,
                            bool ended, const std::string& fault) {
  bool call = false;
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    std::vector<layout::PageIndex::Start> found = index.StartsAfter(published_);
    published_ = index.Pages();
    waiting_.starts.insert(waiting_.starts.end(), found.begin(), found.end());
    waiting_.body_top = index.BodyTop();
    waiting_.finished = finished;
    waiting_.percent = percent;
    waiting_.ended = ended;
    waiting_.fault = fault;
    call = !report_waits_;
    report_waits_ = true;
  }
  if (call && reported_) reported_();
}

void PaginationRun::Run(const std::stop_token& stop) {
  using Clock = std::chrono::steady_clock;
  layout::PageIndex index;
  int32_t finished = 0;
  float percent = 0;
  try {
    // Every thread measures with fonts of its own; the order's are the first's.
    // Fonts that cannot be copied alike for more threads are measured on one.
    std::unique_ptr<platform::DeviceFonts> first_fonts = std::move(order_.fonts);
    const platform::DeviceFonts& fonts = *first_fonts;
    std::unique_ptr<platform::DeviceFonts> second_fonts = fonts.ThreadCopy();
    layout::IndexJob job;
    job.threads = second_fonts ? order_.threads : 1;
    job.chunk_bytes = order_.chunk_bytes;
    job.make_layout = [&]() -> std::shared_ptr<layout::PageLayout> {
      std::unique_ptr<platform::DeviceFonts> own = std::move(first_fonts);
      if (!own) own = std::move(second_fonts);
      if (!own) own = fonts.ThreadCopy();
      // The pages laid out with the printer's measure as the print job lays them out, wrapped
      // where the paper's measure says.
      auto held = std::make_shared<ThreadLayout>(std::move(own), order_);
      return std::shared_ptr<layout::PageLayout>(held, &held->laid);
    };
    job.open_source = [this] { return std::make_unique<FileLines>(order_.file); };
    if (order_.before_line)
      job.before_step = [&](int32_t pages) { order_.before_line(pages, stop); };
    int32_t reported_finished = 0;
    std::optional<Clock::time_point> last_report;
    job.progress = [&](const layout::PageIndex& grown, int32_t done, int64_t position,
                       int64_t length) {
      // A file emptied while it is read has no length to divide by: call it done.
      percent = static_cast<float>(
          length > 0 ? static_cast<double>(position) * 100.0 / static_cast<double>(length) : 100.0);
      const bool new_page = done > reported_finished;
      reported_finished = done;
      // The first page at once, so that it shows; then no more often than the screen can show.
      const Clock::time_point now = Clock::now();
      if ((new_page && !last_report) || (last_report && now - *last_report >= kReportEvery)) {
        Publish(grown, done, percent, false);
        last_report = now;
      }
    };
    if (!layout::BuildPageIndex(job, index, finished, stop)) return;
    Publish(index, finished, percent, true);
  } catch (const std::exception& e) {
    const auto* app_error = dynamic_cast<const AppError*>(&e);
    const std::string fault = app_error ? app_error->Description : std::string(e.what());
    // The pages found before the fault can be looked at.
    Publish(index, finished, percent, true, fault);
  }
}
