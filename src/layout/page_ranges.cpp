/*
 * Splits the text at commas, turns each part into an inclusive range and gives up at the first
 * part that is wrong, so a parsed result has at least one range. Contains scans the ranges in
 * turn; they may overlap or repeat.
 */
#include "layout/page_ranges.h"

#include <charconv>
#include <limits>

namespace layout {
namespace {

std::optional<int32_t> PageNumber(std::string_view text) {
  int32_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The number must fill the whole text. A minus sign passes the conversion, so in "1--3" the end
  // reads as -3 and fails the last test.
  if (text.empty() || error != std::errc() || end != text.data() + text.size() || value < 1)
    return std::nullopt;
  return value;
}

}  // namespace

std::optional<PageRanges> PageRanges::Parse(std::string_view text) {
  PageRanges result;
  if (text.empty()) return std::nullopt;
  // Running up to the size itself lets "3," reach its empty last part, which is refused.
  for (size_t start = 0; start <= text.size();) {
    size_t comma = text.find(',', start);
    if (comma == std::string_view::npos) comma = text.size();
    const std::string_view part = text.substr(start, comma - start);
    const size_t dash = part.find('-');
    std::optional<int32_t> first, last;
    if (dash == std::string_view::npos) {
      first = last = PageNumber(part);
    } else {
      first = PageNumber(part.substr(0, dash));
      last = dash + 1 == part.size() ? std::numeric_limits<int32_t>::max()
                                     : PageNumber(part.substr(dash + 1));
    }
    if (!first || !last || *last < *first) return std::nullopt;
    result.ranges_.push_back(Range{*first, *last});
    start = comma + 1;
  }
  return result;
}

bool PageRanges::Contains(int32_t page_number) const {
  for (const Range& range : ranges_)
    if (page_number >= range.first && page_number <= range.last) return true;
  return false;
}

}  // namespace layout
