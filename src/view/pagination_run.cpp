#include "view/pagination_run.h"

#include <chrono>
#include <exception>
#include <optional>
#include <utility>

#include "fileio/file_access.h"
#include "fileio/text_file_check.h"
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
  std::optional<layout::PageLayout> laid;
  int32_t finished = 0;
  float percent = 0;
  try {
    FileAccess reader;
    const int32_t handle = OpenTextFile(reader, order_.file);
    // The pages laid out with the printer's measure as the print job lays them out, wrapped
    // where the paper's measure says.
    layout::DeviceMeasure measure(*order_.fonts);
    layout::PaperMeasure breaks;
    laid.emplace(
        order_.spec, measure,
        [this](layout::PageCursor& page, int32_t number, int32_t& lines) {
          layout::LayOutPageHeader(page, number == 1 ? order_.first_header : order_.later_header,
                                   number, lines);
        },
        &breaks);
    // The index needs where pages begin, not what they hold.
    laid->SetCountOnly(true);

    std::string line;
    bool at_end = false;   // the reader's own end report; a text line "$EOF" is no end
    bool goes_on = false;  // the line read so far is a piece of a longer one
    std::optional<Clock::time_point> last_report;
    while (!reader.AtEnd(handle) && !at_end) {
      if (order_.before_line) order_.before_line(index.Pages(), stop);
      if (stop.stop_requested()) return;
      index.BeforeLine(static_cast<int64_t>(reader.Seek(handle, 0, 3, true)), *laid);
      int32_t bytes = 0;
      reader.ReadLine(handle, line, bytes, true, &at_end, layout::kMaxLineBytes, &goes_on);
      laid->AddLine(line, at_end, !reader.AtEnd(handle), goes_on);
      index.AfterLine(*laid);

      const double length = reader.Length(handle, true);
      const double position = reader.Seek(handle, 0, 3, true);
      // A file emptied while it is read has no length to divide by: call it done.
      percent = static_cast<float>(length > 0 ? position * 100.0 / length : 100.0);
      const bool new_page = laid->PagesFinished() > finished;
      finished = laid->PagesFinished();
      // The first page at once, so that it shows; then no more often than the screen can show.
      const Clock::time_point now = Clock::now();
      if ((new_page && !last_report) || (last_report && now - *last_report >= kReportEvery)) {
        Publish(index, finished, percent, false);
        last_report = now;
      }
    }
    if (stop.stop_requested()) return;
    // The end of the text begins a page only for a text without lines.
    index.BeforeLine(static_cast<int64_t>(reader.Seek(handle, 0, 3, true)), *laid);
    laid->Finish();
    index.AfterLine(*laid);
    reader.Close(-1);
    Publish(index, laid->PagesFinished(), percent, true);
  } catch (const std::exception& e) {
    const auto* app_error = dynamic_cast<const AppError*>(&e);
    const std::string fault = app_error ? app_error->Description : std::string(e.what());
    // The pages found before the fault can be looked at.
    try {
      if (laid) {
        laid->Finish();
        index.AfterLine(*laid);
        finished = laid->PagesFinished();
      }
    } catch (const std::exception&) {
    }
    Publish(index, finished, percent, true, fault);
  }
}
