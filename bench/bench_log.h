#pragma once

// The log the page benches read: lines of 20 to 120 characters of a harbour's sensors, from a
// fixed seed, so that every run and every machine times the same text.
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>

using BenchClock = std::chrono::steady_clock;

inline double Ms(BenchClock::duration d) {
  return std::chrono::duration<double, std::milli>(d).count();
}

// Writes about `megabytes` MB (10^6 bytes) of log lines to `name`.
inline void MakeLog(const std::string& name, double megabytes) {
  std::FILE* out = std::fopen(name.c_str(), "wb");
  std::mt19937 random(42);
  const char* levels[] = {"INFO", "WARN", "DEBUG", "ERROR"};
  const char* words[] = {"harbour", "crane", "fender", "bollard", "gauge", "hose",   "winch",
                         "quay",    "berth", "shift",  "pump",    "valve", "sensor", "tide"};
  std::string line;
  const auto target = static_cast<long long>(megabytes * 1e6);
  for (long long written = 0, n = 0; written < target; ++n) {
    const size_t length = 20 + random() % 101;  // 20 to 120 characters
    line = "2026-12-22 10:" + std::to_string(10 + n % 50) + " " + levels[random() % 4];
    while (line.size() < length) line += std::string(" ") + words[random() % 14];
    line.resize(length);
    line += '\n';
    std::fwrite(line.data(), 1, line.size(), out);
    written += static_cast<long long>(line.size());
  }
  std::fclose(out);
}

// A bench's log: its arguments (MB, default `megabytes`, and --wrap), the log made in a new
// directory of TMPDIR (else /tmp).
struct BenchLog {
  double megabytes = 0;
  bool wrap = false;
  std::string dir, text;
};
inline BenchLog MakeBenchLog(int argc, char** argv, double megabytes) {
  BenchLog log;
  log.megabytes = megabytes;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--wrap") == 0)
      log.wrap = true;
    else
      log.megabytes = std::atof(argv[i]);
  }
  const char* tmp = std::getenv("TMPDIR");
  std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/folvane-bench-XXXXXX";
  log.dir = mkdtemp(pattern.data());
  log.text = log.dir + "/log.txt";
  MakeLog(log.text, log.megabytes);
  return log;
}
