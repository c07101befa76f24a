#pragma once

#include <cstddef>
#include <cstdint>

// The rules that decide how many lines a page holds and how much of a line is kept, shared by
// the page view and the print job through the layout.
namespace layout {

// Body lines between the margins: (printable height - top - bottom margin) / line height, ties to
// even. Raises Overflow (6) outside the 16-bit range and 11 for a line height of 0.
int16_t ComputeLinesPerPage(double printable_height_points, float top_cm, float bottom_cm,
                            double line_height_points);

// A page is full once its line slots (a header block counts three) reach the lines per page.
// Checked after each body line, so a page always gets at least one body line, also when the
// header block alone takes every slot.
inline bool PageIsFull(int32_t line_count, int32_t lines_per_page) {
  return line_count >= lines_per_page;
}

// Division as the layout's arithmetic does it: a zero divisor raises "Division by zero" (11).
double CheckedDivide(double numerator, double denominator);

// Of a longer text line this many bytes are kept: more than any page can show across its width,
// and little enough that a file without line ends cannot fill the memory.
inline constexpr size_t kMaxLineBytes = 65536;

}  // namespace layout
