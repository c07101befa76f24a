#pragma once

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>

#include "platform/text_page.h"

// What the layout needs to know of a page: its unit, scale, margins, width, body font and the
// number of line slots. Pages are laid out in points of the paper; the screen scales them.
namespace layout {

// A font as the layout asks for it; the device realises the size as it can.
using FontSpec = platform::FontSpec;

struct PageSpec {
  double units_per_cm = 0;  // 28.346 points
  float margin_left_cm = 0;
  float margin_top_cm = 0;
  float margin_right_cm = 0;  // where cut lines end
  double page_width = 0;      // printable width, in the page's unit
  FontSpec body;              // unscaled
  int32_t lines_per_page = 0;
  int32_t max_pages = 0;      // 0: no limit
  int tab_size = 8;           // a tab stop every so many columns
  bool wrap = false;          // long lines go on in the next line slot
  double wrap_width = 0;      // points on paper: what a wrapped line may take
  bool line_numbers = false;  // each line's number in a column before its text
  int columns = 1;            // the body in so many columns side by side, 1 to 4

  // The margins in the page's unit.
  float LeftMargin() const;
  float TopMargin() const;
  float RightMargin() const;

  // The body between the margins in Columns() columns of equal width, 1 cm apart: where column
  // `index` (from 0) begins and where its lines are cut, in the page's unit, and what a wrapped
  // line of a column may take, in points on paper.
  int Columns() const { return std::clamp(columns, 1, kMaxColumns); }
  double ColumnLeft(int index) const;
  double ColumnRight(int index) const;
  double ColumnWrapWidth() const;

  static constexpr int kMaxColumns = 4;

 private:
  double ColumnGap() const;
  double ColumnWidth() const;
};

// What the header's placeholders are filled in with: the document's facts as its caller knows
// them, the values as they print (UTF-8).
struct DocumentFacts {
  std::string file;  // {file}: the text file's name
  std::string path;  // {path}: its full path
  std::string date;  // {date} and {time}: the moment of printing, exporting or paginating
  std::string time;
  std::string modified;  // {modified}: the file's modification date and time
  int32_t pages = 0;     // {pages}: the page count, or while it is not known the count so far
  bool pages_known = false;
};

// The header block of one page, as the settings stand when the page begins.
struct HeaderSettings {
  std::string text;  // empty: no header line
  bool page_numbers = false;
  float first_page_size = 11;  // points, page 1's header, unscaled
  DocumentFacts facts = {};    // what the header's placeholders say
};

}  // namespace layout
