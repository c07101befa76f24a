/*
 * Rewrites a single terminal line in place: Update and Reading both draw over it and share one
 * time stamp, so switching between them is throttled too, until Clear erases it.
 */
#include "app/terminal_progress.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>

#include "platform/shell_quote.h"
#include "platform/translations.h"

namespace {

constexpr int kBarWidth = 30;
constexpr auto kRedrawEvery = std::chrono::milliseconds(100);

}  // namespace

TerminalProgress::TerminalProgress(bool quiet) : enabled_(!quiet && isatty(STDERR_FILENO)) {}

TerminalProgress::~TerminalProgress() {
  Clear();
}

void TerminalProgress::Update(const std::string& file, double done, double total, int pages) {
  if (!enabled_) return;
  const auto now = std::chrono::steady_clock::now();
  // The time counts only while a line stands, so the first call after Clear draws at once.
  if (shown_ && now - last_ < kRedrawEvery) return;
  last_ = now;
  shown_ = true;
  // A total of zero counts as finished instead of dividing by zero; the clamp keeps both bar
  // lengths from going negative.
  const double part = total > 0 ? std::clamp(done / total, 0.0, 1.0) : 1.0;
  // Rounded down: a part of 0.65 gives 19 filled cells and 11 dashes.
  const int filled = static_cast<int>(part * kBarWidth);
  std::string bar(static_cast<size_t>(filled), '#');
  bar.append(static_cast<size_t>(kBarWidth - filled), '-');
  // \033[K clears what a longer line before left.
  char percent[8];
  std::snprintf(percent, sizeof percent, "%3d", static_cast<int>(part * 100));
  const std::string line =
      platform::Fill(platform::Tr("terminal progress", "%1: page %2 [%3] %4%"),
                     {platform::QuotedName(file), std::to_string(pages), bar, percent});
  std::fprintf(stderr, "\r%s\033[K", line.c_str());
  std::fflush(stderr);
}

void TerminalProgress::Reading(const std::string& name, double bytes) {
  if (!enabled_) return;
  const auto now = std::chrono::steady_clock::now();
  if (shown_ && now - last_ < kRedrawEvery) return;
  last_ = now;
  shown_ = true;
  char megabytes[32];
  // A megabyte here is 1,000,000 bytes, not 1,048,576.
  std::snprintf(megabytes, sizeof megabytes, "%.1f", bytes / 1e6);
  const std::string line = platform::Fill(platform::Tr("terminal progress", "%1: reading, %2 MB"),
                                          {platform::QuotedName(name), megabytes});
  std::fprintf(stderr, "\r%s\033[K", line.c_str());
  std::fflush(stderr);
}

void TerminalProgress::Clear() {
  // Also keeps a disabled instance silent, as shown_ is set only past the enabled_ check.
  if (!shown_) return;
  std::fputs("\r\033[K", stderr);
  std::fflush(stderr);
  shown_ = false;
}
