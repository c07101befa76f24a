// Lays a generated text of 200,000 lines (CR LF, about 8 MB) out into page pictures with the
// real pagination on real widgets (offscreen), at zoom 40 with header and page numbers, and
// prints the time until the first page is drawn, the time of the whole run and the peak memory;
// then the same text through the reader and the layout alone, without widgets.
#include <sys/resource.h>

#include <QApplication>
#include <QScrollBar>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "app/settings.h"
#include "bench/bench_window.h"
#include "fileio/file_access.h"
#include "layout/layout_state.h"
#include "layout/page_layout.h"
#include "layout/page_rules.h"
#include "layout/paper_measure.h"

namespace {

using Clock = std::chrono::steady_clock;

double Ms(Clock::duration d) {
  return std::chrono::duration<double, std::milli>(d).count();
}

std::string MakeText(const std::string& dir, int lines) {
  const std::string name = dir + "/bench.txt";
  std::ofstream out(name, std::ios::binary);
  const char* words[] = {"harbour", "crane", "fender", "bollard", "gauge",
                         "hose",    "winch", "quay",   "berth",   "shift"};
  for (int i = 0; i < lines; ++i) {
    std::string line = std::to_string(i + 1);
    while (line.size() < 38) line += std::string(" ") + words[(i * 7 + line.size()) % 10];
    out << line << "\r\n";
  }
  return name;
}

// The reader and the layout as the pagination drives them, with the printer's measure and no
// page pictures; the number of pages laid out.
int LayOutAlone(Session& session, const std::string& name, platform::PrinterDevice& printer) {
  layout::DeviceMeasure measure(printer);
  layout::PaperMeasure paper;
  layout::PageLayout laid(
      layout::PaperPage(session.state, session.state.PrintableWidth), measure,
      [&session](layout::PageCursor& page, int32_t number, int32_t& lines) {
        layout::LayOutPageHeader(
            page, layout::CurrentHeader(session.state, session.settings, number), number, lines);
      },
      &paper);
  FileAccess reader;
  const int32_t handle = reader.Open(name, 1, 1, 2);
  std::string line;
  bool at_end = false;
  bool goes_on = false;
  int pages = 0;
  while (!reader.AtEnd(handle) && !at_end) {
    int32_t bytes = 0;
    reader.ReadLine(handle, line, bytes, true, &at_end, layout::kMaxLineBytes, &goes_on);
    laid.AddLine(line, at_end, !reader.AtEnd(handle), goes_on);
    while (laid.TakeFinishedPage()) ++pages;
  }
  laid.Finish();
  while (laid.TakeFinishedPage()) ++pages;
  reader.Close(-1);
  return pages;
}

}  // namespace

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QApplication app(argc, argv);
  Session session;
  const int lines = argc > 1 ? std::atoi(argv[1]) : 200000;

  char pattern[] = "/tmp/folvane-bench-XXXXXX";
  const std::string dir = mkdtemp(pattern);
  const std::string text = MakeText(dir, lines);
  platform::RecordingPrinterDevice printer;
  MainWindow* window =
      OpenBenchWindow(session, dir, "bench.txt", printer, "Folvane bench: maintenance log");
  if (!window) return 1;
  MainWindow& form = *window;

  Clock::time_point start;
  Clock::time_point first_drawn{};
  QObject::connect(form.pageView(), &PagePicture::Painted, [&] {
    if (first_drawn == Clock::time_point{} && !form.pageView()->Runs().empty())
      first_drawn = Clock::now();
  });
  start = Clock::now();
  PaginateToEnd(form);
  const Clock::time_point end = Clock::now();

  struct rusage usage {};
  getrusage(RUSAGE_SELF, &usage);
  std::printf("lines: %d, file: %.1f MB, pages: %d\n", lines,
              std::filesystem::file_size(text) / 1e6, form.pageBar->maximum() + 1);
  std::printf("first page drawn: %.1f ms\n",
              first_drawn == Clock::time_point{} ? -1.0 : Ms(first_drawn - start));
  std::printf("whole run: %.1f ms\n", Ms(end - start));
  std::printf("peak memory: %.1f MB\n", usage.ru_maxrss / 1024.0);

  const Clock::time_point alone_start = Clock::now();
  const int alone_pages = LayOutAlone(session, text, printer);
  const Clock::time_point alone_end = Clock::now();
  std::printf("layout alone (reader and layout, no widgets): %.1f ms, pages: %d\n",
              Ms(alone_end - alone_start), alone_pages);

  CloseBenchWindow(session);
  std::filesystem::remove_all(dir);
  return 0;
}
