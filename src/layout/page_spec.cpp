#include "layout/page_spec.h"

#include "platform/units.h"

namespace layout {

float PageSpec::Points(float points) const {
  return zoom_percent ? *zoom_percent * points / 100.0f : points;
}

float PageSpec::LeftMargin() const {
  const double unscaled = margin_left_cm * units_per_cm;
  return static_cast<float>(zoom_percent ? unscaled * *zoom_percent / 100.0 : unscaled);
}

float PageSpec::TopMargin() const {
  const double unscaled = margin_top_cm * units_per_cm;
  return static_cast<float>(zoom_percent ? unscaled * *zoom_percent / 100.0 : unscaled);
}

float PageSpec::RightMargin() const {
  const double unscaled = margin_right_cm * units_per_cm;
  return static_cast<float>(zoom_percent ? unscaled * *zoom_percent / 100.0 : unscaled);
}

FontSpec PageSpec::BodyFont() const {
  FontSpec font = body;
  font.size = Points(body.size);
  return font;
}

double PageSpec::ColumnGap() const {
  const double unscaled = units_per_cm;  // 1 cm
  return zoom_percent ? unscaled * *zoom_percent / 100.0 : unscaled;
}

double PageSpec::ColumnWidth() const {
  const int n = Columns();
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
  return (wrap_width - (n - 1) * static_cast<double>(kPointsPerCm)) / n;
}

}  // namespace layout
