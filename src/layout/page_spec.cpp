/*
 * Turns the centimetre margins into the page's unit and shares the width between them among equal
 * columns; the column edges all build on the same margins, width and gap.
 */
#include "layout/page_spec.h"

#include "platform/units.h"

namespace layout {

float PageSpec::LeftMargin() const {
  return static_cast<float>(margin_left_cm * units_per_cm);
}

float PageSpec::TopMargin() const {
  return static_cast<float>(margin_top_cm * units_per_cm);
}

float PageSpec::RightMargin() const {
  return static_cast<float>(margin_right_cm * units_per_cm);
}

double PageSpec::ColumnGap() const {
  return units_per_cm;  // 1 cm
}

double PageSpec::ColumnWidth() const {
  const int n = Columns();
  // For a width of 500, margins of 50, a gap of 28 and two columns this is 186; column 1 then runs
  // from 264 to 450.
  return (page_width - LeftMargin() - RightMargin() - (n - 1) * ColumnGap()) / n;
}

double PageSpec::ColumnLeft(int index) const {
  if (index <= 0) return LeftMargin();
  return LeftMargin() + index * (ColumnWidth() + ColumnGap());
}

double PageSpec::ColumnRight(int index) const {
  // The last column ends where a page of one column ends: at the right margin.
  if (index + 1 >= Columns()) return page_width - RightMargin();
  return ColumnLeft(index) + ColumnWidth();
}

double PageSpec::ColumnWrapWidth() const {
  const int n = Columns();
  if (n == 1) return wrap_width;
  // The gaps are taken off in points, as wrap_width is not in the page's unit.
  return (wrap_width - (n - 1) * static_cast<double>(kPointsPerCm)) / n;
}

}  // namespace layout
