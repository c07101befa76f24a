// Line numbers before the lines and the body in columns: numbers count every line end, a
// wrapped line's continuations have none, tab stops count from the text after the number; the
// columns fill one after the other below the header, lines wrap and are cut at their column's
// edge, and a form feed ends the page.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "layout/page_layout.h"
#include "support/case_name.h"
#include "support/layout_driver.h"

namespace {

using Columns = std::vector<std::vector<std::string>>;  // the lines of each column of a page
using Pages = std::vector<Columns>;

constexpr double kChar = 12 * 0.6;     // a character of the body font in the test measure
constexpr double kLeft = 2 * 28.346f;  // the left margin of Paper()

// The column a run stands in: the last that begins at or before it.
int ColumnOf(const PageSpec& spec, double x) {
  int column = 0;
  for (int k = 1; k < spec.Columns(); ++k)
    if (spec.ColumnLeft(k) <= x + 1e-6) column = k;
  return column;
}

// The body lines of every page, column by column, as "number|text" with line numbers (a number
// is a run in the body font left of where a line's text begins, which is 6 characters and a
// blank into the column for up to seven digits), else as the text.
Pages Shown(const std::vector<Page>& pages, const PageSpec& spec) {
  Pages shown;
  for (const Page& page : pages) {
    Columns columns(static_cast<size_t>(spec.Columns()));
    double last_y = -1;
    int last_column = -1;
    bool number_waits = false;  // the last line had a number and no text yet
    for (const layout::Run& run : page.runs) {
      if (page.RunFont(run) != kBody) continue;
      const int column = ColumnOf(spec, run.x);
      std::vector<std::string>& lines = columns[static_cast<size_t>(column)];
      const std::string text(page.RunText(run));
      const bool number = spec.line_numbers && run.x < spec.ColumnLeft(column) + 6 * kChar - 1e-6;
      if (number_waits && run.y == last_y && column == last_column && !number) {
        lines.back() += text;  // the text of a numbered line
      } else if (number) {
        lines.push_back(text + "|");
      } else {
        lines.push_back(spec.line_numbers ? "|" + text : text);
      }
      number_waits = number;
      last_y = run.y;
      last_column = column;
    }
    shown.push_back(columns);
  }
  return shown;
}

struct NumberCase {
  const char* what;
  std::vector<Line> lines;
  bool wrap;
  int lines_per_page;
  Pages pages;
};
void PrintTo(const NumberCase& c, std::ostream* os) {
  *os << c.what;
}

class LineNumbers : public ::testing::TestWithParam<NumberCase> {};

// Wrapping at 100 points: 13 characters fit a line, 6 beside a number column of 7.
PageSpec WithNumbers(int lines_per_page, bool wrap) {
  PageSpec spec = Paper(lines_per_page);
  spec.line_numbers = true;
  spec.wrap = wrap;
  spec.wrap_width = 100;
  return spec;
}

}  // namespace

TEST_P(LineNumbers, CountEveryLineEnd) {
  const NumberCase& c = GetParam();
  const PageSpec spec = WithNumbers(c.lines_per_page, c.wrap);
  const Laid run = LayOut(spec, c.lines);
  EXPECT_EQ(Shown(run.pages, spec), c.pages);
  // The same, the lines coming in pieces as the reader hands out long ones.
  for (size_t piece : {1, 3})
    EXPECT_EQ(Shown(LayOut(spec, c.lines, {}, {}, piece).pages, spec), c.pages);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, LineNumbers,
    ::testing::Values(
        NumberCase{"from one", {{"a"}, {"b"}, {"c"}}, false, 10, {{{"1|a", "2|b", "3|c"}}}},
        NumberCase{"an empty line has its number",
                   {{"a"}, {""}, {"c"}},
                   false,
                   10,
                   {{{"1|a", "2|", "3|c"}}}},
        NumberCase{"across pages", {{"a"}, {"b"}, {"c"}}, false, 2, {{{"1|a", "2|b"}}, {{"3|c"}}}},
        NumberCase{"continuations of a wrapped line have none",
                   {{"abcdefghijklmnop"}, {"short"}},
                   true,
                   10,
                   {{{"1|abcdef", "|ghijkl", "|mnop", "2|short"}}}},
        NumberCase{"a wrapped line across a page break",
                   {{"first"}, {"abcdefghijkl"}, {"last"}},
                   true,
                   2,
                   {{{"1|first", "2|abcdef"}}, {{"|ghijkl", "3|last"}}}},
        NumberCase{"the text after a form feed keeps its line's number",
                   {{"a"}, {"b\fc"}, {"d"}},
                   false,
                   10,
                   {{{"1|a", "2|b"}}, {{"2|c", "3|d"}}}},
        NumberCase{"a line of form feeds counts",
                   {{"a"}, {"\f"}, {"\f\f"}, {"d"}},
                   false,
                   10,
                   {{{"1|a"}}, {{}}, {{}}, {{"4|d"}}}},
        NumberCase{
            "a form feed at a line's start", {{"a"}, {"\fb"}}, false, 10, {{{"1|a"}}, {{"2|b"}}}},
        NumberCase{"tab stops count from the text after the number",
                   {{"a\tb"}, {"\tc"}},
                   false,
                   10,
                   {{{"1|a       b", "2|        c"}}}},
        NumberCase{
            "the reader's end marker is no line", {{"a"}, {"", true}}, false, 10, {{{"1|a"}}}}),
    CaseName());

// Six digits right-aligned, a blank, then the text; past 999,999 the column is a digit wider.
// Numbers are in the body font.
TEST(LineNumbers, RightAlignedInAColumnThatWidens) {
  const PageSpec spec = WithNumbers(10, false);
  FixedMeasure measure;
  layout::PageLayout laid(spec, measure, nullptr);
  laid.Resume({0, false, 999997}, spec.TopMargin());  // as the index resumes far into a text
  laid.AddLine("x", false, true);
  laid.AddLine("y", false, true);
  laid.AddLine("", false, false);
  laid.Finish();
  const std::optional<Page> page = laid.TakeFinishedPage();
  ASSERT_TRUE(page);
  struct Expected {
    std::string text;
    double x;
  };
  const Expected runs[] = {
      {"999998", kLeft},        {"x", kLeft + 7 * kChar}, {"999999", kLeft},
      {"y", kLeft + 7 * kChar}, {"1000000", kLeft},  // an empty line: its number alone
  };
  ASSERT_EQ(page->runs.size(), std::size(runs));
  for (size_t i = 0; i < page->runs.size(); ++i) {
    EXPECT_EQ(page->RunText(page->runs[i]), runs[i].text);
    EXPECT_NEAR(page->runs[i].x, runs[i].x, 1e-4) << runs[i].text;
    EXPECT_EQ(page->RunFont(page->runs[i]), kBody);
  }
  // Short numbers stand right-aligned to the same place.
  const Laid small = LayOut(spec, {{"a"}});
  EXPECT_NEAR(small.pages[0].runs[0].x, kLeft + 5 * kChar, 1e-4);
  EXPECT_NEAR(small.pages[0].runs[1].x, kLeft + 7 * kChar, 1e-4);
}

struct ColumnCase {
  const char* what;
  int columns, lines_per_page;
  bool header, wrap;
  std::vector<Line> lines;
  Pages pages;
};
void PrintTo(const ColumnCase& c, std::ostream* os) {
  *os << c.what;
}

class BodyColumns : public ::testing::TestWithParam<ColumnCase> {};

// A wrapped line of a column takes 100 points: the 576-point page less the left margin, in
// columns 1 cm apart, with a wrap width that leaves each 100.
PageSpec InColumns(int columns, int lines_per_page, bool wrap) {
  PageSpec spec = Paper(lines_per_page);
  spec.columns = columns;
  spec.wrap = wrap;
  spec.wrap_width = 100.0 * columns + (columns - 1) * static_cast<double>(kPointsPerCm);
  return spec;
}

TEST_P(BodyColumns, FillOneAfterTheOther) {
  const ColumnCase& c = GetParam();
  const PageSpec spec = InColumns(c.columns, c.lines_per_page, c.wrap);
  HeaderSettings header{c.header ? "Log" : "", c.header, 11};
  const Laid run = LayOut(spec, c.lines, header);
  EXPECT_EQ(Shown(run.pages, spec), c.pages);
  for (size_t p = 0; p < run.pages.size(); ++p) {
    const Page& page = run.pages[p];
    EXPECT_EQ(page.number, int(p) + 1);  // pages, not columns
    // Every column begins where the body of page 1 begins; each line at its column's left.
    std::vector<bool> begun(static_cast<size_t>(spec.Columns()));
    const double body_top = 28.346f + (c.header ? 2 * 12 : 0);
    for (const layout::Run& r : page.runs) {
      if (page.RunFont(r) != kBody) continue;
      const int column = ColumnOf(spec, r.x);
      EXPECT_NEAR(r.x, spec.ColumnLeft(column), 1e-4);
      if (!begun[static_cast<size_t>(column)]) {
        EXPECT_NEAR(r.y, body_top, 1e-4);
      }
      begun[static_cast<size_t>(column)] = true;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Texts, BodyColumns,
    ::testing::Values(
        ColumnCase{"one column",
                   1,
                   2,
                   false,
                   false,
                   Numbered(5),
                   {{{"L1", "L2"}}, {{"L3", "L4"}}, {{"L5"}}}},
        ColumnCase{"two columns",
                   2,
                   3,
                   false,
                   false,
                   Numbered(9),
                   {{{"L1", "L2", "L3"}, {"L4", "L5", "L6"}}, {{"L7", "L8", "L9"}, {}}}},
        ColumnCase{"three columns under the header block",
                   3,
                   5,
                   true,
                   false,
                   Numbered(8),
                   {{{"L1", "L2"}, {"L3", "L4"}, {"L5", "L6"}}, {{"L7", "L8"}, {}, {}}}},
        ColumnCase{"four columns",
                   4,
                   1,
                   false,
                   false,
                   Numbered(6),
                   {{{"L1"}, {"L2"}, {"L3"}, {"L4"}}, {{"L5"}, {"L6"}, {}, {}}}},
        ColumnCase{"a form feed ends the page, not the column",
                   4,
                   2,
                   false,
                   false,
                   {{"a"}, {"b"}, {"c\fd"}, {"e"}},
                   {{{"a", "b"}, {"c"}, {}, {}}, {{"d", "e"}, {}, {}, {}}}},
        ColumnCase{"wrapped at the column's edge",
                   2,
                   2,
                   false,
                   true,
                   {{std::string(13, 'a') + std::string(13, 'b') + "cc"}, {"next"}},
                   {{{std::string(13, 'a'), std::string(13, 'b')}, {"cc", "next"}}}},
        ColumnCase{"a wrapped line into the next column and page",
                   3,
                   1,
                   false,
                   true,
                   {{std::string(13, 'a') + std::string(13, 'b') + std::string(13, 'c') + "dd"}},
                   {{{std::string(13, 'a')}, {std::string(13, 'b')}, {std::string(13, 'c')}},
                    {{"dd"}, {}, {}}}},
        ColumnCase{"a column for each line when the header takes every slot",
                   2,
                   3,
                   true,
                   false,
                   Numbered(3),
                   {{{"L1"}, {"L2"}}, {{"L3"}, {}}}}),
    CaseName());

// The header block spans the page over the columns: the header at the left margin, the page
// number at the right edge, as with one column. Columns are of equal width, 1 cm apart, the last
// ending at the right margin; at the screen's zoom the gap scales with the margins.
TEST(BodyColumns, EqualWidthsOneCentimetreApart) {
  PageSpec spec = InColumns(3, 10, false);
  spec.margin_right_cm = 1;
  const double right = 576 - 28.346f;
  const double width = (right - kLeft - 2 * 28.346f) / 3;
  for (int k = 0; k < 3; ++k) {
    EXPECT_NEAR(spec.ColumnLeft(k), kLeft + k * (width + 28.346f), 1e-3) << k;
    EXPECT_NEAR(spec.ColumnRight(k), spec.ColumnLeft(k) + width, 1e-3) << k;
  }
  EXPECT_DOUBLE_EQ(spec.ColumnRight(2), spec.page_width - spec.RightMargin());
  EXPECT_NEAR(spec.ColumnWrapWidth(), 100, 1e-4);
  spec.columns = 9;  // at most four
  EXPECT_EQ(spec.Columns(), 4);
  spec.columns = 0;
  EXPECT_EQ(spec.Columns(), 1);
  EXPECT_DOUBLE_EQ(spec.ColumnLeft(0), spec.LeftMargin());
  EXPECT_DOUBLE_EQ(spec.ColumnRight(0), spec.page_width - spec.RightMargin());

  const PageSpec three = InColumns(3, 10, false);
  const Laid run = LayOut(three, Numbered(25), {"Harbour log", true, 15});
  const Page& p2 = run.pages.at(1);
  EXPECT_EQ(p2.RunText(p2.runs[0]), "Harbour log");
  EXPECT_NEAR(p2.runs[0].x, kLeft, 1e-4);
  EXPECT_EQ(p2.RunText(p2.runs[1]), "- 2 -");
  EXPECT_NEAR(p2.runs[1].x, 576 - 8 * 7.2, 1e-4);
}

// A cut line shows what fits before its column's edge; with line numbers, less by the number's
// column.
TEST(BodyColumns, LinesAreCutAtTheColumnsEdge) {
  FixedMeasure coarse;
  coarse.pixel = 1;  // a point: a line keeps what can reach 2 x its room + 16 characters
  const std::string line(5000, 'x');
  for (const bool numbers : {false, true}) {
    PageSpec spec = InColumns(2, 10, false);
    spec.line_numbers = numbers;
    const Laid run = LayOut(spec, {{line}, {line}}, {}, coarse);
    const Page& page = run.pages.at(0);
    const double text_left = spec.ColumnLeft(0) + (numbers ? 7 * kChar : 0);
    const size_t kept = static_cast<size_t>(2 * (spec.ColumnRight(0) - text_left) + 16);
    EXPECT_EQ(page.RunText(page.runs.back()).size(), kept) << numbers;
  }
}

// Line numbers and columns together: a line's number at the left of its own column.
TEST(BodyColumns, NumbersInEachColumn) {
  PageSpec spec = InColumns(2, 2, true);
  spec.line_numbers = true;
  const Laid run = LayOut(spec, {{"a"}, {"abcdefghij"}, {"b"}, {"c"}, {"d"}});
  EXPECT_EQ(Shown(run.pages, spec),
            (Pages{{{"1|a", "2|abcdef"}, {"|ghij", "3|b"}}, {{"4|c", "5|d"}, {}}}));
}
