#include "view/pagination_run.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <exception>
#include <optional>
#include <utility>

#include "fileio/file_access.h"
#include "fileio/text_file_check.h"
#include "layout/file_lines.h"
#include "layout/page_index_build.h"
#include "layout/page_layout.h"
#include "layout/page_rules.h"
#include "layout/paper_measure.h"
#include "platform/app_error.h"

namespace {

// Pages come far faster than a screen shows them: the window hears of them no more often.
constexpr std::chrono::milliseconds kReportEvery{20};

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
      auto held = std::make_shared<layout::ThreadLayout>(std::move(own), order_.spec,
                                                         order_.first_header, order_.later_header);
      return std::shared_ptr<layout::PageLayout>(held, &held->laid);
    };
    job.open_source = [this] { return std::make_unique<layout::FileLines>(order_.file); };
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
