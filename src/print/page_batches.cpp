#include "print/page_batches.h"

#include <algorithm>

#include "fileio/file_access.h"
#include "layout/file_lines.h"
#include "layout/page_index_build.h"
#include "layout/paper_measure.h"
#include "layout/realised_fonts.h"
#include "platform/posix_files.h"

namespace {

// Batches taken ahead of the one being drawn: the batch each worker lays out, and half as many
// again laid out before. Batches of mixed scripts differ much in their cost; with one a worker,
// the drawing and the workers took turns waiting for each other (a fifth longer for 20 MB of
// mixed scripts). Two a worker were no faster than this, and held up to 7 MB more of shapes.
int32_t BatchesAhead(size_t workers) {
  const auto n = static_cast<int32_t>(workers);
  return n + (n + 1) / 2;
}
constexpr int64_t kJobIndexChunkBytes = int64_t{256} << 10;
// The index's first part: pages enough for a batch or two, known at once.
constexpr int64_t kJobIndexFirstBytes = int64_t{64} << 10;

}  // namespace

PageBatches::PageBatches(Order order, FileAccess& reader, int32_t handle)
    : order_(std::move(order)), reader_(reader), handle_(handle) {
  order_.workers = std::max<size_t>(order_.workers, 1);
  order_.pages_per_batch = std::max(order_.pages_per_batch, 1);
  // Each thread measures with fonts of its own, made here as the page view's pagination makes
  // its worker's.
  std::vector<std::unique_ptr<platform::DeviceFonts>> fonts;
  fonts.push_back(layout::FontsForThread(*order_.device));
  for (size_t i = 1; i <= order_.workers; ++i) {
    // Copies of one another where they can be, which measure each font once between them.
    std::unique_ptr<platform::DeviceFonts> copy = fonts.front()->ThreadCopy();
    fonts.push_back(copy ? std::move(copy) : layout::FontsForThread(*order_.device));
  }
  spent_.resize(order_.workers);  // before any worker looks at its own
  spent_preparations_->of_worker.resize(order_.workers);
  threads_.reserve(order_.workers + 1);
  threads_.emplace_back([this, own = std::shared_ptr(std::move(fonts[0]))](
                            const std::stop_token& stop) { Index(stop, *own); });
  for (size_t i = 1; i <= order_.workers; ++i) {
    std::shared_ptr<platform::PagePreparer> preparer =
        order_.sink ? order_.sink->MakePreparer() : nullptr;
    threads_.emplace_back([this, own = std::shared_ptr(std::move(fonts[i])), preparer,
                           worker = i - 1](const std::stop_token& stop) {
      Work(stop, worker, *own, preparer.get());
    });
  }
}

PageBatches::~PageBatches() {
  for (std::jthread& thread : threads_) thread.request_stop();
  threads_.clear();  // each joined
  const std::lock_guard<std::mutex> lock(spent_preparations_->mutex);
  spent_preparations_->closed = true;
  spent_preparations_->of_worker.clear();
}

void PageBatches::Fail(std::exception_ptr fault, bool changed) {
  const std::lock_guard<std::mutex> lock(mutex_);
  if (!failed_) {
    failed_ = true;
    changed_text_ = changed;
    fault_ = std::move(fault);
  }
  room_.notify_all();
  work_.notify_all();
  ready_.notify_all();
}

void PageBatches::Index(const std::stop_token& stop, const platform::DeviceFonts& fonts) {
  try {
    // The index of a large text is itself made on every core; each of its threads measures with
    // fonts of its own and reads the job's file through a handle of its own.
    std::unique_ptr<platform::DeviceFonts> first = fonts.ThreadCopy();
    layout::IndexJob job;
    job.threads = first ? order_.index_threads : 1;
    // The drawing waits for the index's first parts: parts smaller than the window's hand the
    // first pages over sooner.
    job.chunk_bytes = order_.index_chunk_bytes > 0 ? order_.index_chunk_bytes : kJobIndexChunkBytes;
    if (order_.index_chunk_bytes <= 0) job.first_bytes = kJobIndexFirstBytes;
    job.make_layout = [&]() -> std::shared_ptr<layout::PageLayout> {
      std::unique_ptr<platform::DeviceFonts> own = std::move(first);
      if (!own) own = layout::FontsForThread(fonts);
      auto held = std::make_shared<layout::ThreadLayout>(std::move(own), order_.spec,
                                                         order_.first_header, order_.later_header);
      return std::shared_ptr<layout::PageLayout>(held, &held->laid);
    };
    job.open_source = [this] {
      return std::make_unique<layout::FileLines>(OwnFile(), static_cast<int64_t>(order_.length),
                                                 true);
    };
    int32_t published = 0;
    const auto publish = [&](const layout::PageIndex& index, bool whole) {
      const std::lock_guard<std::mutex> lock(mutex_);
      const std::vector<layout::PageIndex::Start> found = index.StartsAfter(published);
      starts_.insert(starts_.end(), found.begin(), found.end());
      published = index.Pages();
      body_top_ = index.BodyTop();
      indexed_ = whole;
      work_.notify_all();
      if (whole) ready_.notify_all();
    };
    job.progress = [&](const layout::PageIndex& index, int32_t, int64_t, int64_t) {
      begun_.store(index.Pages(), std::memory_order_relaxed);
      // Handed on a batch's worth at a time: the workers wait for no less.
      if (index.Pages() - published > order_.pages_per_batch) publish(index, false);
    };
    layout::PageIndex index;
    int32_t finished = 0;
    if (!layout::BuildPageIndex(job, index, finished, stop)) return;
    // Asked once the text is read, as the drawing of one thread asks once a page.
    if (reader_.FileLength(order_.file, true) < order_.length) return Fail(nullptr, true);
    begun_.store(index.Pages(), std::memory_order_relaxed);
    publish(index, true);
  } catch (...) {
    Fail(std::current_exception(), false);
  }
}

// The file the job holds open, whatever its name is now; by its name where the system has no
// names for open files (then what opens must still be that file).
std::string PageBatches::OwnFile() const {
  const std::string own = "/proc/self/fd/" + std::to_string(handle_);
  return FileAccess::KindOf(own) == FileKind::Regular ? own : order_.file;
}

void PageBatches::Work(const std::stop_token& stop, size_t worker,
                       const platform::DeviceFonts& fonts, platform::PagePreparer* preparer) {
  try {
    layout::DeviceMeasure measure(fonts);
    layout::PaperMeasure breaks;
    std::unique_ptr<layout::FileLines> lines;  // the job's file, once a batch needs it
    const int32_t per_batch = order_.pages_per_batch;
    const int32_t ahead = BatchesAhead(order_.workers);
    for (;;) {
      int32_t batch = 0, first = 0, last = 0;
      layout::PageIndex::Start start;
      double body_top = 0;
      layout::HeaderSettings first_header = order_.first_header, later_header = order_.later_header;
      std::vector<Laid> spent;  // the pages drawn since, freed here out of the lock
      std::vector<std::unique_ptr<const platform::PagePreparation>> spent_preparations;
      {
        const std::lock_guard<std::mutex> lock(spent_preparations_->mutex);
        spent_preparations.swap(spent_preparations_->of_worker[worker]);
      }
      {
        std::unique_lock<std::mutex> lock(mutex_);
        spent.swap(spent_[worker]);
        if (!room_.wait(lock, stop,
                        [&] { return failed_ || next_batch_ < drawing_batch_ + ahead; }) ||
            failed_)
          return;
        batch = next_batch_++;
        batches_[batch].worker = worker;
        first = batch * per_batch + 1;
        last = first + per_batch - 1;
        // The batch's pages are known once the page after it has begun, or the text has ended;
        // a page count in the header once the whole text is indexed.
        if (!work_.wait(lock, stop,
                        [&] {
                          return failed_ || indexed_ ||
                                 (!order_.needs_count &&
                                  starts_.size() > static_cast<size_t>(last));
                        }) ||
            failed_)
          return;
        const auto pages = static_cast<int32_t>(starts_.size());
        if (first > pages) {
          batches_[batch].done = true;
          ready_.notify_all();
          return;  // beyond the text: every later batch is too
        }
        last = std::min(last, pages);
        start = starts_[static_cast<size_t>(first - 1)];
        body_top = body_top_;
        if (order_.needs_count) {
          for (layout::HeaderSettings* header : {&first_header, &later_header}) {
            header->facts.pages = pages;
            header->facts.pages_known = true;
          }
        }
      }
      spent.clear();
      spent_preparations.clear();
      Batch laid;
      bool any = !order_.wanted;
      for (int32_t page = first; !any && page <= last; ++page) any = order_.wanted(page);
      if (any) {
        if (!lines) {
          // Read as the index reads it, up to where the job's text ends.
          lines = std::make_unique<layout::FileLines>(OwnFile(),
                                                      static_cast<int64_t>(order_.length), true);
          if (!platform::SameFile(lines->Handle(), handle_)) return Fail(nullptr, true);
        }
        layout::PageLayout fresh(order_.spec, measure,
                                 layout::HeaderBlocks(first_header, later_header), &breaks);
        fresh.Resume(start.point, body_top);
        fresh.SetFirstKeptPage(first);
        lines->Seek(start.offset);
        int32_t reached = 0;
        layout::FeedLines(
            fresh,
            [&](layout::LineRead& read) {
              if (lines->AtEnd()) return false;
              lines->Read(read);
              return true;
            },
            [&](layout::Page& page) {
              if (page.number < first) return true;
              if (page.number > last) return false;
              reached = page.number;
              if (!order_.wanted || order_.wanted(page.number)) {
                platform::RunGrids grids = layout::RunGrids(page);
                std::shared_ptr<const platform::PagePreparation> prepared;
                if (std::unique_ptr<platform::PagePreparation> made =
                        preparer ? preparer->Prepare(page, grids) : nullptr) {
                  // Back to this worker once let go of, by whichever thread.
                  prepared.reset(made.release(), [spent = spent_preparations_,
                                                  worker](const platform::PagePreparation* p) {
                    std::unique_ptr<const platform::PagePreparation> own(p);
                    const std::lock_guard<std::mutex> lock(spent->mutex);
                    if (!spent->closed) spent->of_worker[worker].push_back(std::move(own));
                  });
                }
                laid.pages.push_back(Laid{std::move(page), std::move(grids), std::move(prepared)});
              }
              return reached < last && !stop.stop_requested();
            });
        if (stop.stop_requested()) return;
        // The text read now ends before the pages the index found: it is not that text.
        if (reached < last) return Fail(nullptr, true);
      }
      const std::lock_guard<std::mutex> lock(mutex_);
      Batch& kept = batches_[batch];
      kept.pages = std::move(laid.pages);
      kept.done = true;
      if (batch == drawing_batch_) ready_.notify_all();
    }
  } catch (...) {
    Fail(std::current_exception(), false);
  }
}

void PageBatches::Done(layout::Page&& page, platform::RunGrids&& grids) {
  const std::lock_guard<std::mutex> lock(mutex_);
  if (handed_worker_ < spent_.size())
    spent_[handed_worker_].push_back(Laid{std::move(page), std::move(grids), nullptr});
}

PageBatches::Got PageBatches::Next(std::chrono::milliseconds wait, layout::Page& page,
                                   platform::RunGrids& grids,
                                   std::shared_ptr<const platform::PagePreparation>& prepared) {
  const auto until = std::chrono::steady_clock::now() + wait;
  std::unique_lock<std::mutex> lock(mutex_);
  const int32_t per_batch = order_.pages_per_batch;
  for (;;) {
    if (failed_) {
      if (fault_) std::rethrow_exception(fault_);
      return Got::Changed;
    }
    const auto pages = static_cast<int32_t>(starts_.size());
    const int32_t first = drawing_batch_ * per_batch + 1;
    if (indexed_ && first > pages) {
      position_.store(order_.length, std::memory_order_relaxed);
      return Got::End;
    }
    const auto found = batches_.find(drawing_batch_);
    if (found != batches_.end() && found->second.done) {
      Batch& batch = found->second;
      if (handed_ < batch.pages.size()) {
        Laid& laid = batch.pages[handed_++];
        page = std::move(laid.page);
        grids = std::move(laid.grids);
        prepared = std::move(laid.prepared);
        handed_worker_ = batch.worker;
        position_.store(static_cast<double>(starts_[static_cast<size_t>(page.number - 1)].offset),
                        std::memory_order_relaxed);
        return Got::Page;
      }
      batches_.erase(found);
      ++drawing_batch_;
      handed_ = 0;
      room_.notify_one();  // for one more batch: one worker
      continue;
    }
    if (ready_.wait_until(lock, until) == std::cv_status::timeout) return Got::Waiting;
  }
}
