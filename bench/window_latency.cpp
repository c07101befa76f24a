// How promptly the window's event loop answers while it paginates a generated log of MB
// megabytes (LF lines of 20 to 120 characters, as bench_page_index makes it; 1000 by default):
// a precise timer of 5 ms runs in the window's event loop from the start of the pagination to its
// end, and each of its events is late by the time past its due moment. Prints the pagination's
// time, the events counted and their lateness at the median, the 99th percentile and the worst.
// bench_window_latency 1000 [--wrap]
#include <QApplication>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "bench/bench_log.h"
#include "bench/bench_window.h"

namespace {

using Clock = BenchClock;

constexpr int kTickMs = 5;

double Percentile(std::vector<double> values, double fraction) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  const auto at = static_cast<size_t>(fraction * static_cast<double>(values.size() - 1));
  return values[at];
}

}  // namespace

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QApplication app(argc, argv);
  Session session;
  const BenchLog log = MakeBenchLog(argc, argv, 1000);
  const bool wrap = log.wrap;
  const std::string& dir = log.dir;
  const std::string& text = log.text;

  platform::RecordingPrinterDevice printer;
  MainWindow* window =
      OpenBenchWindow(session, dir, "log.txt", printer, "Folvane bench: harbour log");
  if (!window) return 1;
  MainWindow& form = *window;
  session.state.WrapLines = wrap;

  std::vector<double> late_ms;
  Clock::time_point start{}, end{}, due{};
  QTimer tick;
  tick.setTimerType(Qt::PreciseTimer);
  tick.setInterval(kTickMs);
  QObject::connect(&tick, &QTimer::timeout, [&] {
    const Clock::time_point now = Clock::now();
    late_ms.push_back(std::max(0.0, Ms(now - due)));
    due = now + std::chrono::milliseconds(kTickMs);
    // The pagination has ended once it has no progress line any more.
    if (!session.state.ProgressLine) {
      end = now;
      tick.stop();
      QCoreApplication::quit();
    }
  });
  QTimer::singleShot(0, [&] {
    start = Clock::now();
    due = start + std::chrono::milliseconds(kTickMs);
    tick.start();
    form.BuildPages();
  });
  app.exec();

  std::printf("file: %.0f MB, %s, pages: %d\n", std::filesystem::file_size(text) / 1e6,
              wrap ? "wrapped" : "cut at the edge", form.PageCount());
  std::printf("pagination: %.1f ms\n", Ms(end - start));
  std::printf("timer events: %zu every %d ms\n", late_ms.size(), kTickMs);
  std::printf("lateness: median %.2f ms, 99th percentile %.2f ms, worst %.2f ms\n",
              Percentile(late_ms, 0.5), Percentile(late_ms, 0.99), Percentile(late_ms, 1.0));

  CloseBenchWindow(session);
  std::filesystem::remove_all(dir);
  return 0;
}
