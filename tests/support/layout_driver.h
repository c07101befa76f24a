#pragma once

// Drives the layout in its tests as the page view and the print job do, on pages of paper laid
// out with the fixed-width test measure.
#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "layout/page_layout.h"
#include "platform/units.h"
#include "support/fixed_measure.h"

using layout::FontSpec;
using layout::HeaderSettings;
using layout::Page;
using layout::PageSpec;
using Bodies = std::vector<std::vector<std::string>>;

inline const FontSpec kBody{"Courier New", 12, false, false};

// A page on paper: 576 points wide, margins 2 and 1 cm, Courier New 12.
inline PageSpec Paper(int lines_per_page) {
  PageSpec spec;
  spec.units_per_cm = kPointsPerCm;
  spec.margin_left_cm = 2;
  spec.margin_top_cm = 1;
  spec.page_width = 576;
  spec.body = kBody;
  spec.lines_per_page = lines_per_page;
  return spec;
}

// One line as the reader gives it.
struct Line {
  std::string text;
  bool end_marker = false;
};

inline std::vector<Line> Numbered(int n) {
  std::vector<Line> lines;
  for (int i = 1; i <= n; ++i) lines.push_back({"L" + std::to_string(i)});
  return lines;
}

// Drives the layout as the page view and the print job do: each line with whether the file
// goes on after it, the finished pages taken after each line, the last page at the end.
struct Laid {
  std::vector<Page> pages;
  bool refused = false;  // a line would have begun a page past the limit
};

// With `piece_bytes`, each line comes in pieces of about that many bytes, never inside a UTF-8
// character, as the reader hands out long lines.
inline Laid LayOut(const PageSpec& spec, const std::vector<Line>& lines, HeaderSettings header = {},
                   FixedMeasure measure = {}, size_t piece_bytes = 0) {
  Laid run;
  layout::PageLayout laid(spec, measure,
                          [&](layout::PageCursor& page, int32_t number, int32_t& count) {
                            layout::LayOutPageHeader(page, header, number, count);
                          });
  for (size_t i = 0; i < lines.size() && !run.refused; ++i) {
    const std::string& text = lines[i].text;
    const bool more = i + 1 < lines.size();
    size_t at = 0;
    do {
      size_t length = piece_bytes == 0 ? text.size() - at : std::min(piece_bytes, text.size() - at);
      while (at + length < text.size() &&
             (static_cast<unsigned char>(text[at + length]) & 0xC0) == 0x80)
        ++length;
      const bool goes_on = at + length < text.size();
      if (!laid.AddLine(std::string_view(text).substr(at, length), lines[i].end_marker,
                        more || goes_on, goes_on)) {
        run.refused = true;
        break;
      }
      at += length;
      while (auto page = laid.TakeFinishedPage()) run.pages.push_back(std::move(*page));
    } while (at < text.size());
  }
  if (!run.refused) laid.Finish();
  while (auto page = laid.TakeFinishedPage()) run.pages.push_back(std::move(*page));
  return run;
}

// The body lines (runs in the body font at the page's scale) of each page.
inline Bodies BodyLines(const std::vector<Page>& pages, const FontSpec& body = kBody) {
  Bodies bodies;
  for (const Page& page : pages) {
    bodies.emplace_back();
    for (const layout::Run& run : page.runs)
      if (page.RunFont(run) == body) bodies.back().emplace_back(page.RunText(run));
  }
  return bodies;
}

// Pages of body lines "L1".. with the given number of lines each.
inline Bodies Expected(const std::vector<int>& counts) {
  Bodies bodies;
  int next = 1;
  for (int count : counts) {
    bodies.emplace_back();
    for (int i = 0; i < count; ++i) bodies.back().push_back("L" + std::to_string(next++));
  }
  return bodies;
}
