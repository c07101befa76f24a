#pragma once

#include <optional>
#include <string>

namespace platform {

// Decimal and thousands separators of the user's locale (LC_NUMERIC), as UTF-8.
struct NumberSeparators {
  std::string decimal = ".";
  std::string group = ",";
};

NumberSeparators CurrentSeparators();

// Tests fix the separators (a comma locale, say); nullopt goes back to the user's locale.
void SetSeparatorsOverride(std::optional<NumberSeparators> separators);

// A 32-bit float in its shortest plain decimal form with at most 7 significant digits, the
// locale's decimal separator and no grouping: 5220, 10.5, 0.1.
std::string FormatReal(float value);

// The pattern "0.0##": at least one digit before and one after the separator, at most three
// decimals, halves rounded away from zero: 45 -> 45.0, 47.727272 -> 47.727.
std::string FormatZoom(double value);

// The pattern "#,###": whole number grouped by thousands; 0 gives the empty text.
std::string FormatGrouped(double value);

// The pattern "0%": whole number, halves away from zero, then a percent sign (37.4 -> 37%).
std::string FormatWholePercent(double value);

}  // namespace platform
