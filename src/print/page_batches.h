#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <stop_token>
#include <string>
#include <thread>
#include <vector>

#include "layout/page_index.h"
#include "layout/page_layout.h"
#include "layout/page_spec.h"
#include "platform/device_fonts.h"
#include "platform/page_sink.h"

class FileAccess;

// The pages of a text laid out on several threads at once, handed out in their order. One thread
// reads the text through the job's handle and makes its page index (where each page begins and
// the layout's state there); as the index grows, workers each take the next batch of pages, open
// the file again, go on from the first page's start and lay the batch out, identical to the
// pages one layout from the start makes. Memory stays bounded by the batches laid out ahead of
// the drawing.
class PageBatches {
 public:
  struct Order {
    std::string file;   // the text file, opened again by each worker
    double length = 0;  // bytes laid out: the file as it was when the job opened it
    layout::PageSpec spec;
    // The header blocks of page 1 and of every later page; with `needs_count` their page count
    // is filled in once the index knows it, before any page is laid out.
    layout::HeaderSettings first_header, later_header;
    bool needs_count = false;
    const platform::DeviceFonts* device = nullptr;  // measured through thread copies of it
    // The sink the pages go to, whose preparers work on them on the workers' threads.
    const platform::PageSink* sink = nullptr;
    std::function<bool(int32_t page_number)> wanted;  // every page when empty
    size_t workers = 1;
    int32_t pages_per_batch = 16;
    size_t index_threads = 1;       // for the page index (layout::IndexJob)
    int64_t index_chunk_bytes = 0;  // 0: the index's own
  };

  // Starts at once; `reader` and `handle` are the job's, which the index thread alone uses
  // until the end.
  PageBatches(Order order, FileAccess& reader, int32_t handle);
  ~PageBatches();
  PageBatches(const PageBatches&) = delete;
  PageBatches& operator=(const PageBatches&) = delete;

  enum class Got { Page, Waiting, End, Changed };
  // The next page wanted, with its grids, once laid out, waiting for it `wait` at most: Page,
  // or Waiting when it is not ready yet; End after the last one; Changed when the text is no
  // longer the one the index read (it shrank, or the file opened again is another), after which
  // nothing more is handed out. A fault of the reading or the layout is raised here.
  // The preparation, once let go of wherever (the sink may hold it until its page is written),
  // is freed by the worker that made it.
  Got Next(std::chrono::milliseconds wait, layout::Page& page, platform::RunGrids& grids,
           std::shared_ptr<const platform::PagePreparation>& prepared);
  // The page handed out last, drawn: let go of by the worker that laid it out, whose memory it
  // is in (freeing memory of another thread's costs the drawing thread dearly, and the workers
  // little).
  void Done(layout::Page&& page, platform::RunGrids&& grids);

  double Position() const { return position_.load(std::memory_order_relaxed); }
  int32_t PagesBegun() const { return begun_.load(std::memory_order_relaxed); }

 private:
  struct Laid {
    layout::Page page;
    platform::RunGrids grids;
    std::shared_ptr<const platform::PagePreparation> prepared;
  };
  // Preparations let go of, for the worker that made each to free.
  struct Spent {
    std::mutex mutex;
    std::vector<std::vector<std::unique_ptr<const platform::PagePreparation>>> of_worker;
    bool closed = false;  // the workers are gone: each is freed where it is let go of
  };
  struct Batch {
    std::vector<Laid> pages;
    bool done = false;
    size_t worker = 0;  // who lays it out
  };
  // The index thread, and a worker: each measures with fonts of its own.
  void Index(const std::stop_token& stop, const platform::DeviceFonts& fonts);
  void Work(const std::stop_token& stop, size_t worker, const platform::DeviceFonts& fonts,
            platform::PagePreparer* preparer);
  void Fail(std::exception_ptr fault, bool changed);
  std::string OwnFile() const;

  Order order_;
  FileAccess& reader_;
  int32_t handle_;
  std::mutex mutex_;
  std::condition_variable_any room_;  // for the workers: room for another batch, or failure
  std::condition_variable_any work_;  // for the workers: the index, or failure
  std::condition_variable ready_;     // for the drawing: the batch drawn next, the end, failure
  std::vector<layout::PageIndex::Start> starts_;
  double body_top_ = 0;
  bool indexed_ = false;                  // the index is whole
  int32_t next_batch_ = 0;                // the next a worker takes
  int32_t drawing_batch_ = 0;             // the batch pages are handed out of
  size_t handed_ = 0;                     // of its pages
  size_t handed_worker_ = 0;              // who laid out the page handed out last
  std::vector<std::vector<Laid>> spent_;  // drawn, for each worker to let go of
  std::shared_ptr<Spent> spent_preparations_ = std::make_shared<Spent>();
  std::map<int32_t, Batch> batches_;  // taken and not yet handed out whole
  bool failed_ = false, changed_text_ = false;
  std::exception_ptr fault_;
  std::atomic<double> position_{0};
  std::atomic<int32_t> begun_{0};
  std::vector<std::jthread> threads_;  // last: they use everything above
};
