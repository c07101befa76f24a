#include "layout/layout_state.h"

#include "layout/page_rules.h"
#include "platform/number_convert.h"
#include "platform/setting_values.h"
#include "platform/settings_access.h"
#include "platform/units.h"

namespace layout {
namespace {

PageSpec CommonPage(const LayoutState& state) {
  PageSpec spec;
  spec.margin_left_cm = state.MarginLeftRight;
  spec.margin_top_cm = state.MarginTopBottom;
  spec.margin_right_cm = state.MarginRight;
  spec.body = state.BodyFont();
  spec.lines_per_page = state.LinesPerPage;
  spec.tab_size = state.TabSize;
  spec.wrap = state.WrapLines;
  spec.line_numbers = state.LineNumbers;
  spec.columns = state.Columns;
  spec.wrap_width = state.FullPageWidth / kTwipsPerPoint -
                    (static_cast<double>(state.MarginLeftRight) + state.MarginRight) *
                        static_cast<double>(kPointsPerCm);
  return spec;
}

}  // namespace

void ReadPageSwitches(LayoutState& state, platform::SettingsAccess& settings) {
  if (CBoolean(settings.Read("Setup", "NumberPage", "no"))) state.ShowPageNumbers = true;
  state.HeaderText = TrimSpaces(settings.Read("Setup", "Header", ""));
  state.WrapLines = CBoolean(settings.Read("Setup", "Wrap", "no"));
  state.LineNumbers = CBoolean(settings.Read("Setup", "LineNumbers", "no"));
  const double columns = LeadingNumber(settings.Read("Setup", "Columns", "1"));
  state.Columns =
      columns >= 1 && columns <= PageSpec::kMaxColumns ? RoundClamped<int16_t>(columns) : 1;
}

void SetPaperGeometry(LayoutState& state, double printable_width, double printable_height,
                      double line_height) {
  state.LinesPerPage =
      ComputeLinesPerPage(printable_height, state.MarginTopBottom, state.MarginBottom, line_height);
  state.FullPageWidth = static_cast<float>(printable_width * kTwipsPerPoint);
}

PageSpec ScreenPage(const LayoutState& state, double picture_width) {
  PageSpec spec = CommonPage(state);
  spec.units_per_cm = kTwipsPerCm;
  spec.zoom_percent = state.ZoomPercent;
  spec.page_width = picture_width;
  return spec;
}

PageSpec PaperPage(const LayoutState& state, double printable_width) {
  PageSpec spec = CommonPage(state);
  spec.units_per_cm = kPointsPerCm;
  spec.page_width = printable_width;
  return spec;
}

HeaderSettings CurrentHeader(const LayoutState& state, platform::SettingsAccess& settings,
                             int32_t page_number, const DocumentFacts& facts) {
  HeaderSettings header;
  header.facts = facts;
  header.text = state.HeaderText;
  header.page_numbers = state.ShowPageNumbers;
  if (page_number == 1 && !header.text.empty())
    header.first_page_size = ParseNumber(settings.Read("Setup", "HeaderSize", "11"));
  return header;
}

}  // namespace layout
