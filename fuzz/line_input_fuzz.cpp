// The line reader over arbitrary file contents: every call consumes bytes or reports the end, so
// no loop can hang; the lines joined are the file's bytes less its CR, LF and SUB bytes (after a
// UTF-8 mark; for a text with a UTF-16 mark, its characters in UTF-8 less those line ends, as a
// decoder of this target's own gives them); the position ends at the length. The first byte
// picks the read buffer's size, so that line ends fall on its edges.
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "fileio/file_access.h"
#include "platform/utf8_encode.h"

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

// What the lines of a file hold together: its bytes, or the characters of a UTF-16 text, less
// the line ends; a lone surrogate and a lone last byte are U+FFFD.
std::string Expected(const uint8_t* data, size_t size) {
  std::string expected;
  const bool le = size >= 2 && data[0] == 0xFF && data[1] == 0xFE;
  const bool be = size >= 2 && data[0] == 0xFE && data[1] == 0xFF;
  if (!le && !be) {
    size_t i = size >= 3 && data[0] == 0xEF && data[1] == 0xBB && data[2] == 0xBF ? 3 : 0;
    for (; i < size; ++i)
      if (data[i] != '\r' && data[i] != '\n' && data[i] != 0x1A)
        expected += static_cast<char>(data[i]);
    return expected;
  }
  auto unit = [&](size_t i) -> uint32_t {
    return le ? data[i] | (data[i + 1] << 8) : (data[i] << 8) | data[i + 1];
  };
  size_t i = 2;
  while (i + 1 < size) {
    uint32_t c = unit(i);
    i += 2;
    if (c == '\r' || c == '\n' || c == 0x1A) continue;
    if (c >= 0xD800 && c < 0xDC00 && i + 1 < size && unit(i) >= 0xDC00 && unit(i) < 0xE000) {
      c = 0x10000 + ((c - 0xD800) << 10) + (unit(i) - 0xDC00);
      i += 2;
    } else if (c >= 0xD800 && c < 0xE000) {
      c = 0xFFFD;
    }
    platform::AppendUtf8(expected, c);
  }
  if (i < size) platform::AppendUtf8(expected, 0xFFFD);
  return expected;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const size_t buffer = data[0] % 17;  // 0 is the default size
  ++data;
  --size;
  SetLineBufferSize(buffer);
  WriteFile(ScratchFile(), data, size);

  const std::string expected = Expected(data, size);

  FileAccess io;
  const int32_t h = io.Open(ScratchFile(), 1, 3, 2);
  unlink(ScratchFile().c_str());  // read on through the handle
  std::string joined, line;
  int32_t count = 0;
  bool at_end = false;
  double position = 0;
  for (size_t calls = 0;; ++calls) {
    if (calls > size + 1) __builtin_trap();  // more calls than bytes: one consumed nothing
    io.ReadLine(h, line, count, true, &at_end);
    const double now = io.Seek(h, 0, 3, true);
    if (now - position != count) __builtin_trap();
    position = now;
    if (at_end) {
      if (line != kEndOfFileMarker) __builtin_trap();
      break;
    }
    if (count == 0 || line.find_first_of("\r\n\x1A") != std::string::npos) __builtin_trap();
    joined += line;
  }
  if (joined != expected || position != static_cast<double>(size) || !io.AtEnd(h) ||
      io.Length(h, false) != static_cast<double>(size))
    __builtin_trap();
  io.Close();
  return 0;
}
