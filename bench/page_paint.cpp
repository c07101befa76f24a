// The page picture's paint on real widgets (offscreen): a full page of 80-column text (Courier New
// 11 on A4 less quarter-inch margins, header and page numbers), shown at 100 per cent, painted
// again and again; the median and the slowest of the paints, and of a page turn (the page laid
// out from the index and painted once). bench_page_paint [PAINTS]
#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QRadioButton>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/bench_window.h"

namespace {

using Clock = std::chrono::steady_clock;

double Ms(Clock::duration d) {
  return std::chrono::duration<double, std::milli>(d).count();
}

// Two pages of lines of exactly 80 characters.
std::string MakeText(const std::string& dir) {
  const std::string name = dir + "/page.txt";
  std::ofstream out(name, std::ios::binary);
  const char* words[] = {"harbour", "crane", "fender", "bollard", "gauge",
                         "hose",    "winch", "quay",   "berth",   "shift"};
  for (int i = 0; i < 200; ++i) {
    std::string line = std::to_string(i + 1);
    while (line.size() < 80) line += std::string(" ") + words[(i * 7 + line.size()) % 10];
    line.resize(80);
    out << line << "\n";
  }
  return name;
}

}  // namespace

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QApplication app(argc, argv);
  Session session;
  const int paints = argc > 1 ? std::max(1, std::atoi(argv[1])) : 200;

  char pattern[] = "/tmp/folvane-bench-XXXXXX";
  const std::string dir = mkdtemp(pattern);
  MakeText(dir);
  platform::RecordingPrinterDevice printer;
  MainWindow* window =
      OpenBenchWindow(session, dir, "page.txt", printer, "Folvane bench: a full page");
  if (!window) return 1;
  MainWindow& form = *window;
  PaginateToEnd(form);
  form.zoomOptions[3]->click();  // 100 per cent
  PagePicture* picture = form.pageView();
  QImage target(picture->size() * picture->devicePixelRatioF(),
                QImage::Format_ARGB32_Premultiplied);
  target.setDevicePixelRatio(picture->devicePixelRatioF());

  // A page laid out from the index, its glyphs placed and painted once, as a page turn does it.
  std::vector<double> turns;
  for (int i = 0; i < 20; ++i) {
    const Clock::time_point start = Clock::now();
    form.ShowIndexedPage(1 + i % 2);
    picture->render(&target);
    turns.push_back(Ms(Clock::now() - start));
  }
  std::sort(turns.begin(), turns.end());
  form.ShowIndexedPage(1);
  picture->render(&target);

  std::vector<double> times;
  for (int i = 0; i < paints; ++i) {
    const Clock::time_point start = Clock::now();
    picture->render(&target);
    times.push_back(Ms(Clock::now() - start));
  }
  std::sort(times.begin(), times.end());
  std::printf("page: %d x %d pixels, %zu runs, zoom %.1f%%\n", picture->width(), picture->height(),
              picture->Runs().size(), static_cast<double>(session.state.ZoomPercent));
  std::printf("paint: median %.2f ms, slowest %.2f ms (%d paints)\n", times[times.size() / 2],
              times.back(), paints);
  std::printf("page turn (laid out from the index and painted): median %.2f ms, slowest %.2f ms\n",
              turns[turns.size() / 2], turns.back());

  CloseBenchWindow(session);
  std::filesystem::remove_all(dir);
  return 0;
}
