#include "layout/page_spec.h"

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

}  // namespace layout
