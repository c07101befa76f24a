// Plain text as the usual text printers take it: tab stops, form feeds, long lines wrapped.
#include <gtest/gtest.h>

#include <QString>
#include <random>
#include <string>
#include <vector>

#include "layout/line_breaks.h"
#include "layout/page_rules.h"
#include "layout/text_columns.h"
#include "support/case_name.h"
#include "support/layout_driver.h"

namespace {

struct TabCase {
  const char* what;
  std::string line;
  int tab_size;
  std::string expanded;
};
void PrintTo(const TabCase& c, std::ostream* os) {
  *os << c.what;
}

class TabStops : public ::testing::TestWithParam<TabCase> {};

// Wrapping on a page whose lines take 100 points: 13 characters of 7.2 points fit, 14 do not.
PageSpec Wrapping(int lines_per_page) {
  PageSpec spec = Paper(lines_per_page);
  spec.wrap = true;
  spec.wrap_width = 100;
  return spec;
}

std::vector<std::string> Pieces(const std::string& line, double width = 100) {
  FixedMeasure measure;
  std::vector<std::string> pieces;
  size_t at = 0;
  for (size_t length : layout::WrapLine(line, width, kBody, measure)) {
    pieces.push_back(line.substr(at, length));
    at += length;
  }
  EXPECT_EQ(at, line.size()) << "the pieces hold the whole line";
  return pieces;
}

}  // namespace

TEST_P(TabStops, GoToTheNextStop) {
  const TabCase& c = GetParam();
  std::string line = c.line;
  layout::ExpandTabs(line, c.tab_size);
  EXPECT_EQ(line, c.expanded);
}

INSTANTIATE_TEST_SUITE_P(
    Lines, TabStops,
    ::testing::Values(
        TabCase{"one tab", "a\tb", 8, "a       b"},
        TabCase{"a full column group still gets a gap", "12345678\t16", 8, "12345678        16"},
        TabCase{"a tab alone", "\t", 8, std::string(8, ' ')},
        TabCase{"tabs after tabs", "\t\tx", 8, std::string(16, ' ') + "x"},
        TabCase{"stops every four", "ab\tc\td", 4, "ab  c   d"},
        TabCase{"four full columns", "abcd\te", 4, "abcd    e"},
        TabCase{"wide characters take two columns", "\xE6\x97\xA5\xE6\x9C\xAC\tx", 8,
                "\xE6\x97\xA5\xE6\x9C\xAC    x"},
        TabCase{"a combining mark takes none", "e\xCC\x81\tx", 8, "e\xCC\x81       x"},
        TabCase{"a fullwidth letter takes two", "\xEF\xBC\xA1\tx", 4, "\xEF\xBC\xA1  x"},
        TabCase{"no tab, nothing changes", "plain text", 8, "plain text"}),
    CaseName());

TEST(TabStops, CharacterColumns) {
  EXPECT_EQ(layout::CharacterColumns(U'a'), 1);
  EXPECT_EQ(layout::CharacterColumns(U'\u00E9'), 1);
  EXPECT_EQ(layout::CharacterColumns(U'\u0301'), 0);  // combining acute
  EXPECT_EQ(layout::CharacterColumns(U'\u200D'), 0);  // zero-width joiner
  EXPECT_EQ(layout::CharacterColumns(U'\u65E5'), 2);  // CJK
  EXPECT_EQ(layout::CharacterColumns(U'\uAC00'), 2);  // Hangul
  EXPECT_EQ(layout::CharacterColumns(U'\U0001F600'), 2);
  EXPECT_EQ(layout::CharacterColumns(U'\u0416'), 1);  // Cyrillic
}

// The clusters of a UTF-8 line are those of its text: graphemes as Qt finds them, with their
// columns, whether every character stands alone or some join (marks, joiners, selectors, jamo,
// flags, emoji modifiers, Indic and Thai clusters, controls). Lines of every kind, then lines
// mixed at random from the characters of all of them.
TEST(TabStops, ClustersOfUtf8AreTheTextsGraphemes) {
  const auto of_text = [](const std::string& utf8) {
    return layout::TextClusters(
        QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size())));
  };
  const auto same = [](const std::vector<platform::TextCluster>& a,
                       const std::vector<platform::TextCluster>& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
      if (a[i].length != b[i].length || a[i].columns != b[i].columns) return false;
    return true;
  };
  const std::vector<std::string> lines = {
      "",
      "plain ASCII line",
      "d\u00E9j\u00E0 vu \u1ED9",
      "e\u0301 combining",
      "\u03B8\u03AC\u03BB\u03B1\u03C3\u03C3\u03B1",
      "\u043C\u0438\u0440 \u0439\u0306",
      "\u0633\u0644\u0627\u0645 \u0645\u064E\u0631",
      "\u05E2\u05D5\u05DC\u05DD \u05E9\u05C1",
      "\u6F22\u5B57 \u6771\u4EAC",
      "\uD55C\uAD6D\uC5B4",
      "\u1100\u1161\u11A8 jamo",
      "\uAC00\u11A8 syllable and final",
      "\u0928\u092E\u0938\u094D\u0924\u0947",
      "\u0E01\u0E33 \u0E19\u0E49\u0E33",
      "\U0001F44D\U0001F3FD",
      "\U0001F1E9\U0001F1EA",
      "\U0001F468\u200D\U0001F469",
      "\u2764\uFE0F",
      "1\uFE0F\u20E3",
      "\U0001D400\U0001D41B",
      "\uFF76\uFF9E",
      "a\u00ADb",
      "\u0600\u0661",
      "\U0001F3F4\U000E0067\U000E0062\U000E007F",
      "tab\tand\rreturn",
      "\u0085next",
  };
  for (const std::string& line : lines)
    EXPECT_TRUE(same(layout::TextClusters(line), of_text(line))) << line;
  EXPECT_EQ(layout::TextClusters(std::string("e\u0301")).size(), 1u);
  EXPECT_EQ(layout::TextClusters(std::string("\U0001D400")).front().length, 2u);

  std::vector<std::string> characters;
  for (const std::string& line : lines)
    for (size_t at = 0; at < line.size();) {
      size_t length = 1;
      layout::CodePointAt(line, at, &length);
      characters.push_back(line.substr(at, length));
      at += length;
    }
  std::mt19937 random(28);
  for (int round = 0; round < 2000; ++round) {
    std::string line;
    for (int n = 0; n < 12; ++n) line += characters[random() % characters.size()];
    ASSERT_TRUE(same(layout::TextClusters(line), of_text(line))) << line;
  }
}

// The layout expands tabs before it measures or lays out, at the page's stop distance.
TEST(TabStops, ExpandedInTheLayout) {
  PageSpec spec = Paper(10);
  spec.tab_size = 4;
  EXPECT_EQ(BodyLines(LayOut(spec, {{"a\tb"}}).pages), (Bodies{{"a   b"}}));
}

struct FeedCase {
  const char* what;
  int lines_per_page;
  std::vector<Line> lines;
  Bodies pages;
};
void PrintTo(const FeedCase& c, std::ostream* os) {
  *os << c.what;
}

class FormFeeds : public ::testing::TestWithParam<FeedCase> {};

TEST_P(FormFeeds, EndThePage) {
  const FeedCase& c = GetParam();
  EXPECT_EQ(BodyLines(LayOut(Paper(c.lines_per_page), c.lines).pages), c.pages);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, FormFeeds,
    ::testing::Values(
        FeedCase{"at a line's start", 10, {{"a"}, {"\fb"}, {"c"}}, {{"a"}, {"b", "c"}}},
        FeedCase{"in the middle of a line", 10, {{"a\fb"}}, {{"a"}, {"b"}}},
        FeedCase{"on a line of its own", 10, {{"a"}, {"\f"}, {"b"}}, {{"a"}, {"b"}}},
        FeedCase{"doubled: an empty page", 10, {{"a"}, {"\f\f"}, {"b"}}, {{"a"}, {}, {"b"}}},
        FeedCase{"on lines one after the other", 10, {{"a\f"}, {"\f"}, {"b"}}, {{"a"}, {}, {"b"}}},
        FeedCase{"at the start of the text: an empty first page", 10, {{"\fa"}}, {{}, {"a"}}},
        FeedCase{"at the very end: no empty page after it", 10, {{"a"}, {"b\f"}}, {{"a", "b"}}},
        FeedCase{
            "after a full page: no empty page", 2, {{"a"}, {"b"}, {"\fc"}}, {{"a", "b"}, {"c"}}},
        FeedCase{"blank lines around it keep their slots",
                 10,
                 {{""}, {"\f"}, {""}, {"x"}},
                 {{}, {"x"}}}),
    CaseName());

// A page begun by a form feed gets its header block like any other; the form feed never shows.
TEST(FormFeeds, PagesTheyBeginHaveTheirHeaders) {
  HeaderSettings header{"Log", true, 11};
  const Laid run = LayOut(Paper(10), {{"a\fb"}}, header);
  ASSERT_EQ(run.pages.size(), 2u);
  const Page& second = run.pages[1];
  EXPECT_EQ(second.RunText(second.runs.at(0)), "Log");
  EXPECT_EQ(second.RunText(second.runs.at(1)), "- 2 -");
  for (const Page& page : run.pages) EXPECT_EQ(page.text.find('\f'), std::string::npos);
}

TEST(Wrapping, BreaksAfterTheLastBlankThatFitsElseInsideTheWord) {
  EXPECT_EQ(Pieces("aaaa bbbb cccc dddd"), (std::vector<std::string>{"aaaa bbbb ", "cccc dddd"}));
  EXPECT_EQ(Pieces("abcdefghijklmnopqrstuvwxyz"),
            (std::vector<std::string>{"abcdefghijklm", "nopqrstuvwxyz"}));
  // Blanks right after a piece that fits hang at its end, unseen.
  EXPECT_EQ(Pieces(std::string(13, 'a') + "   bbb"),
            (std::vector<std::string>{std::string(13, 'a') + "   ", "bbb"}));
  // Leading blanks alone are no place to break.
  EXPECT_EQ(Pieces("  " + std::string(20, 'x')),
            (std::vector<std::string>{"  " + std::string(11, 'x'), std::string(9, 'x')}));
  EXPECT_EQ(Pieces("short"), (std::vector<std::string>{"short"}));
  EXPECT_EQ(Pieces(""), (std::vector<std::string>{""}));
  // A character wider than the line still gets a piece of its own.
  EXPECT_EQ(Pieces("abc", 3), (std::vector<std::string>{"a", "b", "c"}));
}

// A letter and its combining accent are one grapheme: a break never falls between them.
TEST(Wrapping, NeverInsideACharacterOrAGrapheme) {
  std::string accented;
  for (int i = 0; i < 10; ++i) accented += "e\xCC\x81";  // two code points a grapheme
  const std::vector<std::string> pieces = Pieces(accented);
  ASSERT_EQ(pieces.size(), 2u);
  EXPECT_EQ(pieces[0], accented.substr(0, 6 * 3));  // 12 code points of 13
  for (const std::string& piece : pieces)
    EXPECT_EQ(piece.substr(piece.size() - 2), "\xCC\x81") << "a piece ends with its accent";

  std::string wide;
  for (int i = 0; i < 20; ++i) wide += "\xE6\x97\xA5";
  for (const std::string& piece : Pieces(wide)) EXPECT_EQ(piece.size() % 3, 0u);
}

// The pieces of a wrapped line take a slot each, at the left margin, and go on across a page
// break below the next page's header.
TEST(Wrapping, PiecesTakeSlotsAndCrossPageBreaks) {
  HeaderSettings header{"Log", false, 11};
  const std::string line = std::string(13, 'a') + std::string(13, 'b') + std::string(5, 'c');
  const Laid run = LayOut(Wrapping(5), {{"first"}, {line}, {"last"}}, header);
  ASSERT_EQ(run.pages.size(), 3u);
  EXPECT_EQ(BodyLines(run.pages),
            (Bodies{{"first", std::string(13, 'a')}, {std::string(13, 'b'), "ccccc"}, {"last"}}));
  const Page& second = run.pages[1];
  EXPECT_EQ(second.RunText(second.runs.at(0)), "Log");
  for (size_t i = 1; i < second.runs.size(); ++i) EXPECT_NEAR(second.runs[i].x, 2 * 28.346f, 1e-4);

  // Off, the line keeps its one slot.
  EXPECT_EQ(BodyLines(LayOut(Paper(5), {{"first"}, {line}, {"last"}}, header).pages),
            (Bodies{{"first", line}, {"last"}}));
}

// A text that begins with a zero-width no-break space (what is left of a line once its first
// pieces are laid out may) is cut between characters, 13 to a piece, as any other.
TEST(Wrapping, TextBeginningWithAZeroWidthNoBreakSpace) {
  std::string accented;
  for (int i = 0; i < 30; ++i) accented += "\xC3\xA9";
  const std::vector<std::string> pieces = Pieces("\xEF\xBB\xBF" + accented);
  ASSERT_EQ(pieces.size(), 3u);
  EXPECT_EQ(pieces[0], "\xEF\xBB\xBF" + accented.substr(0, 12 * 2));
  EXPECT_EQ(pieces[1], accented.substr(0, 13 * 2));
}

// Tabs are expanded before the line is wrapped: the blanks they become are places to break.
TEST(Wrapping, AfterTabs) {
  EXPECT_EQ(BodyLines(LayOut(Wrapping(10), {{"abc\tdefghijk"}}).pages),
            (Bodies{{"abc     ", "defghijk"}}));
}

// ---- Lines that come in pieces ----

// The reader hands out a long line in pieces; the layout lays it out as if it had come whole:
// the same breaks, tab stops, form feeds and blanks, whatever the size of the pieces.
struct PieceCase {
  const char* what;
  std::string line;
  bool wrap;
  bool numbers_and_columns = false;  // line numbers and two columns
};
void PrintTo(const PieceCase& c, std::ostream* os) {
  *os << c.what;
}

class LinesInPieces : public ::testing::TestWithParam<PieceCase> {};

TEST_P(LinesInPieces, LayOutAsTheWholeLine) {
  const PieceCase& c = GetParam();
  PageSpec spec = c.wrap ? Wrapping(4) : Paper(4);
  spec.tab_size = 4;
  if (c.numbers_and_columns) {
    spec.line_numbers = true;
    spec.columns = 2;
    spec.wrap_width = 300;  // 100 points a column beside its numbers
  }
  const std::vector<Line> lines = {{"before"}, {c.line}, {"after"}};
  const Laid whole = LayOut(spec, lines);
  for (const size_t piece : {1, 2, 3, 7, 64}) {
    const Laid pieces = LayOut(spec, lines, {}, {}, piece);
    ASSERT_EQ(BodyLines(pieces.pages), BodyLines(whole.pages)) << "pieces of " << piece;
    for (size_t p = 0; p < whole.pages.size(); ++p) {
      ASSERT_EQ(pieces.pages[p].runs.size(), whole.pages[p].runs.size());
      for (size_t r = 0; r < whole.pages[p].runs.size(); ++r) {
        EXPECT_DOUBLE_EQ(pieces.pages[p].runs[r].x, whole.pages[p].runs[r].x);
        EXPECT_DOUBLE_EQ(pieces.pages[p].runs[r].y, whole.pages[p].runs[r].y);
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LinesInPieces,
    ::testing::Values(
        PieceCase{"words wrapped over pages",
                  "the quick brown fox jumps over the lazy dog and runs far away from the "
                  "harbour where ships lie at anchor in the morning mist",
                  true},
        PieceCase{"a word longer than the line", std::string(40, 'w') + " end", true},
        PieceCase{"tab stops across the pieces", "a\tbb\tccc\tdddd\te\tfffffffff\tg\th", true},
        PieceCase{"blanks that hang after a piece", "thirteen char" + std::string(30, ' ') + "x",
                  true},
        PieceCase{"form feeds inside the line", "page one text\fpage two\f\fpage four is here",
                  true},
        PieceCase{"a form feed at the end", "last words of the page\f", true},
        PieceCase{"marks and wide characters",
                  "e\xCC\x81t\xC3\xA9 \xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E a\xCC\x81\xCC\x82 "
                  "caf\xC3\xA9 na\xC3\xAFve r\xC3\xA9sum\xC3\xA9 \xF0\x9F\x98\x80 end",
                  true},
        PieceCase{"a zero-width no-break space where a piece may begin",
                  "a\xEF\xBB\xBF"
                  "b\xEF\xBB\xBF"
                  "cc\xEF\xBB\xBF"
                  "dddddd\xEF\xBB\xBF"
                  "e",
                  true},
        PieceCase{"a wrapped part that begins with a zero-width no-break space",
                  std::string(13, 'a') + "\xEF\xBB\xBF" + "\xC3\xA9\xC3\xA8\xC3\xAA" +
                      std::string(20, 'b') + "\xEF\xBB\xBF\xE6\x97\xA5\xE6\x9C\xAC",
                  true},
        PieceCase{"cut at the edge", std::string(120, 'c') + "\tafter", false},
        PieceCase{"cut, with a form feed further on", std::string(100, 'c') + "\fnext page", false},
        PieceCase{"numbered in columns, wrapped",
                  "the quick brown fox\tjumps over the lazy dog\fand runs far away from the "
                  "harbour where ships lie at anchor",
                  true, true},
        PieceCase{"numbered in columns, cut", std::string(400, 'c') + "\fnext page", false, true}),
    CaseName());

// A wrapped line is laid out whole however long it is; a cut line keeps what a page can show.
TEST(LinesInPieces, AWrappedLineLongerThanAnyPieceIsLaidOutToItsEnd) {
  std::string line;
  for (int i = 1; line.size() < 3 * layout::kMaxLineBytes; ++i) line += std::to_string(i) + ' ';
  line += "end";
  PageSpec spec = Wrapping(50);
  spec.page_width = 1e9;
  FixedMeasure measure;
  measure.pixel = 1e-9;
  const Laid run = LayOut(spec, {{line}}, {}, measure, layout::kMaxLineBytes);
  std::string joined;
  for (const auto& page : BodyLines(run.pages))
    for (const std::string& body : page) joined += body;
  EXPECT_EQ(joined, line);
}

// Text that takes no width never wraps by itself; its pieces are laid out once they are long,
// so that memory stays bounded, and nothing of it is lost.
TEST(LinesInPieces, TextOfNoWidthIsLaidOutInBoundedPieces) {
  std::string line = "a";
  while (line.size() < 5 * layout::kMaxLineBytes) line += "\xCC\x81";
  PageSpec spec = Wrapping(50);
  spec.page_width = 1e9;
  FixedMeasure measure;
  measure.width_factor = 0;
  measure.pixel = 1e-9;
  const Laid run = LayOut(spec, {{line}, {"next"}}, {}, measure, 4096);
  std::string joined;
  for (const auto& page : BodyLines(run.pages))
    for (const std::string& body : page) {
      EXPECT_LE(body.size(), layout::kMaxLineBytes + 4096);
      joined += body;
    }
  EXPECT_EQ(joined, line + "next");
}
