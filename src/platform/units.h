#pragma once

// The units of the program, as its page arithmetic computes them: twips on the screen and on
// the page pictures (1440 per inch), points on the printer (72 per inch), centimetres for the
// margins. The printer device converts between its scale modes with them, the layout lays out
// pages with them.
inline constexpr double kTwipsPerPoint = 20;
inline constexpr double kTwipsPerCm = 567;
inline constexpr float kPointsPerCm = 28.346f;
