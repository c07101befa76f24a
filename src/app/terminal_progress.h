#pragma once

#include <chrono>
#include <string>

// The progress of a batch run on a terminal: one line on standard error with the file, the
// pages laid out and a bar of the bytes read, redrawn at most ten times a second; the file's
// name quoted as every message quotes it. Silent when standard error is no terminal or the run
// is quiet.
class TerminalProgress {
 public:
  explicit TerminalProgress(bool quiet);
  ~TerminalProgress();

  void Update(const std::string& file, double done, double total, int pages);
  // While standard input is read: "stdin: reading, 12.5 MB".
  void Reading(const std::string& name, double bytes);
  // Takes the line away, so that a message or a summary stands alone.
  void Clear();

 private:
  bool enabled_;
  bool shown_ = false;
  std::chrono::steady_clock::time_point last_{};
};
