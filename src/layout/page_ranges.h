#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace layout {

// A choice of pages by their page numbers, as "1-3,7,10-" writes it: single pages, closed
// ranges and a range open to the end, separated by commas.
class PageRanges {
 public:
  // nullopt for a text that is no such list (empty parts, a 0, a range that runs backwards,
  // numbers beyond 32 bits).
  static std::optional<PageRanges> Parse(std::string_view text);

  bool Contains(int32_t page_number) const;

 private:
  struct Range {
    int32_t first, last;  // last is INT32_MAX for an open range
  };
  std::vector<Range> ranges_;
};

}  // namespace layout
