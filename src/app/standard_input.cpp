/*
 * Copies standard input into an unnamed file in the private spool directory, which can then be
 * opened by a path made from its descriptor. The copy loop waits in short polls and asks between
 * them whether the run has ended. The object owns the descriptor, so the path from Name() works
 * only while the object lives.
 */
#include "app/standard_input.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

#include "platform/posix_files.h"
#include "platform/shell_quote.h"
#include "platform/system_error.h"

namespace {

constexpr size_t kBlockBytes = 256 * 1024;
// How long a read waits for input before the end signals are asked again.
constexpr int kWaitMilliseconds = 100;

}  // namespace

StandardInputCopy::~StandardInputCopy() {
  if (fd_ >= 0) close(fd_);
}

std::string StandardInputCopy::Name() const {
  // /proc/self is the process that opens the path, so the name means nothing to another one.
  return "/proc/self/fd/" + std::to_string(fd_);
}

StandardInputCopy::Outcome StandardInputCopy::Copy(const std::function<bool()>& ended,
                                                   const std::function<void(double)>& read_so_far,
                                                   std::string& cause) {
  const std::string dir = platform::PrivateSpoolDirectory();
  fd_ = platform::OpenUnnamedFile(dir);
  if (fd_ < 0) {
    cause = "cannot be copied into " + platform::QuotedName(dir) + ": " +
            platform::ErrnoText(errno) + ".";
    return Outcome::Failed;
  }
  std::vector<char> block(kBlockBytes);
  double bytes = 0;
  for (;;) {
    if (ended()) return Outcome::Ended;
    // A pipe that is slow to give its text never keeps an end signal waiting.
    pollfd input{STDIN_FILENO, POLLIN, 0};
    const int polled = poll(&input, 1, kWaitMilliseconds);
    // A timeout or an interrupted wait goes back to ended(), so it is asked about every 100 ms
    // while no input comes.
    if (polled == 0 || (polled < 0 && errno == EINTR)) continue;
    const ssize_t got = read(STDIN_FILENO, block.data(), block.size());
    // EAGAIN comes from a non-blocking input with nothing to give yet, which is not a failure.
    if (got < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    if (got < 0) {
      cause = platform::ErrnoText(errno);
      return Outcome::Failed;
    }
    // Zero bytes is the end of the input; an empty input gives an empty file and Copied.
    if (got == 0) return Outcome::Copied;
    if (!platform::WriteAll(fd_, std::string_view(block.data(), static_cast<size_t>(got)))) {
      cause = "cannot be copied into " + platform::QuotedName(dir) + ": " +
              platform::ErrnoText(errno) + ".";
      return Outcome::Failed;
    }
    // Counted after the write, so progress covers only bytes already in the file.
    bytes += static_cast<double>(got);
    read_so_far(bytes);
  }
}
