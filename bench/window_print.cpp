// The window's print of a long text on the real printer device, beside `folvane -o` of the same
// text in the same run: the job's time from the end of its grace period to its document in the
// queue, less the five seconds in which a cancel still throws it away. Runs against the CUPS
// scheduler CUPS_SERVER names (the tests' own, see scripts/lib/test_cups.sh); best of `runs`.
//
//   bench_window_print FOLVANE [lines] [runs]      (default 200000 lines, 3 runs)
#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "app/session.h"
#include "app/wiring.h"
#include "platform/app_dir.h"
#include "platform/printer_device.h"
#include "platform/qt_printer_device.h"
#include "print/print_job.h"
#include "view/main_window.h"
#include "view/printer_settings.h"

namespace {

constexpr double kGraceSeconds = 2, kLastChanceSeconds = 5;

double WallSeconds() {
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}

// Hears when the job has ended, whether it ran inside the click or after it.
class EndObserver : public PrintJobObserver {
 public:
  void PrintJobStarted() override { running = true; }
  void PrintJobEnded() override { running = false; }
  bool running = false;
};

double ExportSeconds(const std::string& folvane, const std::string& dir, const std::string& text) {
  const std::string pdf = dir + "/export.pdf";
  const double start = WallSeconds();
  const pid_t pid = fork();
  if (pid == 0) {
    execl(folvane.c_str(), folvane.c_str(), "-q", "-o", pdf.c_str(), "--settings",
          (dir + "/none.ini").c_str(), "--font=Liberation Mono", "--font-size=11",
          "--margins=2,1,2,1", "--portrait", text.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  const double seconds = WallSeconds() - start;
  return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? seconds : -1;
}

}  // namespace

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QApplication app(argc, argv);
  Session session;
  if (argc < 2 || !getenv("CUPS_SERVER")) {
    std::fprintf(stderr, "usage: CUPS_SERVER=SOCKET bench_window_print FOLVANE [lines] [runs]\n");
    return 2;
  }
  const std::string folvane = argv[1];
  const int lines = argc > 2 ? std::atoi(argv[2]) : 200000;
  const int runs = argc > 3 ? std::atoi(argv[3]) : 3;

  char pattern[] = "/tmp/folvane-bench-XXXXXX";
  const std::string dir = mkdtemp(pattern);
  const std::string text = dir + "/log.txt";
  std::ofstream(dir + "/none.ini").put('\n');
  {
    std::ofstream out(text, std::ios::binary);
    for (int i = 1; i <= lines; ++i)
      out << "2026-12-24 04:" << (i / 60) % 60 << ":" << i % 60 << " harbour crane " << i % 17
          << " moved container " << i << " to berth " << i % 9 << "\n";
  }
  platform::SetProgramDirectoryOverride(dir + "/");
  session.state.AppDir = dir + "/";
  session.state.TextFilePath = dir + "/";
  session.state.TextFileName = "log.txt";
  session.state.FontName = "Liberation Mono";
  session.state.FontSize = 11;
  session.state.ZoomPercent = 40;
  session.state.MarginLeftRight = session.state.MarginRight = 2;
  session.state.MarginTopBottom = session.state.MarginBottom = 1;
  session.state.Orientation = 1;
  session.state.TwipsPerPixelX = session.state.TwipsPerPixelY = 15;
  session.printers.SetPdfOutputBase(text);
  MainWindow& form = session.Window();
  form.Load();
  auto* device = dynamic_cast<platform::QtPrinterDevice*>(&session.printers.Device());
  if (!device || device->IsPdfWriter() || !ApplyPrinterSettings(*device, session.state, form)) {
    std::fprintf(stderr, "no printer queue to print on\n");
    return 1;
  }
  form.show();
  form.BuildPages();
  // The pagination has found every page before the job: only the job is timed.
  while (session.state.ProgressLine) QApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);

  double best_window = 1e9, best_export = 1e9;
  int last_job = device->LastJobId();
  for (int run = 0; run < runs; ++run) {
    EndObserver observer;
    PrintJobContext job = session.PrintJob();
    job.observer = &observer;
    const double start = WallSeconds();
    double lines_done = 0;
    WindowPrintJob* running = OnPrintClicked(job);
    QObject::connect(running, &WindowPrintJob::LinesDone, [&] { lines_done = WallSeconds(); });
    while (observer.running) QApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    const double end = WallSeconds();
    const double window = end - start - kGraceSeconds - kLastChanceSeconds;
    std::printf("lines %.2f s, to the queue %.2f s\n", lines_done - start - kGraceSeconds,
                end - lines_done - kLastChanceSeconds);
    std::printf("pages printed: %d\n", form.PageCount());
    if (device->LastJobId() == last_job) {
      std::fprintf(stderr, "the window's job reached no queue\n");
      return 1;
    }
    last_job = device->LastJobId();
    // The scheduler's filters work on the job once it is queued: the next measure waits until
    // the backend has kept it, so that neither one shares the processor with them.
    const std::string kept =
        std::string(getenv("FOLVANE_TEST_CUPS_OUTPUT") ? getenv("FOLVANE_TEST_CUPS_OUTPUT") : "") +
        "/job-" + std::to_string(last_job);
    for (int i = 0; i < 600 && !std::filesystem::exists(kept); ++i) usleep(100000);
    usleep(500000);
    const double exported = ExportSeconds(folvane, dir, text);
    if (exported < 0) {
      std::fprintf(stderr, "folvane -o failed\n");
      return 1;
    }
    std::printf("run %d: window print %.2f s, folvane -o %.2f s\n", run + 1, window, exported);
    best_window = std::min(best_window, window);
    best_export = std::min(best_export, exported);
  }
  std::printf("lines: %d, window pages: %d\n", lines, form.PageCount());
  std::printf("best of %d: window print %.2f s, folvane -o %.2f s, ratio %.2f (goal <= 1.2)\n",
              runs, best_window, best_export, best_window / best_export);
  session.EndWindow();
  std::filesystem::remove_all(dir);
  return 0;
}
