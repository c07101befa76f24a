// The window's pagination of a large text, made in parts on several threads through the file
// class, finds the pages one thread finds, start for start, whatever the line ends and pieces.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <vector>

#include "layout/page_rules.h"
#include "layout/realised_fonts.h"
#include "platform/units.h"
#include "support/case_name.h"
#include "support/temp_dir.h"
#include "view/pagination_run.h"

namespace {

// Paginates each sample text once on one thread as the reference, then again with 3 and 8 threads
// and three part sizes, and expects the same result every time. Paginate turns a case into a page
// spec and an order, runs it to its end and gathers the report in an Indexed. The calls to the
// seam are counted as well, because equal pages alone would not tell whether the text was indexed
// in parts or in one pass.
struct PartsCase {
  const char* what;
  std::string text;
  bool wrap = false;
  bool line_numbers = false;
  int columns = 1;
  bool in_parts = true;  // false: a text that is indexed in one pass all the same
};
// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// PartsCase; a failure then prints the case's words instead of the struct's bytes.
void PrintTo(const PartsCase& c, std::ostream* os) {
  *os << c.what;
}

std::string Lines(int n, const std::string& end) {
  std::string text;
  for (int i = 1; i <= n; ++i) text += "harbour line " + std::to_string(i) + end;
  return text;
}

// Right for ASCII only: each character becomes its own byte and a zero byte, little-endian after
// the mark FF FE, so a line feed is 0A 00.
std::string Utf16(const std::string& ascii) {
  std::string text = "\xFF\xFE";
  for (char c : ascii) {
    text += c;
    text += '\0';
  }
  return text;
}

struct Indexed {
  std::vector<layout::PageIndex::Start> starts;
  double body_top = 0;
  int32_t finished = 0;
  float percent = 0;
  std::string fault;
  int steps = 0;  // the seam's calls: one a line in one pass, one a part in parts
};

Indexed Paginate(const std::string& file, const PartsCase& c, size_t threads, int64_t chunk) {
  layout::PageSpec spec;
  spec.units_per_cm = kPointsPerCm;
  spec.margin_left_cm = 2;
  spec.margin_top_cm = 1;
  spec.page_width = 576;
  spec.body = {"Courier New", 10, false, false};
  spec.lines_per_page = 7;
  spec.wrap = c.wrap;
  spec.wrap_width = 300;
  spec.line_numbers = c.line_numbers;
  spec.columns = c.columns;
  const layout::HeaderSettings header{"{file} {page}", true, 15};
  // The seam may be called from several threads, so the count is atomic; the callback holds a
  // share of it, as the order that carries the callback is moved into the run.
  auto steps = std::make_shared<std::atomic<int>>(0);
  PaginationOrder order{file,    spec,   std::make_unique<layout::RealisedFonts>(600),
                        header,  header, [steps](int32_t, const std::stop_token&) { ++*steps; },
                        threads, chunk};
  PaginationRun run(std::move(order), nullptr);
  run.Wait();
  const PaginationReport report = run.Take();
  EXPECT_TRUE(report.ended);
  // The values fill Indexed by position, so their order must follow its fields.
  return {report.starts, report.body_top, report.finished, report.percent, report.fault, *steps};
}

class PaginationPartsTest : public ::testing::TestWithParam<PartsCase> {};

}  // namespace

TEST_P(PaginationPartsTest, PartsOnThreadsFindThePagesOfOneThread) {
  const PartsCase& c = GetParam();
  TempDir dir;
  const std::string file = dir.Write("text.txt", c.text);
  const Indexed one = Paginate(file, c, 1, 0);
  ASSERT_EQ(one.fault, "");
  for (const size_t threads : {3u, 8u}) {
    for (const int64_t chunk : {int64_t{16}, int64_t{300}, int64_t{70000}}) {
      const std::string how =
          std::to_string(threads) + " threads, parts of " + std::to_string(chunk) + " bytes";
      const Indexed parts = Paginate(file, c, threads, chunk);
      EXPECT_EQ(parts.fault, "") << how;
      EXPECT_EQ(parts.finished, one.finished) << how;
      EXPECT_EQ(parts.body_top, one.body_top) << how;
      EXPECT_EQ(parts.percent, one.percent) << how;
      // Fatal, because the loop below indexes both lists up to the reference's size.
      ASSERT_EQ(parts.starts.size(), one.starts.size()) << how;
      for (size_t n = 0; n < one.starts.size(); ++n) {
        const auto &a = one.starts[n], &b = parts.starts[n];
        EXPECT_TRUE(a.offset == b.offset && a.point.pages_before == b.point.pages_before &&
                    a.point.page_open == b.point.page_open &&
                    a.point.lines_before == b.point.lines_before)
            << how << ", page " << n + 1 << ": offset " << b.offset << " for " << a.offset;
      }
      // Parts are told to the seam one by one, the lines of one pass line by line.
      if (!c.in_parts) {
        EXPECT_EQ(parts.steps, one.steps) << how;
      } else if (chunk == 300) {
        // Checked at 300 bytes only: the first text has 300 lines but about 17 such parts, while
        // at 16 bytes it would have about 312, more than its lines.
        EXPECT_LT(parts.steps, one.steps) << how;
      }
    }
  }
}

// The fields after the text are positional: wrap, line numbers, columns, in_parts.
INSTANTIATE_TEST_SUITE_P(
    Texts, PaginationPartsTest,
    ::testing::Values(
        PartsCase{"LF line ends", Lines(300, "\n")},
        PartsCase{"CR LF line ends, wrapped and numbered", Lines(300, "\r\n"), true, true},
        PartsCase{"CR line ends between LF ones",
                  Lines(50, "\n") + Lines(50, "\r") + Lines(50, "\n") + Lines(50, "\r")},
        PartsCase{"SUB ends lines, and a last SUB ends the text",
                  Lines(40, "\n") + Lines(80, "\x1A") + Lines(40, "\n") + "\x1A"},
        PartsCase{"no line feed near the start: one pass", Lines(100, "\r") + Lines(100, "\n"),
                  false, false, 1, false},
        PartsCase{"no final line end", Lines(200, "\n") + "the last words"},
        PartsCase{"form feeds", Lines(40, "\n\f") + "\f\f\n" + Lines(40, "\f\n")},
        PartsCase{"a line longer than the reader's pieces, wrapped",
                  Lines(30, "\n") + std::string(layout::kMaxLineBytes * 2 + 100, 'w') + "\n" +
                      Lines(30, "\n"),
                  true, false, 2},
        PartsCase{
            "a line longer than the reader's pieces, cut",
            Lines(30, "\n") + std::string(layout::kMaxLineBytes + 7, 'c') + "\n" + Lines(30, "\n")},
        PartsCase{"a UTF-8 byte-order mark", "\xEF\xBB\xBF" + Lines(100, " \xC3\xA9\xE6\xBC\xA2\n"),
                  true},
        PartsCase{"UTF-16 is read in one pass", Utf16(Lines(100, "\n")), false, false, 1, false},
        PartsCase{"an empty text", "", false, false, 1, false}),
    CaseName());
