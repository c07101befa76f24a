#pragma once

#include <cmath>
#include <cstdint>
#include <limits>

#include "platform/app_error.h"

// Conversions from floating point to integer round to nearest with ties to even, everywhere in
// the program. The checked forms raise Overflow (6) out of range; the
// clamped forms are for values read from the settings file, which must never stop the program.

template <typename Int>
Int RoundChecked(double value) {
  if (std::isnan(value)) throw OverflowError();
  const double r = std::nearbyint(value);  // default rounding mode: ties to even
  if (r < static_cast<double>(std::numeric_limits<Int>::min()) ||
      r > static_cast<double>(std::numeric_limits<Int>::max()))
    throw OverflowError();
  return static_cast<Int>(r);
}

template <typename Int>
Int RoundClamped(double value) {
  if (std::isnan(value)) return 0;
  const double r = std::nearbyint(value);
  if (r <= static_cast<double>(std::numeric_limits<Int>::min()))
    return std::numeric_limits<Int>::min();
  if (r >= static_cast<double>(std::numeric_limits<Int>::max()))
    return std::numeric_limits<Int>::max();
  return static_cast<Int>(r);
}

inline int16_t RoundToInt16(double value) { return RoundChecked<int16_t>(value); }
inline int32_t RoundToInt32(double value) { return RoundChecked<int32_t>(value); }
