#pragma once

#include <cstddef>
#include <string_view>

namespace platform {

// How many of the first max_bytes of a UTF-8 text a cut keeps without ending inside a
// character: a character whose bytes go on past the cut is left out with it. A text cut in the
// middle of a character would no longer be valid UTF-8 and would show as Windows-1252.
inline size_t Utf8CutLength(std::string_view text, size_t max_bytes) {
  if (text.size() <= max_bytes) return text.size();
  size_t n = max_bytes;
  for (int back = 0; back < 3 && n > 0 && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80;
       ++back)
    --n;
  return n;
}

}  // namespace platform
