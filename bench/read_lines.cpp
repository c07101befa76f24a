// Reads a generated 100 MB text file with CR LF line ends the way the page builder does
// (ReadLine, AtEnd, the position and the length after every line) and times it next to `wc -l`
// on the same file. Goal: at most 5 times as long as wc -l.
//
//   bench_read_lines [megabytes]      (default 100; the file goes to $TMPDIR or /tmp)
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "fileio/file_access.h"
#include "platform/app_error.h"

namespace {

using Clock = std::chrono::steady_clock;

double SecondsSince(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

// Lines of 0 to 120 printable characters, like a program listing or a report.
void Generate(const std::string& name, int64_t bytes) {
  std::ofstream out(name, std::ios::binary);
  std::string line;
  uint64_t state = 12345;
  const auto next = [&state] { return (state = state * 6364136223846793005ULL + 1) >> 33; };
  for (int64_t written = 0; written < bytes; written += static_cast<int64_t>(line.size())) {
    line.assign(next() % 121, ' ');
    for (char& c : line) c = static_cast<char>(' ' + next() % 95);
    line += "\r\n";
    out.write(line.data(), static_cast<std::streamsize>(line.size()));
  }
}

struct Reading {
  double seconds = 0;
  int64_t lines = 0;
  double last_progress = 0;
};

Reading ReadLikeThePageBuilder(const std::string& name) {
  Reading r;
  const Clock::time_point start = Clock::now();
  FileAccess io;
  const int32_t h = io.Open(name, 1, 3, 2);
  std::string line;
  int32_t count = 0;
  bool at_end = false;
  while (!io.AtEnd(h)) {
    io.ReadLine(h, line, count, true, &at_end);
    if (at_end) break;
    ++r.lines;
    r.last_progress = io.Seek(h, 0, 3, true) * 100 / io.Length(h, true);
  }
  io.Close();
  r.seconds = SecondsSince(start);
  return r;
}

struct Counting {
  double seconds = 0;
  int64_t lines = -1;
};

Counting WcL(const std::string& name) {
  Counting c;
  const Clock::time_point start = Clock::now();
  FILE* wc = popen(("wc -l < '" + name + "'").c_str(), "r");
  if (!wc) return c;
  long long lines = -1;
  if (fscanf(wc, "%lld", &lines) != 1) lines = -1;
  pclose(wc);
  c.seconds = SecondsSince(start);
  c.lines = lines;
  return c;
}

}  // namespace

int main(int argc, char** argv) {
  const int64_t megabytes = argc > 1 ? std::max(1, atoi(argv[1])) : 100;
  const char* tmp = getenv("TMPDIR");
  std::string dir = std::string(tmp && *tmp ? tmp : "/tmp") + "/folvane-bench-XXXXXX";
  if (!mkdtemp(dir.data())) {
    perror("mkdtemp");
    return 1;
  }
  const std::string name = dir + "/text.txt";
  int status = 0;
  try {
    Generate(name, megabytes * 1000 * 1000);
    const double size_mb = static_cast<double>(std::filesystem::file_size(name)) / 1e6;
    // A first pass of each brings the file into the page cache; the best of three counts.
    Reading best_read;
    Counting best_wc;
    for (int run = 0; run < 4; ++run) {
      const Reading r = ReadLikeThePageBuilder(name);
      const Counting c = WcL(name);
      if (run == 1 || (run > 1 && r.seconds < best_read.seconds)) best_read = r;
      if (run == 1 || (run > 1 && c.seconds < best_wc.seconds)) best_wc = c;
    }
    printf("file:        %.1f MB, %lld lines (CR LF)\n", size_mb,
           static_cast<long long>(best_read.lines));
    printf("ReadLine:  %.3f s, %.0f MB/s (progress reached %.1f %%)\n", best_read.seconds,
           size_mb / best_read.seconds, best_read.last_progress);
    printf("wc -l:       %.3f s, %.0f MB/s (%lld lines)\n", best_wc.seconds,
           size_mb / best_wc.seconds, static_cast<long long>(best_wc.lines));
    const double ratio = best_read.seconds / best_wc.seconds;
    printf("ratio:       %.2f x wc -l (goal: at most 5)\n", ratio);
    if (best_wc.lines != best_read.lines) {
      printf("line counts differ\n");
      status = 1;
    }
  } catch (const AppError& e) {
    fprintf(stderr, "error %d: %s\n", e.Number, e.Description.c_str());
    status = 1;
  }
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
  return status;
}
