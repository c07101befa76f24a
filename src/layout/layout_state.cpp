/*
 * Carries settings and paper measures into the layout state, and from there into the page and
 * header descriptions that a layout works from. SetPaperGeometry reads the margins already in the
 * state, and PaperPage reads the line count and width it stores, so margins come first, then
 * geometry, then the page.
 */
#include "layout/layout_state.h"

#include "layout/page_rules.h"
#include "layout/settings_keys.h"
#include "platform/number_convert.h"
#include "platform/units.h"

namespace layout {

void ReadPageSwitches(LayoutState& state, platform::SettingsAccess& settings) {
  // Only ever switches numbers on: a zero setting leaves ShowPageNumbers as it was, while the
  // fields below are overwritten each time.
  if (ReadKey(settings, Setting::NumberPage).number != 0) state.ShowPageNumbers = true;
  state.HeaderText = ReadKey(settings, Setting::Header).text;
  state.WrapLines = ReadKey(settings, Setting::Wrap).number != 0;
  state.LineNumbers = ReadKey(settings, Setting::LineNumbers).number != 0;
  state.Columns = RoundClamped<int16_t>(ReadKey(settings, Setting::Columns).number);
}

void SetPaperGeometry(LayoutState& state, double printable_width, double printable_height,
                      double line_height) {
  state.LinesPerPage =
      ComputeLinesPerPage(printable_height, state.MarginTopBottom, state.MarginBottom, line_height);
  state.PrintableWidth = printable_width;
  state.PrintableHeight = printable_height;
  state.PageAspect = static_cast<float>(CheckedDivide(printable_height, printable_width));
}

PageSpec PaperPage(const LayoutState& state, double printable_width) {
  PageSpec spec;
  spec.units_per_cm = kPointsPerCm;
  spec.page_width = printable_width;
  spec.margin_left_cm = state.MarginLeftRight;
  spec.margin_top_cm = state.MarginTopBottom;
  spec.margin_right_cm = state.MarginRight;
  spec.body = state.BodyFont();
  spec.lines_per_page = state.LinesPerPage;
  spec.tab_size = state.TabSize;
  spec.wrap = state.WrapLines;
  spec.line_numbers = state.LineNumbers;
  spec.columns = state.Columns;
  // Taken from the state's width, not from the printable_width argument, so lines break at the
  // same places whatever page width the caller passes. Margins of 2 and 1 cm take off 3 ×
  // kPointsPerCm.
  spec.wrap_width =
      state.PrintableWidth - (static_cast<double>(state.MarginLeftRight) + state.MarginRight) *
                                 static_cast<double>(kPointsPerCm);
  return spec;
}

HeaderSettings CurrentHeader(const LayoutState& state, platform::SettingsAccess& settings,
                             int32_t page_number, const DocumentFacts& facts) {
  HeaderSettings header;
  header.facts = facts;
  header.text = state.HeaderText;
  header.page_numbers = state.ShowPageNumbers;
  // Later pages, and a first page without header text, keep the default first_page_size and skip
  // the settings lookup.
  if (page_number == 1 && !header.text.empty())
    header.first_page_size = static_cast<float>(ReadKey(settings, Setting::HeaderSize).number);
  return header;
}

}  // namespace layout
