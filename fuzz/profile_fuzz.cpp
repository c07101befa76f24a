// The settings reader and writer over arbitrary file contents: no crash, no hang, and a key
// that was written reads back as written.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/profile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view content(reinterpret_cast<const char*>(data), size);
  // The first bytes pick the names asked for, so that they also match sections in the file.
  const size_t split = std::min<size_t>(size > 0 ? data[0] % 8 : 0, size > 1 ? size - 1 : 0);
  const std::string section(content.substr(std::min<size_t>(1, size), split));
  const std::string key(content.substr(std::min<size_t>(1 + split, size), 3));
  (void)platform::ProfileLookup(content, section, key, "default");
  (void)platform::ProfileLookup(content, "Setup", "Zoom", "45");

  const std::string updated = platform::ProfileUpdate(content, "Setup", "Zoom", "60.0");
  if (platform::ProfileLookup(updated, "Setup", "Zoom", "") != "60.0") __builtin_trap();
  // An update of a key leaves every other key of another section as it read before.
  if (platform::ProfileLookup(updated, "Font", "Name", "d") !=
      platform::ProfileLookup(content, "Font", "Name", "d"))
    __builtin_trap();
  return 0;
}
