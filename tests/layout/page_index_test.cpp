// Pages laid out again from the page index, each on its own, equal the pages of one full layout
// of the same text.
#include "layout/page_index.h"

#include <gtest/gtest.h>

#include "support/case_name.h"
#include "support/layout_driver.h"

namespace {

struct IndexCase {
  const char* what;
  std::vector<Line> lines;
  int lines_per_page;
  bool wrap;
  HeaderSettings header;
  bool line_numbers = false;
  int columns = 1;
};
void PrintTo(const IndexCase& c, std::ostream* os) {
  *os << c.what;
}

// The lines from `first` on, as a reader positioned at that line's offset gives them.
layout::NextLine From(const std::vector<Line>& lines, size_t first) {
  auto at = std::make_shared<size_t>(first);
  return [&lines, at](layout::LineRead& read) {
    if (*at >= lines.size()) return false;
    read.text = lines[*at].text;
    read.end_marker = lines[*at].end_marker;
    read.more_follows = ++*at < lines.size();
    return true;
  };
}

layout::PageLayout MakeLayout(const PageSpec& spec, FixedMeasure& measure,
                              const HeaderSettings& header) {
  return layout::PageLayout(spec, measure,
                            [header](layout::PageCursor& page, int32_t number, int32_t& count) {
                              layout::LayOutPageHeader(page, header, number, count);
                            });
}

bool SamePage(const Page& a, const Page& b) {
  if (a.number != b.number || a.text != b.text || a.fonts != b.fonts ||
      a.runs.size() != b.runs.size())
    return false;
  for (size_t i = 0; i < a.runs.size(); ++i) {
    const layout::Run &x = a.runs[i], &y = b.runs[i];
    if (x.x != y.x || x.y != y.y || x.offset != y.offset || x.length != y.length ||
        x.font != y.font)
      return false;
  }
  return true;
}

std::vector<Line> Repeat(const std::string& text, int n) {
  return std::vector<Line>(static_cast<size_t>(n), Line{text});
}

// A header that names every fact, the page count among them.
HeaderSettings Telling() {
  layout::DocumentFacts facts;
  facts.file = "log.txt";
  facts.path = "/tmp/log.txt";
  facts.date = "24.05.25";
  facts.pages = 9;
  facts.pages_known = true;
  return {"{file} {path} {date} page {page} of {pages}", true, 15, facts};
}

std::vector<Line> Mixed() {
  std::vector<Line> lines = Numbered(7);
  lines.push_back({"a\fb\f\fc"});            // pages begun inside a line, an empty page
  lines.push_back({std::string(700, 'w')});  // wrapped over pages, cut otherwise
  lines.push_back({"\f"});
  for (const Line& l : Numbered(5)) lines.push_back(l);
  lines.push_back({"", true});  // the reader's end marker
  return lines;
}

class PageIndexTest : public ::testing::TestWithParam<IndexCase> {};

}  // namespace

TEST_P(PageIndexTest, EveryPageLaidOutAgainIsThePageOfTheFullLayout) {
  const IndexCase& c = GetParam();
  PageSpec spec = Paper(c.lines_per_page);
  spec.wrap = c.wrap;
  spec.wrap_width = 400;
  spec.line_numbers = c.line_numbers;
  spec.columns = c.columns;
  const Laid full = LayOut(spec, c.lines, c.header);

  // The index: a count-only layout, told each line's position (here: its number).
  FixedMeasure measure;
  layout::PageLayout counting = MakeLayout(spec, measure, c.header);
  counting.SetCountOnly(true);
  layout::PageIndex index;
  size_t next = 0;
  layout::NextLine lines = From(c.lines, 0);
  layout::FeedLines(
      counting,
      [&](layout::LineRead& read) {
        index.AfterLine(counting);  // the line before
        index.BeforeLine(static_cast<int64_t>(next++), counting);
        return lines(read);
      },
      [](Page&) { return true; });
  index.AfterLine(counting);
  EXPECT_FALSE(counting.TakeFinishedPage()) << "a count-only layout keeps pages";

  ASSERT_EQ(index.Pages(), static_cast<int32_t>(full.pages.size()));
  // Shown in any order: the last page first, then from the start.
  std::vector<int32_t> order{index.Pages()};
  for (int32_t n = 1; n <= index.Pages(); ++n) order.push_back(n);
  for (int32_t n : order) {
    FixedMeasure again_measure;
    layout::PageLayout fresh = MakeLayout(spec, again_measure, c.header);
    const auto page = layout::LayOutIndexedPage(
        fresh, index, n, From(c.lines, static_cast<size_t>(index.StartOf(n).offset)));
    ASSERT_TRUE(page) << "page " << n;
    EXPECT_TRUE(SamePage(*page, full.pages[static_cast<size_t>(n - 1)])) << "page " << n;
  }
  // A text that has lost its end gives no page from beyond it.
  if (c.lines.empty()) return;  // an empty text still has its one page
  FixedMeasure short_measure;
  layout::PageLayout fresh = MakeLayout(spec, short_measure, c.header);
  const std::vector<Line> none;
  EXPECT_FALSE(layout::LayOutIndexedPage(fresh, index, index.Pages(), From(none, 0)));
}

INSTANTIATE_TEST_SUITE_P(
    Texts, PageIndexTest,
    ::testing::Values(
        IndexCase{"page breaks", Numbered(25), 5, false, {}},
        IndexCase{"exactly full pages", Numbered(20), 5, false, {}},
        IndexCase{"header and numbers", Numbered(40), 6, false, {"Log", true, 15}},
        IndexCase{"numbers alone", Numbered(13), 4, false, {"", true, 11}},
        IndexCase{"form feeds, cut lines, end marker", Mixed(), 4, false, {"H", true, 11}},
        IndexCase{"cut lines of blanks, tabs and Windows-1252 bytes",
                  {{""}, {"\t"}, {"  "}, {"caf\xE9"}, {"\t\x80\tx"}, {""}, {"a\fb"}, {"\f"},
                   {"\xE9\f\t"}, {""}, {"\x1A"}},
                  3, false, {"H", true, 11}},
        IndexCase{"wrapped lines across pages", Mixed(), 4, true, {"H", true, 11}},
        IndexCase{"one long wrapped line", Repeat(std::string(3000, 'x'), 2), 3, true, {}},
        IndexCase{"empty text", {}, 5, false, {"H", true, 11}},
        IndexCase{"only form feeds", Repeat("\f\f", 3), 5, false, {}},
        IndexCase{"line numbers", Mixed(), 4, false, {}, true},
        IndexCase{"line numbers on wrapped lines", Mixed(), 4, true, {}, true},
        IndexCase{"columns", Numbered(40), 4, false, {"H", true, 11}, false, 3},
        IndexCase{"wrapped lines in columns", Mixed(), 3, true, {}, false, 2},
        IndexCase{"placeholders, line numbers and columns", Mixed(), 5, true, Telling(), true, 2},
        IndexCase{"all three, one long wrapped line", Repeat(std::string(3000, 'x'), 2), 5, true,
                  Telling(), true, 4}),
    CaseName());
