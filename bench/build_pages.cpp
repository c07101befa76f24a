// Lays a generated text of 200,000 lines (CR LF, about 8 MB) out into page pictures with the
// real pagination on real widgets (offscreen), at zoom 40 with header and page numbers, and
// prints the time until the first page is drawn, the time of the whole run and the peak memory.
#include <sys/resource.h>

#include <QApplication>
#include <QScrollBar>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "app/app_state.h"
#include "app/wiring.h"
#include "platform/app_dir.h"
#include "support/recording_printer_device.h"
#include "view/main_window.h"
#include "view/printer_settings.h"

namespace {

using Clock = std::chrono::steady_clock;

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

std::string MakeText(const std::string& dir, int lines) {
  const std::string name = dir + "/bench.txt";
  std::ofstream out(name, std::ios::binary);
  const char* words[] = {"harbour", "crane", "fender", "bollard", "gauge", "hose", "winch",
                         "quay", "berth", "shift"};
  for (int i = 0; i < lines; ++i) {
    std::string line = std::to_string(i + 1);
    while (line.size() < 38) line += std::string(" ") + words[(i * 7 + line.size()) % 10];
    out << line << "\r\n";
  }
  return name;
}

}  // namespace

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QApplication app(argc, argv);
  const int lines = argc > 1 ? std::atoi(argv[1]) : 200000;

  char pattern[] = "/tmp/folvane-bench-XXXXXX";
  const std::string dir = mkdtemp(pattern);
  const std::string text = MakeText(dir, lines);
  platform::SetProgramDirectoryOverride(dir + "/");

  platform::RecordingPrinterDevice printer;  // A4 less quarter-inch margins, 600 dpi
  printer.SetPrintableArea(559, 806);
  platform::SetPrinterOverride(&printer);

  App.AppDir = dir + "/";
  App.TextFilePath = dir + "/";
  App.TextFileName = "bench.txt";
  App.FontName = "Courier New";
  App.FontSize = 11;
  App.ZoomPercent = 40;
  App.MarginLeftRight = 2;
  App.MarginTopBottom = 1;
  App.Orientation = 1;
  App.TwipsPerPixelX = App.TwipsPerPixelY = 15;

  Form1& form = MainWindow();
  form.Load();
  App.HeaderText = "Folvane bench: maintenance log";
  App.ShowPageNumbers = true;
  if (!ApplyPrinterSettings(printer, App, form)) return 1;
  form.show();
  QApplication::processEvents();

  Clock::time_point start;
  Clock::time_point first_drawn{};
  QObject::connect(form.picView(0), &PagePicture::Painted, [&] {
    if (first_drawn == Clock::time_point{} && !form.picView(0)->Runs().empty())
      first_drawn = Clock::now();
  });
  start = Clock::now();
  form.BuildPages();
  const Clock::time_point end = Clock::now();

  struct rusage usage {};
  getrusage(RUSAGE_SELF, &usage);
  std::printf("lines: %d, file: %.1f MB, pages: %d\n", lines,
              std::filesystem::file_size(text) / 1e6, form.scbPag->maximum() + 1);
  std::printf("first page drawn: %.1f ms\n",
              first_drawn == Clock::time_point{} ? -1.0 : Ms(first_drawn - start));
  std::printf("whole run: %.1f ms\n", Ms(end - start));
  std::printf("peak memory: %.1f MB\n", usage.ru_maxrss / 1024.0);

  Form1::Destroy();
  platform::SetPrinterOverride(nullptr);
  std::filesystem::remove_all(dir);
  return 0;
}
