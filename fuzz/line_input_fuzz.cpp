// The line reader over arbitrary file contents: every call consumes bytes or reports the end, so
// no loop can hang; the lines joined are the file's bytes less its CR, LF and SUB bytes; the
// position ends at the length. The first byte picks the read buffer's size, so that line ends
// fall on its edges.
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "fileio/kernel_io.h"

namespace {

// A name of our own for the file; it exists only while an input is opened, as libFuzzer ends
// without running exit handlers.
const std::string& ScratchFile() {
  static const std::string name = [] {
    const char* dir = getenv("TMPDIR");
    std::string pattern = std::string(dir && *dir ? dir : "/tmp") + "/folvane-fuzz-XXXXXX";
    const int fd = mkstemp(pattern.data());
    if (fd < 0) __builtin_trap();
    close(fd);
    return pattern;
  }();
  return name;
}

void WriteFile(const std::string& name, const uint8_t* data, size_t size) {
  const int fd = open(name.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  if (fd < 0 || write(fd, data, size) != static_cast<ssize_t>(size)) __builtin_trap();
  close(fd);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const size_t buffer = data[0] % 17;  // 0 is the default size
  ++data;
  --size;
  SetLineBufferSize(buffer);
  WriteFile(ScratchFile(), data, size);

  std::string expected;
  for (size_t i = 0; i < size; ++i)
    if (data[i] != '\r' && data[i] != '\n' && data[i] != 0x1A)
      expected += static_cast<char>(data[i]);

  cKernelIO io;
  const int32_t h = io.Open_(ScratchFile(), 1, 3, 2);
  unlink(ScratchFile().c_str());  // read on through the handle
  std::string joined, line;
  int32_t count = 0;
  bool at_end = false;
  double position = 0;
  for (size_t calls = 0;; ++calls) {
    if (calls > size + 1) __builtin_trap();  // more calls than bytes: one consumed nothing
    io.Line_Input(h, line, count, true, &at_end);
    const double now = io.Seek_(h, 0, 3, true);
    if (now - position != count) __builtin_trap();
    position = now;
    if (at_end) {
      if (line != kEndOfFileMarker) __builtin_trap();
      break;
    }
    if (count == 0 || line.find_first_of("\r\n\x1A") != std::string::npos) __builtin_trap();
    joined += line;
  }
  if (joined != expected || position != static_cast<double>(size) || !io.EOF_(h) ||
      io.LOF_(h, false) != static_cast<double>(size))
    __builtin_trap();
  io.Close_();
  return 0;
}
