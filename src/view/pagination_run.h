#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <stop_token>
#include <string>
#include <thread>
#include <vector>

#include "layout/page_index.h"
#include "layout/page_spec.h"
#include "platform/device_fonts.h"

// What a pagination is to index: the text file (its full name), the paper's page, the fonts to
// measure with (the worker's own), and the header block of the first and of every later page.
struct PaginationOrder {
  std::string file;
  layout::PageSpec spec;
  std::unique_ptr<platform::DeviceFonts> fonts;
  layout::HeaderSettings first_header;
  layout::HeaderSettings later_header;
  // Tests: called on the worker before each line with the pages begun so far (before each part
  // of a text indexed in parts).
  std::function<void(int32_t pages, const std::stop_token& stop)> before_line;
  // The threads the index is made on (0: every core the program may run on) and the size of the
  // parts a large text is cut into (0: the index's own); tests set them.
  size_t threads = 0;
  int64_t chunk_bytes = 0;
};

// What a pagination has found since its last report.
struct PaginationReport {
  std::vector<layout::PageIndex::Start> starts;  // pages begun since the last report
  double body_top = 0;                           // the first page's, once it has begun
  int32_t finished = 0;  // pages laid out whole so far (the last one begun may go on)
  float percent = 0;     // of the file read
  bool ended = false;    // the pagination has ended: the whole text, or up to a fault
  std::string fault;     // the fault that ended it early, as the user is told
};

// The page index of a text file made on a thread of its own (a large text on every core, each
// thread through a handle of its own on the file), with the layout the print job lays pages out
// with. It starts at once; `reported` is called on that thread when a report waits to be taken
// (at the first page, then at most every 20 ms, and at the end), never again until it has been
// taken. A stop request is seen at every line; the destructor stops the run and waits for its
// thread.
class PaginationRun {
 public:
  PaginationRun(PaginationOrder order, std::function<void()> reported);
  ~PaginationRun();
  PaginationRun(const PaginationRun&) = delete;
  PaginationRun& operator=(const PaginationRun&) = delete;

  // What waits to be reported, which is then no longer waiting.
  PaginationReport Take();
  // Waits until the run has ended.
  void Wait();
  // The thread that lays the pages out.
  std::thread::id Worker() const { return thread_.get_id(); }

 private:
  void Run(const std::stop_token& stop);
  // Adds what `index` has found to the waiting report and calls `reported` when nothing waited.
  void Publish(const layout::PageIndex& index, int32_t finished, float percent, bool ended,
               const std::string& fault = {});

  PaginationOrder order_;
  std::function<void()> reported_;
  std::mutex mutex_;
  PaginationReport waiting_;
  bool report_waits_ = false;
  int32_t published_ = 0;  // pages of the index already in a report
  std::jthread thread_;    // last, so that it starts once everything above is made
};
