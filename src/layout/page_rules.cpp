#include "layout/page_rules.h"

#include "platform/units.h"
#include "platform/app_error.h"
#include "platform/number_convert.h"

namespace layout {

double CheckedDivide(double numerator, double denominator) {
  if (denominator == 0) throw AppError(11, "Division by zero");
  return numerator / denominator;
}

int16_t ComputeLinesPerPage(double printable_height_points, float top_cm, float bottom_cm,
                            double line_height_points) {
  const double usable = printable_height_points - (static_cast<double>(top_cm) + bottom_cm) *
                                                      static_cast<double>(kPointsPerCm);
  return CInt(CheckedDivide(usable, line_height_points));
}

float PlausiblePageWidth(float derived_width, float zoom_percent, float full_page_width) {
  const double w0 = static_cast<double>(zoom_percent) * full_page_width / 100.0;
  const float r = static_cast<float>(CheckedDivide(derived_width, w0));
  return (r < 0.9f || r > 1.1f) ? static_cast<float>(w0) : derived_width;
}

}  // namespace layout
