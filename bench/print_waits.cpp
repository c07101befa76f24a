// Runs one whole print job from the window (the two-second grace period, the lines, the
// five-second window after the last line) on a short text, with the real clock and event loop,
// and prints the processor time the job used per second of wall time. The job's waits should
// be timers the event loop sleeps on, not a spin: goal under 0.05 CPU seconds per wall second.
//
//   bench_print_waits [lines]      (default 200)
#include <sys/resource.h>
#include <sys/time.h>

#include <QApplication>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "bench/bench_window.h"
#include "print/print_job.h"

namespace {

double CpuSeconds() {
  struct rusage usage {};
  getrusage(RUSAGE_SELF, &usage);
  auto seconds = [](const timeval& t) { return t.tv_sec + t.tv_usec / 1e6; };
  return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

double WallSeconds() {
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}

}  // namespace

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QApplication app(argc, argv);
  Session session;
  const int lines = argc > 1 ? std::atoi(argv[1]) : 200;

  char pattern[] = "/tmp/folvane-bench-XXXXXX";
  const std::string dir = mkdtemp(pattern);
  {
    std::ofstream out(dir + "/waits.txt", std::ios::binary);
    for (int i = 1; i <= lines; ++i) out << "Line " << i << " of the print job's text\r\n";
  }
  platform::RecordingPrinterDevice printer;
  MainWindow* window = OpenBenchWindow(session, dir, "waits.txt", printer);
  if (!window) return 1;
  MainWindow& form = *window;
  form.show();
  PaginateToEnd(form);

  const double wall_start = WallSeconds(), cpu_start = CpuSeconds();
  OnPrintClicked(session.PrintJob());
  // The job's waits are timers and its lines a worker: the event loop sleeps until one reports.
  while (session.state.RunningJob) QApplication::processEvents(QEventLoop::WaitForMoreEvents);
  const double wall = WallSeconds() - wall_start, cpu = CpuSeconds() - cpu_start;

  const bool printed = printer.Delivered().size() == 1;
  std::printf("lines: %d, pages printed: %zu\n", lines,
              printed ? printer.Delivered()[0].size() : size_t{0});
  std::printf("job: %.2f s wall, %.3f s CPU\n", wall, cpu);
  std::printf("CPU seconds per wall second: %.4f (goal < 0.05)\n", cpu / wall);

  CloseBenchWindow(session);
  std::filesystem::remove_all(dir);
  return printed ? 0 : 1;
}
