#pragma once

#include <cstdint>

namespace platform {

// A cluster of a line as the layout counts its columns: a base character with the marks,
// joiners and selectors that go with it, which stands at one place. A line's clusters come in
// its logical order; `length` counts UTF-16 code units of the line's text.
struct TextCluster {
  uint32_t length = 0;
  int32_t columns = 0;
};

}  // namespace platform
