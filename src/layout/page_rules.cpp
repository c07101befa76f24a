/*
 * Works out how many lines fit on a page, with the division going through a check for zero.
 */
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
  // With 700 points, margins of 2 and 1 cm and lines of 12 points, about 615 points remain, which
  // is 51.2 lines, so 51.
  const double usable = printable_height_points - (static_cast<double>(top_cm) + bottom_cm) *
                                                      static_cast<double>(kPointsPerCm);
  return RoundToInt16(CheckedDivide(usable, line_height_points));
}

}  // namespace layout
