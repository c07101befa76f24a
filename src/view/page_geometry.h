#pragma once

#include <cstddef>
#include <cstdint>

// Pure arithmetic of the page geometry, shared by the page view and the print job.

// Points per centimetre and twips per centimetre and per point, as the layout computes them.
inline constexpr float kPointsPerCm = 28.346f;
inline constexpr double kTwipsPerCm = 567;
inline constexpr double kTwipsPerPoint = 20;

// Body lines between the margins: (printable height - 2 x margin) / line height, ties to even.
// Raises Overflow (6) outside the 16-bit range and 11 for a line height of 0.
int16_t ComputeLinesPerPage(double printable_height_points, float margin_cm,
                            double line_height_points);

// The zoom option a zoom selects: <= 45 "40", <= 65 "60", <= 85 "80", else "100".
int ZoomOptionIndex(float zoom_percent);

// A page is full once its line slots (a header block counts three) reach the lines per page.
// Checked after each body line, so a page always gets at least one body line, also when the
// header block alone takes every slot; the page view and the print job break pages alike.
inline bool PageIsFull(int32_t line_count, int32_t lines_per_page) {
  return line_count >= lines_per_page;
}

// The zoomed page width, unless it strays more than 10 per cent from the full width scaled by
// the zoom, which then stands instead.
float PlausiblePageWidth(float derived_width, float zoom_percent, float full_page_width);

// Division as the layout's arithmetic does it: a zero divisor raises "Division by zero" (11).
double CheckedDivide(double numerator, double denominator);

// Of a longer text line the page view and the print job keep this many bytes: more than any
// page can show across its width, and little enough that a file without line ends cannot fill
// the memory. Both cut alike, so the pages stay the same.
inline constexpr size_t kMaxLineBytes = 65536;
