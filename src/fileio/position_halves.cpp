/*
 * Splits 64-bit whole numbers held in doubles into 32-bit halves and joins them again, both splits
 * going through the one clamping conversion.
 */
#include "fileio/position_halves.h"

#include <cmath>
#include <limits>

namespace {
constexpr double kTwoTo32 = 4294967296.0;
constexpr double kTwoTo63 = 9223372036854775808.0;
}  // namespace

int64_t QuadWordToInt64(double value) {
  if (std::isnan(value)) return 0;
  // 2^63 is already one past the largest int64_t and casting it would be undefined, so equality
  // stops here; -2^63 fits and goes on.
  if (value >= kTwoTo63) return std::numeric_limits<int64_t>::max();
  if (value < -kTwoTo63) return std::numeric_limits<int64_t>::min();
  return static_cast<int64_t>(value);  // cuts toward zero
}

int32_t LowHalf(double value) {
  return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(QuadWordToInt64(value))));
}

int32_t HighHalf(double value) {
  return static_cast<int32_t>(
      static_cast<uint32_t>(static_cast<uint64_t>(QuadWordToInt64(value)) >> 32));
}

double AsUnsigned32(int32_t value) {
  return static_cast<double>(static_cast<uint32_t>(value));
}

double JoinHalves(double low, double high) {
  return high * kTwoTo32 + low;
}
