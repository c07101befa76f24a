#pragma once

#include <cstdint>
#include <string>

#include "layout/page_spec.h"

namespace platform {
class SettingsAccess;
}

namespace layout {

// The zoom that follows the window's size: the whole page in the frame, or its width.
enum class ZoomFit : int8_t { None, Page, Width };

// The layout settings the program runs with (from the settings file, changed by the window's
// switches and commands) and the page geometry derived from the printer.
struct LayoutState {
  float ZoomPercent = 0;  // per cent: 40, 60, 80, 100 as chosen, or what a fit choice gives
  ZoomFit Fit = ZoomFit::None;
  float MarginLeftRight = 0;  // left margin of the text lines, cm
  float MarginTopBottom = 0;  // top margin, cm (and the bottom one unless MarginBottom differs)
  float MarginRight = 0;      // right margin, cm: where wrapped lines break and cut lines end
  float MarginBottom = 0;     // bottom margin, cm
  std::string PaperSize;      // Qt's page-size key or a PWG name; empty: the printer's own
  int16_t Orientation = 0;    // 1 portrait, 2 landscape
  bool ShowPageNumbers = false;
  std::string HeaderText;  // empty: no header
  std::string FontName;
  float FontSize = 0;  // points
  bool FontBold = false;
  bool FontItalic = false;
  int16_t TabSize = 8;       // columns from one tab stop to the next, 1..16
  bool WrapLines = false;    // long lines wrap at the right margin
  bool LineNumbers = false;  // each line's number before it
  int16_t Columns = 1;       // the body in 1 to 4 columns

  float PageAspect = 0;       // printable height / printable width
  int16_t LinesPerPage = 0;   // body lines between the top and bottom margins
  double PrintableWidth = 0;  // the printer's printable area, points: the page laid out
  double PrintableHeight = 0;

  FontSpec BodyFont() const { return FontSpec{FontName, FontSize, FontBold, FontItalic}; }
};

// The page's switches as the settings file has them: page numbers, the header line, wrapping,
// line numbers and columns. Page numbers are only ever switched on here; a file from before the
// Wrap key cuts its lines, one from before LineNumbers and Columns has neither; a count of
// columns outside 1 to 4 gives 1.
void ReadPageSwitches(LayoutState& state, platform::SettingsAccess& settings);

// The geometry the printer's printable area (points) and the body font's line height on it
// (points) give: the lines per page, the printable area and its aspect. Raises as
// ComputeLinesPerPage does.
void SetPaperGeometry(LayoutState& state, double printable_width, double printable_height,
                      double line_height);

// The page on paper: points, at scale 1, `printable_width` points wide; lines wrap where the
// printable width less the left and the right margin ends. The page view lays out the same page
// and paints it at its zoom.
PageSpec PaperPage(const LayoutState& state, double printable_width);

// The header block of page `page_number` as the state and the settings file say now, its
// placeholders filled in from `facts`; the first page's header size is the settings file's.
HeaderSettings CurrentHeader(const LayoutState& state, platform::SettingsAccess& settings,
                             int32_t page_number, const DocumentFacts& facts = {});

}  // namespace layout
