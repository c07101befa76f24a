// The page index made in parts on several threads is the index one counting layout makes of the
// whole text, page for page, start for start.
#include "layout/page_index_build.h"

#include <gtest/gtest.h>

#include <stop_token>

#include "layout/memory_line_source.h"
#include "layout/page_rules.h"
#include "support/case_name.h"
#include "support/layout_driver.h"

namespace {

struct BuildCase {
  const char* what;
  std::string text;
  int lines_per_page = 5;
  bool wrap = false;
  HeaderSettings header = {};
  bool line_numbers = false;
  int columns = 1;
  size_t piece = layout::kMaxLineBytes;  // the reader's pieces of long lines
};
void PrintTo(const BuildCase& c, std::ostream* os) {
  *os << c.what;
}

std::string Lines(int n, const std::string& end = "\n", const std::string& stem = "L") {
  std::string text;
  for (int i = 1; i <= n; ++i) text += stem + std::to_string(i) + end;
  return text;
}

// Form feeds alone, before and after text, doubled, and at the start of many lines, so that
// some fall on the parts' edges whatever their size.
std::string FormFeeds() {
  std::string text;
  for (int i = 1; i <= 60; ++i) {
    text += "L" + std::to_string(i);
    if (i % 7 == 0) text += "\f";
    if (i % 11 == 0) text += "\f\f";
    text += "\n";
    if (i % 5 == 0) text += "\f\n";
    if (i % 13 == 0) text += "\fafter\n";
  }
  return text;
}

// Lines of 1 to 300 characters, some with blanks to wrap after, some with tabs.
std::string Ragged(int n) {
  std::string text;
  for (int i = 0; i < n; ++i) {
    const int length = 1 + (i * 37) % 300;
    std::string line;
    while (static_cast<int>(line.size()) < length) line += (i % 3 ? "word " : "x\ty");
    line.resize(static_cast<size_t>(length));
    text += line + (i % 17 == 0 ? "\f" : "") + "\n";
  }
  return text;
}

HeaderSettings Numbered() {
  return {"Log {page}", true, 15};
}

struct Held {
  FixedMeasure measure;
  std::optional<layout::PageLayout> laid;
};

layout::IndexJob Job(const BuildCase& c, const std::shared_ptr<const std::string>& text,
                     size_t threads, int64_t chunk, double wrap_width = 400) {
  PageSpec spec = Paper(c.lines_per_page);
  spec.wrap = c.wrap;
  spec.wrap_width = wrap_width;
  spec.line_numbers = c.line_numbers;
  spec.columns = c.columns;
  layout::IndexJob job;
  job.threads = threads;
  job.chunk_bytes = chunk;
  job.make_layout = [spec, header = c.header]() -> std::shared_ptr<layout::PageLayout> {
    auto held = std::make_shared<Held>();
    held->laid.emplace(spec, held->measure,
                       [header](layout::PageCursor& page, int32_t number, int32_t& count) {
                         layout::LayOutPageHeader(page, header, number, count);
                       });
    return std::shared_ptr<layout::PageLayout>(held, &*held->laid);
  };
  job.open_source = [text, piece = c.piece] {
    return std::make_unique<MemoryLineSource>(text, piece);
  };
  return job;
}

layout::PageIndex Build(const layout::IndexJob& job, int32_t* finished = nullptr) {
  layout::PageIndex index;
  int32_t done = -1;
  std::stop_source stop;
  EXPECT_TRUE(layout::BuildPageIndex(job, index, done, stop.get_token()));
  if (finished) *finished = done;
  return index;
}

// Every start the same: offset, pages before, open page, line ends before.
void ExpectSameIndex(const layout::PageIndex& one, const layout::PageIndex& parts,
                     const std::string& how) {
  ASSERT_EQ(parts.Pages(), one.Pages()) << how;
  EXPECT_EQ(parts.BodyTop(), one.BodyTop()) << how;
  for (int32_t n = 1; n <= one.Pages(); ++n) {
    const layout::PageIndex::Start &a = one.StartOf(n), &b = parts.StartOf(n);
    EXPECT_EQ(b.offset, a.offset) << how << ", page " << n;
    EXPECT_EQ(b.point.pages_before, a.point.pages_before) << how << ", page " << n;
    EXPECT_EQ(b.point.page_open, a.point.page_open) << how << ", page " << n;
    EXPECT_EQ(b.point.lines_before, a.point.lines_before) << how << ", page " << n;
  }
}

class PageIndexBuildTest : public ::testing::TestWithParam<BuildCase> {};

}  // namespace

TEST_P(PageIndexBuildTest, PartsOnThreadsGiveTheIndexOfOnePass) {
  const BuildCase& c = GetParam();
  const auto text = std::make_shared<const std::string>(c.text);
  int32_t one_finished = 0;
  const layout::PageIndex one = Build(Job(c, text, 1, 0), &one_finished);
  ASSERT_GE(one.Pages(), 1);
  for (const size_t threads : {2u, 3u, 8u}) {
    for (const int64_t chunk : {int64_t{1}, int64_t{16}, int64_t{70}, int64_t{1000}}) {
      const std::string how =
          std::to_string(threads) + " threads, parts of " + std::to_string(chunk) + " bytes";
      int32_t finished = 0;
      ExpectSameIndex(one, Build(Job(c, text, threads, chunk), &finished), how);
      EXPECT_EQ(finished, one_finished) << how;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Texts, PageIndexBuildTest,
    ::testing::Values(
        BuildCase{"short lines", Lines(300)}, BuildCase{"exactly full pages", Lines(200), 5},
        BuildCase{"form feeds at the parts edges", FormFeeds(), 4, false, Numbered()},
        BuildCase{"only form feeds",
                  std::string(50, '\f') + "\n\f\n\f\f\n" + std::string(30, '\n')},
        BuildCase{"wrapped lines", Ragged(150), 6, true},
        BuildCase{"wrapped lines in columns under a header", Ragged(150), 7, true, Numbered(),
                  false, 3},
        BuildCase{"columns", Lines(400), 4, false, Numbered(), false, 4},
        BuildCase{"line numbers", FormFeeds() + Ragged(60), 5, false, {}, true},
        BuildCase{"line numbers on wrapped lines", Ragged(120) + FormFeeds(), 5, true, {}, true, 2},
        BuildCase{"a header that takes every slot", Lines(80), 3, false, Numbered()},
        BuildCase{"pieces of long lines", Ragged(100), 4, true, Numbered(), true, 2, 7},
        BuildCase{"pieces of long cut lines", Ragged(100), 4, false, {}, false, 1, 5},
        BuildCase{"one line longer than many parts",
                  std::string(5000, 'w') + "\nend\n",
                  3,
                  true,
                  {},
                  false,
                  1,
                  64},
        BuildCase{"CR LF line ends", Lines(150, "\r\n"), 4, false, Numbered()},
        BuildCase{"CR line ends between LF", Lines(100, "\r") + Lines(100, "\n")},
        BuildCase{"no final line end", Lines(99) + "last"}, BuildCase{"empty text", ""},
        BuildCase{"one line", "only\n"}, BuildCase{"one line without its end", "only"},
        BuildCase{"UTF-8 cut into pieces",
                  Lines(80, " \xC3\xA9\xE6\xBC\xA2\xF0\x9F\x98\x80\n"),
                  4,
                  true,
                  {},
                  false,
                  1,
                  3}),
    CaseName());

// Past line 999,999 a number takes seven digits, and a wrapped line the room of one digit less:
// each part's slots follow from the count of the line ends before it.
TEST(PageIndexBuild, WrappedLinesAfterTheMillionthTakeTheWiderNumbers) {
  BuildCase c{"", "", 50, true, {}, true};
  // 40 characters fit beside six digits and the blank, not beside seven (7.2 points each).
  std::string text;
  text.reserve(2'300'000);
  for (int i = 0; i < 999'990; ++i) text += "x\n";
  for (int i = 0; i < 5000; ++i) text += std::string(40, 'y') + "\n";  // over several parts
  const auto shared = std::make_shared<const std::string>(std::move(text));
  const layout::PageIndex one = Build(Job(c, shared, 1, 0, 47 * 7.2));
  const layout::PageIndex parts = Build(Job(c, shared, 4, 64 * 1024, 47 * 7.2));
  ExpectSameIndex(one, parts, "4 threads");
  // The lines from the millionth on take two slots each.
  EXPECT_EQ(one.Pages(), (999'999 + 2 * 4991 + 49) / 50);
}

// A stop request ends the build with what was joined so far; a text that cannot be cut at its
// line feeds is indexed in one pass all the same.
TEST(PageIndexBuild, AStopEndsItAndUncuttableTextsTakeOnePass) {
  BuildCase c{"", Lines(2000)};
  const auto text = std::make_shared<const std::string>(c.text);
  layout::IndexJob job = Job(c, text, 4, 512);
  std::stop_source stop;
  int parts_joined = 0;
  job.progress = [&](const layout::PageIndex&, int32_t, int64_t, int64_t) {
    if (++parts_joined == 2) stop.request_stop();
  };
  layout::PageIndex index;
  int32_t finished = 0;
  EXPECT_FALSE(layout::BuildPageIndex(job, index, finished, stop.get_token()));
  EXPECT_EQ(parts_joined, 2);
  EXPECT_GT(index.Pages(), 0);
  EXPECT_LT(index.Pages(), 400);

  struct Uncuttable : MemoryLineSource {
    using MemoryLineSource::MemoryLineSource;
    bool CutsAtLineFeeds() override { return false; }
  };
  layout::IndexJob whole = Job(c, text, 4, 512);
  whole.open_source = [text] { return std::make_unique<Uncuttable>(text, 100); };
  int steps = 0;
  whole.progress = [&](const layout::PageIndex&, int32_t, int64_t, int64_t) { ++steps; };
  const layout::PageIndex in_one = Build(whole);
  EXPECT_EQ(in_one.Pages(), 400);
  EXPECT_EQ(steps, 2000) << "one report a line, as one pass gives them";
}
