// The page layout over arbitrary text: lines of any bytes (8-bit, broken UTF-8, tabs, form
// feeds, marks and wide characters), any tab size, wrapped or not, few lines a page, with line
// numbers or not, in 1 to 4 columns, under a header with placeholders or none (the first byte and
// the second choose). Nothing may crash; the pages are numbered from 1 on; no page holds more body
// lines than its slots (one a column at the least); no run holds a tab or a form feed; and, where
// nothing is cut at the right edge, the body text runs of all pages joined are the text decoded,
// tabs expanded, form feeds left out, and the numbers are each line's for every part of it that
// shows. An index of the pages made by a counting layout has as many pages, and each page laid out
// again from it on its own is the page of the full layout; so is each page of the lines fed in
// pieces, as the reader hands out long lines. The index made in parts on threads is the index
// made in one pass.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <stop_token>
#include <string>
#include <vector>

#include "layout/memory_line_source.h"
#include "layout/page_index.h"
#include "layout/page_index_build.h"
#include "layout/page_layout.h"
#include "layout/text_columns.h"
#include "platform/text_decode.h"
#include "support/fixed_measure.h"

namespace {

// A number run stands left of where the text of its line begins: six digits of 6 points and a
// blank into its column, for the few lines an input has.
constexpr double kTextIndent = 7 * 6.0;

int ColumnOf(const layout::PageSpec& page, double x) {
  int column = 0;
  for (int k = 1; k < page.Columns(); ++k)
    if (page.ColumnLeft(k) <= x) column = k;
  return column;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  const uint8_t flags = data[0];
  const uint8_t more_flags = data[1];
  const std::string text(reinterpret_cast<const char*>(data + 2), size - 2);

  layout::PageSpec page;
  page.units_per_cm = 28.346;
  page.margin_left_cm = 1;
  page.page_width = 1e9;  // nothing is cut at the edge
  page.body = {"Courier New", 10, false, false};
  page.lines_per_page = 1 + (flags & 7);
  page.tab_size = 1 + ((flags >> 3) & 15);
  page.wrap = flags & 0x80;
  page.wrap_width = 50;  // a few characters
  page.line_numbers = more_flags & 1;
  page.columns = 1 + ((more_flags >> 1) & 3);
  page.wrap_width += (page.columns - 1) * (50 + 28.346);  // a few characters a column
  if (page.line_numbers) page.wrap_width += page.columns * kTextIndent;
  FixedMeasure measure;
  measure.pixel = 1e-9;
  // A header of three slots that names the page and the count, with the page number.
  layout::HeaderSettings header;
  header.text = "{file} {page} of {pages} {unknown}";
  header.page_numbers = true;
  header.facts.file = "fuzz.txt";
  header.facts.pages = 3;
  header.facts.pages_known = true;
  const bool headed = more_flags & 8;
  const layout::PageLayout::HeaderStep header_step =
      headed ? layout::PageLayout::HeaderStep(
                   [&header](layout::PageCursor& cursor, int32_t number, int32_t& lines) {
                     layout::LayOutPageHeader(cursor, header, number, lines);
                   })
             : nullptr;
  layout::PageLayout laid(page, measure, header_step);

  std::vector<std::string> lines;
  size_t from = 0;
  for (size_t at; (at = text.find('\n', from)) != std::string::npos; from = at + 1)
    lines.push_back(text.substr(from, at - from));
  lines.push_back(text.substr(from));

  // The text, and the numbers shown: a line's for each part of it between form feeds that
  // shows (an empty line shows, an empty part beside a form feed does not).
  std::string expected;
  std::string expected_numbers;
  for (size_t i = 0; i < lines.size(); ++i) {
    const std::string decoded = platform::DecodeToUtf8(lines[i]);
    const bool feeds = decoded.find('\f') != std::string::npos;
    size_t start = 0;
    for (;;) {
      const size_t feed = decoded.find('\f', start);
      std::string segment = decoded.substr(start, feed == std::string::npos ? feed : feed - start);
      layout::ExpandTabs(segment, page.tab_size);
      expected += segment;
      if (!segment.empty() || !feeds) expected_numbers += std::to_string(i + 1) + ' ';
      if (feed == std::string::npos) break;
      start = feed + 1;
    }
  }

  std::vector<layout::Page> pages;
  for (size_t i = 0; i < lines.size(); ++i) {
    if (!laid.AddLine(lines[i], false, i + 1 < lines.size())) __builtin_trap();
    while (auto page = laid.TakeFinishedPage()) pages.push_back(std::move(*page));
  }
  laid.Finish();
  while (auto page = laid.TakeFinishedPage()) pages.push_back(std::move(*page));

  std::string joined;
  std::string numbers;
  const layout::FontSpec body = page.body;
  for (size_t p = 0; p < pages.size(); ++p) {
    if (pages[p].number != static_cast<int32_t>(p) + 1) __builtin_trap();
    size_t text_runs = 0;
    for (const layout::Run& run : pages[p].runs) {
      const std::string_view shown = pages[p].RunText(run);
      if (shown.find_first_of("\t\f") != std::string_view::npos) __builtin_trap();
      if (pages[p].RunFont(run) != body) continue;  // the header's
      const bool number =
          page.line_numbers && run.x < page.ColumnLeft(ColumnOf(page, run.x)) + kTextIndent - 1;
      if (number) {
        numbers += std::string(shown) + ' ';
      } else {
        joined += shown;
        ++text_runs;
      }
    }
    if (text_runs > static_cast<size_t>(page.lines_per_page * page.Columns())) __builtin_trap();
  }
  if (pages.empty() || joined != expected) __builtin_trap();
  if (page.line_numbers && numbers != expected_numbers) __builtin_trap();

  // The index, made as the page view makes it, with each line's number for its offset.
  auto lines_from = [&lines](size_t first) {
    return [&lines, at = first](layout::LineRead& read) mutable {
      if (at >= lines.size()) return false;
      read.text = lines[at];
      read.end_marker = false;
      read.goes_on = false;
      read.more_follows = ++at < lines.size();
      return true;
    };
  };
  layout::PageLayout counting(page, measure, header_step);
  counting.SetCountOnly(true);
  layout::PageIndex index;
  size_t next = 0;
  layout::NextLine read = lines_from(0);
  layout::FeedLines(
      counting,
      [&](layout::LineRead& line) {
        index.AfterLine(counting);
        index.BeforeLine(static_cast<int64_t>(next++), counting);
        return read(line);
      },
      [](layout::Page&) { return true; });
  index.AfterLine(counting);
  if (index.Pages() != static_cast<int32_t>(pages.size())) __builtin_trap();
  for (int32_t n = 1; n <= index.Pages(); ++n) {
    layout::PageLayout fresh(page, measure, header_step);
    const auto again = layout::LayOutIndexedPage(
        fresh, index, n, lines_from(static_cast<size_t>(index.StartOf(n).offset)));
    const layout::Page& full = pages[static_cast<size_t>(n - 1)];
    if (!again || again->text != full.text || again->runs.size() != full.runs.size())
      __builtin_trap();
    for (size_t r = 0; r < full.runs.size(); ++r)
      if (again->runs[r].y != full.runs[r].y || again->runs[r].x != full.runs[r].x)
        __builtin_trap();
  }

  // The same lines as the reader hands out long ones, in pieces that never split a UTF-8
  // character: the pages are the same pages. (A piece of text that is not UTF-8 is decoded on
  // its own, so only UTF-8 lines are cut into pieces here.)
  const size_t piece = 1 + (flags ^ text.size()) % 9;
  layout::PageLayout in_pieces(page, measure, header_step);
  std::vector<layout::Page> again;
  for (size_t i = 0; i < lines.size(); ++i) {
    const std::string& line = lines[i];
    const bool more = i + 1 < lines.size();
    const bool utf8 = platform::DecodeToUtf8(line) == line;
    size_t at = 0;
    do {
      size_t length = utf8 ? std::min(piece, line.size() - at) : line.size();
      while (at + length < line.size() &&
             (static_cast<unsigned char>(line[at + length]) & 0xC0) == 0x80)
        ++length;
      const bool goes_on = at + length < line.size();
      if (!in_pieces.AddLine(std::string_view(line).substr(at, length), false, more || goes_on,
                             goes_on))
        __builtin_trap();
      at += length;
      while (auto p = in_pieces.TakeFinishedPage()) again.push_back(std::move(*p));
    } while (at < line.size());
  }
  in_pieces.Finish();
  while (auto p = in_pieces.TakeFinishedPage()) again.push_back(std::move(*p));
  if (again.size() != pages.size()) __builtin_trap();
  for (size_t p = 0; p < pages.size(); ++p) {
    if (again[p].text != pages[p].text || again[p].runs.size() != pages[p].runs.size())
      __builtin_trap();
    for (size_t r = 0; r < pages[p].runs.size(); ++r)
      if (again[p].runs[r].y != pages[p].runs[r].y || again[p].runs[r].x != pages[p].runs[r].x)
        __builtin_trap();
  }

  // The index made in parts on threads (parts of a few bytes, so that form feeds, wrapped lines
  // and pieces fall on their edges) is the index of one pass, start for start.
  const auto shared = std::make_shared<const std::string>(text);
  auto job = [&](size_t threads, int64_t chunk) {
    layout::IndexJob made;
    made.threads = threads;
    made.chunk_bytes = chunk;
    made.make_layout = [&page, &header_step]() -> std::shared_ptr<layout::PageLayout> {
      struct Held {
        FixedMeasure measure;
        std::optional<layout::PageLayout> laid;
      };
      auto held = std::make_shared<Held>();
      held->measure.pixel = 1e-9;
      held->laid.emplace(page, held->measure, header_step);
      return std::shared_ptr<layout::PageLayout>(held, &*held->laid);
    };
    made.open_source = [shared, piece] {
      return std::make_unique<MemoryLineSource>(shared, piece);
    };
    return made;
  };
  std::stop_source stop;
  layout::PageIndex one, parts;
  int32_t one_finished = 0, parts_finished = 0;
  if (!layout::BuildPageIndex(job(1, 0), one, one_finished, stop.get_token()) ||
      !layout::BuildPageIndex(job(3, 1 + (more_flags >> 4) * 7), parts, parts_finished,
                              stop.get_token()))
    __builtin_trap();
  if (one.Pages() != parts.Pages() || one.BodyTop() != parts.BodyTop() ||
      one_finished != parts_finished)
    __builtin_trap();
  for (int32_t n = 1; n <= one.Pages(); ++n) {
    const layout::PageIndex::Start &a = one.StartOf(n), &b = parts.StartOf(n);
    if (a.offset != b.offset || a.point.pages_before != b.point.pages_before ||
        a.point.page_open != b.point.page_open || a.point.lines_before != b.point.lines_before)
      __builtin_trap();
  }
  return 0;
}
