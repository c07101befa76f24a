#include "layout/page_layout.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "layout/layout_state.h"
#include "layout/page_rules.h"
#include "platform/units.h"
#include "support/case_name.h"
#include "support/fixed_measure.h"
#include "support/layout_driver.h"

namespace {

struct BreakCase {
  const char* what;
  int lines_per_page;
  bool header, numbers;
  std::vector<Line> lines;
  std::vector<int> bodies;  // body lines on each page
};
void PrintTo(const BreakCase& c, std::ostream* os) {
  *os << c.what;
}

class PageBreaks : public ::testing::TestWithParam<BreakCase> {};

}  // namespace

TEST_P(PageBreaks, FallWhereThePageIsFull) {
  const BreakCase& c = GetParam();
  HeaderSettings header;
  header.text = c.header ? "Header" : "";
  header.page_numbers = c.numbers;
  const Laid run = LayOut(Paper(c.lines_per_page), c.lines, header);
  EXPECT_EQ(BodyLines(run.pages), Expected(c.bodies));
  for (size_t i = 0; i < run.pages.size(); ++i) EXPECT_EQ(run.pages[i].number, int(i) + 1);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, PageBreaks,
    ::testing::Values(
        BreakCase{"exactly two pages", 10, false, false, Numbered(20), {10, 10}},
        BreakCase{"one line more", 10, false, false, Numbered(21), {10, 10, 1}},
        BreakCase{"one page", 10, false, false, Numbered(10), {10}},
        BreakCase{"plain pages", 20, false, false, Numbered(45), {20, 20, 5}},
        BreakCase{"header takes three slots", 10, true, false, Numbered(15), {7, 7, 1}},
        BreakCase{"numbers take three slots", 5, false, true, Numbered(7), {2, 2, 2, 1}},
        BreakCase{
            "header and numbers take three together", 10, true, true, Numbered(20), {7, 7, 6}},
        BreakCase{"four slots under a header", 4, true, true, Numbered(3), {1, 1, 1}},
        BreakCase{"three slots under a header: a body line each",
                  3,
                  true,
                  false,
                  Numbered(5),
                  {1, 1, 1, 1, 1}},
        BreakCase{"two slots under numbers", 2, false, true, Numbered(3), {1, 1, 1}},
        BreakCase{"one slot", 1, false, false, Numbered(3), {1, 1, 1}},
        BreakCase{"no slot at all", 0, false, false, Numbered(2), {1, 1}}),
    CaseName());

TEST(PageLayout, EndMarkerBeginsTheFirstPageButNoLaterOne) {
  HeaderSettings numbers;
  numbers.page_numbers = true;
  // A text that is nothing but the end: page 1 with its header block and no body line.
  Laid run = LayOut(Paper(10), {{"", true}}, numbers);
  ASSERT_EQ(run.pages.size(), 1u);
  EXPECT_EQ(BodyLines(run.pages), Bodies{{}});
  ASSERT_EQ(run.pages[0].runs.size(), 1u);
  EXPECT_EQ(run.pages[0].RunText(run.pages[0].runs[0]), "- 1 -");

  // After a full page the end marker begins no page.
  std::vector<Line> lines = Numbered(10);
  lines.push_back({"", true});
  run = LayOut(Paper(10), lines);
  EXPECT_EQ(BodyLines(run.pages), Expected({10}));

  // A text line "$EOF" is a line like any other.
  run = LayOut(Paper(10), {{"a"}, {"$EOF"}, {"b"}});
  EXPECT_EQ(BodyLines(run.pages), (Bodies{{"a", "$EOF", "b"}}));

  // No line at all: the one page of an empty text, with its header block.
  run = LayOut(Paper(10), {}, numbers);
  ASSERT_EQ(run.pages.size(), 1u);
  EXPECT_EQ(run.pages[0].RunText(run.pages[0].runs.at(0)), "- 1 -");
}

TEST(PageLayout, BlankLinesTakeTheirSlotsWithoutRuns) {
  const Laid run = LayOut(Paper(2), {{"a"}, {""}, {""}, {"b"}});
  ASSERT_EQ(run.pages.size(), 2u);
  EXPECT_EQ(BodyLines(run.pages), (Bodies{{"a"}, {"b"}}));
  EXPECT_DOUBLE_EQ(run.pages[1].runs[0].y, 28.346f + 12);  // one blank slot above it
}

// Page 1: the header in its size and bold at the margins; later pages: 6 points plain. The
// number is Times New Roman in the body size, bold, ending one "XXX" before the right edge, on
// the header's line. The body begins two lines of the block's last font down on page 1 and at
// that height on every later page.
TEST(PageLayout, HeaderBlockFontsAndPlaces) {
  struct Case {
    const char* what;
    bool header, numbers;
    double block_line;  // the line height the block ends with
  };
  const Case cases[] = {{"header and numbers", true, true, 12},
                        {"header only", true, false, 15},
                        {"numbers only", false, true, 12},
                        {"neither", false, false, 0}};
  const double left = 2 * 28.346f, top = 28.346f;
  const FontSpec number_font{"Times New Roman", 12, true, false};
  auto number_x = [](const std::string& text) { return 576 - (text.size() + 3) * 7.2; };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    HeaderSettings header;
    header.text = c.header ? "Harbour log" : "";
    header.page_numbers = c.numbers;
    header.first_page_size = 15;
    const Laid run = LayOut(Paper(8), Numbered(20), header);
    ASSERT_GE(run.pages.size(), 3u);
    const double body_top = top + 2 * c.block_line;
    for (size_t p = 0; p < 3; ++p) {
      const Page& page = run.pages[p];
      const std::string number = "- " + std::to_string(p + 1) + " -";
      size_t i = 0;
      if (c.header) {
        const layout::Run& run_header = page.runs.at(i++);
        EXPECT_EQ(page.RunText(run_header), "Harbour log");
        EXPECT_EQ(page.RunFont(run_header),
                  (FontSpec{"Times New Roman", p == 0 ? 15.0f : 6.0f, p == 0, false}));
        EXPECT_NEAR(run_header.x, left, 1e-4);
        EXPECT_NEAR(run_header.y, top, 1e-4);
      }
      if (c.numbers) {
        const layout::Run& run_number = page.runs.at(i++);
        EXPECT_EQ(page.RunText(run_number), number);
        EXPECT_EQ(page.RunFont(run_number), number_font);
        EXPECT_NEAR(run_number.x, number_x(number), 1e-4);
        EXPECT_NEAR(run_number.y, top, 1e-4);
      }
      const layout::Run& first_body = page.runs.at(i);
      EXPECT_EQ(page.RunFont(first_body), kBody);
      EXPECT_NEAR(first_body.x, left, 1e-4);
      EXPECT_NEAR(first_body.y, body_top, 1e-4) << "page " << p + 1;
    }
  }
}

// A page is laid out in points at scale 1, whatever the zoom: the screen scales the page.
TEST(PageLayout, PagesAreInPointsWhateverTheZoom) {
  layout::LayoutState state;
  state.ZoomPercent = 45;
  state.MarginLeftRight = state.MarginRight = 2;
  state.MarginTopBottom = state.MarginBottom = 1;
  state.FontName = "Courier New";
  state.FontSize = 12;
  state.LinesPerPage = 10;
  const PageSpec paper = layout::PaperPage(state, 576);
  EXPECT_FLOAT_EQ(paper.LeftMargin(), 2 * kPointsPerCm);
  EXPECT_FLOAT_EQ(paper.TopMargin(), kPointsPerCm);
  EXPECT_EQ(paper.body, (FontSpec{"Courier New", 12, false, false}));
  EXPECT_EQ(paper.max_pages, 0);
}

// A header size the device cannot realise leaves the block as far as it got: no header, no
// slots taken, the body in its own font at the top margin.
TEST(PageLayout, ARefusedHeaderSizeLeavesTheBlockOut) {
  HeaderSettings header{"Log", false, 0.2f};
  const Laid run = LayOut(Paper(10), Numbered(12), header);
  ASSERT_EQ(run.pages.size(), 2u);
  const Page& p1 = run.pages[0];
  EXPECT_EQ(BodyLines(run.pages), Expected({10, 2}));
  EXPECT_EQ(p1.RunFont(p1.runs[0]), kBody);
  EXPECT_NEAR(p1.runs[0].y, 28.346f, 1e-4);
  // Later pages get their 6-point header; the body keeps page 1's top.
  const Page& p2 = run.pages[1];
  EXPECT_EQ(p2.RunText(p2.runs[0]), "Log");
  EXPECT_NEAR(p2.runs[1].y, 28.346f, 1e-4);
}

// What lies past the right edge cannot show: a long line is kept only as far as it can reach
// the edge (a glyph is a device pixel wide at the least), a run that begins past it not at all.
// A line longer than 64 KiB is cut there first, never inside a character.
TEST(PageLayout, LinesAreKeptOnlyAsFarAsTheyCanShow) {
  FixedMeasure coarse;
  coarse.pixel = 1;  // a point
  const double room = 576 - 2 * 28.346f;
  Laid run = LayOut(Paper(10), {{std::string(5000, 'x')}, {"short"}}, {}, coarse);
  const Bodies bodies = BodyLines(run.pages);
  EXPECT_EQ(bodies[0][0], std::string(static_cast<size_t>(2 * room + 16), 'x'));
  EXPECT_EQ(bodies[0][1], "short");

  // Characters, not bytes, and never half of one.
  run = LayOut(Paper(10), {{std::string(1000, 'x') + std::string(3000, '\xC3')}}, {}, coarse);
  const std::string kept = BodyLines(run.pages)[0][0];
  EXPECT_EQ(FixedMeasure::Characters(kept), static_cast<double>(size_t(2 * room + 16)));

  PageSpec narrow = Paper(10);
  narrow.page_width = 50;  // the left margin lies past the edge
  run = LayOut(narrow, {{"gone"}}, {}, coarse);
  EXPECT_TRUE(run.pages.at(0).runs.empty());

  FixedMeasure fine;
  fine.pixel = 1e-6;
  const std::string huge = std::string(layout::kMaxLineBytes - 1, 'y') + "\xC3\xA9" + "tail";
  run = LayOut(Paper(10), {{huge}}, {}, fine);
  EXPECT_EQ(BodyLines(run.pages)[0][0], std::string(layout::kMaxLineBytes - 1, 'y'));
}

// A line that is not UTF-8 is taken as Windows-1252 and laid out as UTF-8.
TEST(PageLayout, OldEightBitTextIsDecoded) {
  const Laid run = LayOut(Paper(10), {{"caf\xE9 \x80"}});
  EXPECT_EQ(BodyLines(run.pages)[0][0], "caf\xC3\xA9 \xE2\x82\xAC");
}

TEST(PageLayout, PageLimitRefusesTheLineThatWouldBeginAPageBeyondIt) {
  PageSpec spec = Paper(1);
  spec.max_pages = 3;
  Laid run = LayOut(spec, Numbered(4));
  EXPECT_TRUE(run.refused);
  EXPECT_EQ(BodyLines(run.pages), Expected({1, 1, 1}));

  run = LayOut(spec, Numbered(3));  // exactly at the limit
  EXPECT_FALSE(run.refused);
  EXPECT_EQ(run.pages.size(), 3u);
}

TEST(PageRules, LinesPerPageRoundsTiesToEven) {
  struct Case {
    double height, line;
    float top, bottom;
    int16_t expected;
  };
  const Case cases[] = {
      {792, 12, 1, 1, 61},                             // (792 - 56.692) / 12 = 61.28
      {60.5 * 12 + 2.0 * kPointsPerCm, 12, 1, 1, 60},  // exactly 60.5
      {61.5 * 12 + 2.0 * kPointsPerCm, 12, 1, 1, 62},  // exactly 61.5
      {792, 12, 0, 0, 66},
      {792, 12, 1, 3, 57},  // (792 - 4 cm) / 12 = 56.55: the bottom margin counts on its own
      {40, 12, 1, 1, -1},   // margins take the whole page
  };
  for (const Case& c : cases)
    EXPECT_EQ(layout::ComputeLinesPerPage(c.height, c.top, c.bottom, c.line), c.expected)
        << c.height;
}

TEST(PageRules, AbsurdValuesRaise) {
  try {
    layout::ComputeLinesPerPage(792, 1, 1, 0);
    FAIL() << "no error for a line height of 0";
  } catch (const AppError& e) {
    EXPECT_EQ(e.Number, 11);
  }
  try {
    layout::ComputeLinesPerPage(1e9, 0, 0, 1);
    FAIL() << "no error for a count beyond 16 bits";
  } catch (const AppError& e) {
    EXPECT_EQ(e.Number, kErrOverflow);
  }
}
