#include "layout/page_index_build.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

#include "layout/page_fill.h"
#include "platform/thread_count.h"

namespace layout {
namespace {

// A part of the text, and what each pass finds of it.
struct Chunk {
  int64_t begin = 0;
  int64_t end = 0;  // of the last part: the text's end, wherever it is then
  bool last = false;
  int64_t lines = 0;  // line ends in it
  // Its slots and form feeds as they fill pages: the slots before its first form feed, and the
  // pages after that feed, counted from it (every one a later page).
  int64_t slots_before_feed = 0;
  bool feed = false;
  FillState after_feed;
  // Where the pages stand at its start.
  FillState start;
  int64_t lines_before = 0;
};

// The starts a part holds, and the pages finished at its end.
struct Found {
  std::vector<PageIndex::Start> starts;
  double body_top = 0;
  int32_t finished = 0;
};

// What one thread works with.
struct Worker {
  std::shared_ptr<PageLayout> layout;
  std::unique_ptr<LineSource> source;
};

// Threads on workers[first_worker] and after, kept for the whole build, that run the tasks of
// one pass after another: each pass's tasks [0, count) in any order, the calling thread hearing
// of each task done and free to wait for one. A fault in a task stops the others and is raised
// by Finish.
class Crew {
 public:
  using Task = std::function<void(size_t task, Worker& worker, const std::function<bool()>& halted)>;

  Crew(std::vector<Worker>& workers, size_t first_worker, const std::stop_token& stop)
      : stop_(stop), wake_(stop, [this] {
          // A stop request wakes a waiting builder at once.
          const std::lock_guard<std::mutex> lock(mutex_);
          changed_.notify_all();
        }) {
    for (size_t w = first_worker; w < workers.size(); ++w)
      threads_.emplace_back([this, &worker = workers[w]] { Work(worker); });
  }
  ~Crew() {
    {
      // A build that ends early (a fault on this thread) stops the pass under way.
      failed_ = true;
      std::unique_lock<std::mutex> lock(mutex_);
      changed_.wait(lock, [this] { return busy_ == 0; });
      quit_ = true;
    }
    start_.notify_all();
    for (std::thread& thread : threads_) thread.join();
  }
  Crew(const Crew&) = delete;
  Crew& operator=(const Crew&) = delete;

  // Begins a pass; the one before is finished.
  void Start(size_t count, Task task) {
    {
      std::unique_lock<std::mutex> lock(mutex_);
      changed_.wait(lock, [this] { return busy_ == 0; });
      count_ = count;
      task_ = std::move(task);
      next_.store(0, std::memory_order_relaxed);
      done_.assign(count, false);
      finished_ = 0;
      over_.store(count == 0 || threads_.empty(), std::memory_order_release);
      ++pass_;
    }
    start_.notify_all();
  }
  // Waits until task `n` is done: false when the pass was stopped or failed first.
  bool Wait(size_t n) {
    std::unique_lock<std::mutex> lock(mutex_);
    changed_.wait(lock, [&] { return done_[n] || Halted(); });
    return done_[n] && !Halted();
  }
  // Whether every task is done, or the pass stopped or failed; without waiting.
  bool Over() const { return over_.load(std::memory_order_acquire) || Halted(); }
  // Waits for every task of the pass, and every thread out of it; raises the first fault. False
  // when stopped.
  bool Finish() {
    {
      std::unique_lock<std::mutex> lock(mutex_);
      changed_.wait(lock, [this] { return busy_ == 0 && (finished_ == count_ || Halted()); });
      if (fault_) std::rethrow_exception(fault_);
    }
    return !stop_.stop_requested();
  }

 private:
  bool Halted() const { return failed_.load(std::memory_order_relaxed) || stop_.stop_requested(); }
  void Work(Worker& worker) {
    const std::function<bool()> halted = [this] { return Halted(); };
    uint64_t seen = 0;
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
      start_.wait(lock, [&] { return quit_ || pass_ != seen; });
      if (quit_) return;
      seen = pass_;
      ++busy_;
      const size_t count = count_;
      lock.unlock();
      for (size_t n = next_.fetch_add(1); n < count && !Halted(); n = next_.fetch_add(1)) {
        try {
          task_(n, worker, halted);
        } catch (...) {
          const std::lock_guard<std::mutex> failed(mutex_);
          if (!fault_) fault_ = std::current_exception();
          failed_ = true;
          changed_.notify_all();
          break;
        }
        const std::lock_guard<std::mutex> done(mutex_);
        done_[n] = true;
        if (++finished_ == count) over_.store(true, std::memory_order_release);
        changed_.notify_all();
      }
      lock.lock();
      --busy_;
      changed_.notify_all();
    }
  }

  std::mutex mutex_;
  std::condition_variable start_, changed_;
  uint64_t pass_ = 0;  // under the lock, as the rest of a pass's state but next_ and over_
  size_t count_ = 0;
  Task task_;
  std::vector<bool> done_;
  std::atomic<size_t> next_{0};
  size_t finished_ = 0;
  size_t busy_ = 0;  // threads inside a pass
  bool quit_ = false;
  std::atomic<bool> over_{true};
  std::atomic<bool> failed_{false};
  std::exception_ptr fault_;
  std::stop_token stop_;
  std::stop_callback<std::function<void()>> wake_;
  std::vector<std::thread> threads_;  // last: they start once the rest is made
};

// Reads the lines of [begin, end) of the text (to its end for the last part) into `layout`,
// each told to `index` when there is one. False when halted.
bool ReadChunk(const Chunk& chunk, Worker& worker, PageIndex* index,
               const std::function<bool()>& halted) {
  LineSource& source = *worker.source;
  PageLayout& layout = *worker.layout;
  source.Seek(chunk.begin);
  LineRead read;
  for (;;) {
    const int64_t at = source.Position();
    // A text that ended early (it shrank since it was cut) ends every part there.
    if ((!chunk.last && at >= chunk.end) || source.AtEnd()) break;
    if (halted()) return false;
    if (index) index->BeforeLine(at, layout);
    source.Read(read);
    layout.AddLine(read.text, read.end_marker, read.more_follows, read.goes_on);
    if (index) index->AfterLine(layout);
    if (read.end_marker) break;  // the reader's own end report; a text line "$EOF" is no end
  }
  return true;
}

// The index made in one pass, line after line.
bool BuildInOnePass(const IndexJob& job, Worker& worker, PageIndex& index, int32_t& finished,
                    const std::stop_token& stop) {
  PageLayout* const layout = worker.layout.get();
  layout->SetCountOnly(true);
  LineSource* const source = worker.source.get();
  source->Seek(0);  // from the text's start, wherever a look at it left the reader
  try {
    LineRead read;
    while (!source->AtEnd()) {
      if (job.before_step) job.before_step(index.Pages());
      if (stop.stop_requested()) return false;
      index.BeforeLine(source->Position(), *layout);
      source->Read(read);
      layout->AddLine(read.text, read.end_marker, read.more_follows, read.goes_on);
      index.AfterLine(*layout);
      finished = layout->PagesFinished();
      if (job.progress) job.progress(index, finished, source->Position(), source->Length());
      if (read.end_marker) break;
    }
    if (stop.stop_requested()) return false;
    // The end of the text begins a page only for a text without lines.
    index.BeforeLine(source->Position(), *layout);
    layout->Finish();
    index.AfterLine(*layout);
    finished = layout->PagesFinished();
    return true;
  } catch (...) {
    // The pages found before the fault can be looked at.
    try {
      layout->Finish();
      index.AfterLine(*layout);
      finished = layout->PagesFinished();
    } catch (...) {
    }
    throw;
  }
}

}  // namespace

bool BuildPageIndex(const IndexJob& job, PageIndex& index, int32_t& finished,
                    const std::stop_token& stop) {
  index.Clear();
  finished = 0;
  const size_t threads = job.threads > 0 ? job.threads : platform::ThreadCount();
  const int64_t chunk_bytes =
      std::max<int64_t>(1, job.chunk_bytes > 0 ? job.chunk_bytes : kIndexChunkBytes);
  std::vector<Worker> workers(threads);
  workers[0].layout = job.make_layout();
  workers[0].source = job.open_source();
  if (threads < 2) return BuildInOnePass(job, workers[0], index, finished, stop);
  LineSource& first_source = *workers[0].source;
  const int64_t length = first_source.Length();
  // The first part is small, so that the first page is found at once.
  const int64_t first_bytes =
      std::max<int64_t>(1, job.first_bytes > 0 ? job.first_bytes : chunk_bytes / 16);
  PageLayout& first_layout = *workers[0].layout;
  const PageSpec& page = first_layout.Spec();
  if (length <= first_bytes + chunk_bytes || page.max_pages > 0 || !first_source.CutsAtLineFeeds())
    return BuildInOnePass(job, workers[0], index, finished, stop);
  std::vector<Chunk> chunks(1);
  chunks[0].end = first_source.AfterLineFeed(first_bytes, first_bytes + chunk_bytes);
  if (chunks[0].end < 0) return BuildInOnePass(job, workers[0], index, finished, stop);

  first_layout.SetCountOnly(true);
  const PageLayout::HeaderSlots headers = first_layout.CountedHeaderSlots();
  const PageFill rule(page.lines_per_page, page.Columns());

  // The starts within part n, from the state at its start; kept apart from the part, whose
  // counts other threads may be finding meanwhile.
  std::vector<Found> found(1);
  const auto find_starts = [&](size_t n, const FillState& start, int64_t lines_before,
                               Worker& worker, const std::function<bool()>& halted,
                               Found& out) {
    const Chunk& chunk = chunks[n];
    PageLayout& layout = *worker.layout;
    layout.ResumeCounting(start, lines_before, headers);
    PageIndex part;
    if (n > 0) part.ContinueAfter(start.pages_begun);
    if (!ReadChunk(chunk, worker, &part, halted)) return;
    if (chunk.last) {
      part.BeforeLine(worker.source->Position(), layout);
      layout.Finish();
      part.AfterLine(layout);
    }
    out.starts = part.Starts();
    out.body_top = part.BodyTop();
    out.finished = layout.PagesFinished();
  };
  // Each part's pages join the index in order, as soon as they are found.
  const auto join = [&](size_t n, Found& part) {
    if (job.before_step) job.before_step(index.Pages());
    index.Append(part.starts, part.body_top);
    part.starts = {};
    finished = part.finished;
    if (job.progress)
      job.progress(index, finished, chunks[n].last ? length : chunks[n].end, length);
  };
  const auto halted_here = [&] { return stop.stop_requested(); };

  // Part 0 on this thread before any other starts: its pages show at once, and where it ends the
  // pages stand as part 1 begins.
  find_starts(0, FillState{}, 0, workers[0], halted_here, found[0]);
  if (stop.stop_requested()) return false;
  join(0, found[0]);
  FillState state = first_layout.Fill();
  int64_t lines = first_layout.LinesEnded();

  for (size_t w = 1; w < threads; ++w) {
    workers[w].source = job.open_source();
    workers[w].layout = job.make_layout();
    workers[w].layout->SetCountOnly(true);
  }
  // The other parts: each ends after the first line feed past its nominal end; one without a
  // line feed before the next nominal end joins the next part.
  std::vector<int64_t> nominal;
  for (int64_t at = chunks[0].end + chunk_bytes; at < length; at += chunk_bytes)
    nominal.push_back(at);
  std::vector<int64_t> cuts(nominal.size(), -1);
  // The passes run on the other threads: this one hands out their results in order.
  Crew crew(workers, 1, stop);
  crew.Start(nominal.size(), [&](size_t n, Worker& worker, const std::function<bool()>&) {
    const int64_t to = n + 1 < nominal.size() ? nominal[n + 1] : length;
    cuts[n] = worker.source->AfterLineFeed(nominal[n], to);
  });
  if (!crew.Finish()) return false;
  chunks.emplace_back().begin = chunks[0].end;
  for (const int64_t cut : cuts) {
    if (cut < 0 || cut >= length) continue;
    chunks.back().end = cut;
    chunks.emplace_back().begin = cut;
  }
  chunks.back().end = length;
  chunks.back().last = true;
  const size_t count = chunks.size();
  chunks[1].lines_before = lines;

  // The width of wrapped lines' numbers grows past 999,999: each part's slots need the line ends
  // before it. Only counted where they are needed.
  if (page.wrap && page.line_numbers) {
    crew.Start(count - 2, [&](size_t task, Worker& worker, const std::function<bool()>& halted) {
                  Chunk& chunk = chunks[task + 1];
                  LineSource& source = *worker.source;
                  source.Seek(chunk.begin);
                  LineRead read;
                  int64_t ended = 0;
                  while (source.Position() < chunk.end && !source.AtEnd() && !halted()) {
                    source.Read(read);
                    if (read.end_marker) break;
                    if (!read.goes_on) ++ended;
                  }
                  chunk.lines = ended;
    });
    if (!crew.Finish()) return false;
    for (size_t n = 2; n < count; ++n)
      chunks[n].lines_before = chunks[n - 1].lines_before + chunks[n - 1].lines;
  }

  // The slots of every chunk between the first and the last, counted from a page after the
  // first, on the other threads, from the text's end back. This thread goes on meanwhile from the
  // first chunk into the ones after it, in order, as each one's end gives the next one's start:
  // their pages join at once instead of after every chunk is counted, and the counting passes
  // over the chunks it has joined.
  found.resize(count);
  size_t joined = 0;                   // the chunks after the first that this thread has joined
  std::atomic<size_t> joined_seen{0};  // the same, for the counting threads
  {
    crew.Start(count - 2, [&](size_t task, Worker& worker, const std::function<bool()>& halted) {
                  const size_t n = count - 2 - task;
                  if (n <= joined_seen.load(std::memory_order_acquire)) return;
                  Chunk& chunk = chunks[n];
                  PageLayout& layout = *worker.layout;
                  CountedPages later(headers.first, headers.later, true);
                  FillState before;
                  before.pages_begun = 2;
                  layout.ResumeCounting(before, chunk.lines_before, headers);
                  layout.WatchSlots([&](bool form_feed) {
                    if (!chunk.feed && !form_feed) {
                      ++chunk.slots_before_feed;
                    } else if (!chunk.feed) {
                      chunk.feed = true;
                    } else if (form_feed) {
                      rule.FormFeed(chunk.after_feed, later);
                    } else {
                      rule.AddSlots(chunk.after_feed, 1, true, later);
                    }
                  });
                  const bool read = ReadChunk(chunk, worker, nullptr, halted);
                  layout.WatchSlots(nullptr);
                  if (read) chunk.lines = layout.LinesEnded() - chunk.lines_before;
    });
    while (1 + joined < count && !crew.Over()) {
      const size_t n = 1 + joined;
      find_starts(n, state, lines, workers[0], halted_here, found[n]);
      if (stop.stop_requested()) break;
      join(n, found[n]);
      state = first_layout.Fill();
      lines = first_layout.LinesEnded();
      joined_seen.store(++joined, std::memory_order_release);
    }
    if (!crew.Finish()) return false;
  }
  if (1 + joined == count) return true;  // this thread reached the text's end

  // The state at each part's start, part after part, by the fill rule.
  CountedPages counted(headers.first, headers.later);
  for (size_t n = 1 + joined; n < count; ++n) {
    chunks[n].start = state;
    chunks[n].lines_before = lines;
    if (chunks[n].last) break;
    rule.AddSlots(state, chunks[n].slots_before_feed, true, counted);
    if (chunks[n].feed) {
      rule.FormFeed(state, counted);
      if (chunks[n].after_feed.pages_begun > 0) {
        const int32_t before = state.pages_begun;
        state = chunks[n].after_feed;
        state.pages_begun += before;
      }
    }
    lines += chunks[n].lines;
  }

  const size_t first = 1 + joined;
  crew.Start(count - first, [&](size_t task, Worker& worker, const std::function<bool()>& halted) {
    const size_t n = first + task;
    find_starts(n, chunks[n].start, chunks[n].lines_before, worker, halted, found[n]);
  });
  for (size_t n = first; n < count; ++n) {
    if (!crew.Wait(n - first)) break;
    join(n, found[n]);
  }
  return crew.Finish();
}

}  // namespace layout
