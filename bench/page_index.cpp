// The page view on a generated log of MB megabytes (LF lines of 20 to 120 characters), on real
// widgets (offscreen) at zoom 40 with header and page numbers: the time until the first page is
// drawn, the whole index, a zoom change and Fit page (each with its repaint), a jump to the last
// page, and the process's peak memory, beside the time `wc -l` takes to read the same file. One
// size per run, so that the peak memory is that size's: bench_page_index 100, bench_page_index
// 1000. --wrap wraps long lines. The index is made on as many threads as the program takes
// (FOLVANE_THREADS=1: one).
#include <sys/resource.h>

#include <QApplication>
#include <QRadioButton>
#include <QScrollBar>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>

#include "bench/bench_log.h"
#include "bench/bench_window.h"
#include "platform/thread_count.h"

namespace {

using Clock = BenchClock;

}  // namespace

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QApplication app(argc, argv);
  Session session;
  const BenchLog log = MakeBenchLog(argc, argv, 100);
  const bool wrap = log.wrap;
  const std::string& dir = log.dir;
  const std::string& text = log.text;

  const Clock::time_point wc_start = Clock::now();
  if (std::system(("wc -l " + text + " >/dev/null").c_str()) != 0) return 1;
  const double wc_ms = Ms(Clock::now() - wc_start);

  platform::RecordingPrinterDevice printer;
  MainWindow* window =
      OpenBenchWindow(session, dir, "log.txt", printer, "Folvane bench: harbour log");
  if (!window) return 1;
  MainWindow& form = *window;
  session.state.WrapLines = wrap;

  Clock::time_point first_drawn{};
  QObject::connect(form.pageView(), &PagePicture::Painted, [&] {
    if (first_drawn == Clock::time_point{} && !form.pageView()->Runs().empty())
      first_drawn = Clock::now();
  });
  const Clock::time_point start = Clock::now();
  PaginateToEnd(form);
  const Clock::time_point end = Clock::now();

  // The zoom change with the page painted at its new scale.
  const Clock::time_point zoom_start = Clock::now();
  form.zoomOptions[1]->click();
  form.pageView()->repaint();
  const double zoom_ms = Ms(Clock::now() - zoom_start);
  const Clock::time_point fit_start = Clock::now();
  form.fitOptions[0]->click();
  form.pageView()->repaint();
  const double fit_ms = Ms(Clock::now() - fit_start);

  const Clock::time_point jump_start = Clock::now();
  form.pageBar->setValue(form.pageBar->maximum());
  form.pageView()->repaint();
  const double jump_ms = Ms(Clock::now() - jump_start);

  struct rusage usage {};
  getrusage(RUSAGE_SELF, &usage);
  std::printf("file: %.0f MB, %s, pages: %d\n", std::filesystem::file_size(text) / 1e6,
              wrap ? "wrapped" : "cut at the edge", form.PageCount());
  std::printf("threads: %zu\n", platform::ThreadCount());
  std::printf("wc -l: %.1f ms\n", wc_ms);
  std::printf("first page drawn: %.1f ms\n",
              first_drawn == Clock::time_point{} ? -1.0 : Ms(first_drawn - start));
  std::printf("whole index: %.1f ms (%.2f x wc -l)\n", Ms(end - start), Ms(end - start) / wc_ms);
  std::printf("zoom change to 60: %.1f ms\n", zoom_ms);
  std::printf("fit page: %.1f ms\n", fit_ms);
  std::printf("jump to the last page: %.2f ms\n", jump_ms);
  std::printf("peak memory: %.1f MB\n", usage.ru_maxrss / 1024.0);

  CloseBenchWindow(session);
  std::filesystem::remove_all(dir);
  return 0;
}
