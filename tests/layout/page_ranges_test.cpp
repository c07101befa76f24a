/*
 * Checks that a page list such as "1-3,7,10-" parses to exactly the pages it names, and that
 * malformed lists give no result.
 */
#include "layout/page_ranges.h"

#include <gtest/gtest.h>

#include <limits>

using layout::PageRanges;

TEST(PageRanges, PicksThePagesTheListNames) {
  const auto ranges = PageRanges::Parse("1-3,7,10-");
  ASSERT_TRUE(ranges);
  // "10-" has no upper end, so even the largest int32_t is contained.
  for (int32_t page : {1, 2, 3, 7, 10, 11, 1000, std::numeric_limits<int32_t>::max()})
    EXPECT_TRUE(ranges->Contains(page)) << page;
  for (int32_t page : {0, 4, 6, 8, 9}) EXPECT_FALSE(ranges->Contains(page)) << page;
  EXPECT_TRUE(PageRanges::Parse("5-5")->Contains(5));
}

TEST(PageRanges, RefusesWhatIsNoList) {
  // One bad part refuses the whole list: "1," does not fall back to page 1.
  for (const char* text : {"", ",", "1,", ",1", "0", "3-1", "-3", "1--2", "a", "1-b", " 1",
                           "1.5", "99999999999", "1-2-3", "+1"})
    EXPECT_FALSE(PageRanges::Parse(text)) << '"' << text << '"';
}
