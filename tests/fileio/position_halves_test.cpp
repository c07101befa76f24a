/*
 * Checks how a position held as a double splits into two signed 32-bit halves and joins again, and
 * what becomes of fractions, NaN and values beyond 64 bits.
 */
#include "fileio/position_halves.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

TEST(PositionHalvesTest, SplitsIntoSignedHalves) {
  struct Case {
    double value;
    int32_t low;
    int32_t high;
  };
  // The low half is the lower 32 bits read as signed: 3000000000 - 4294967296 = -1294967296. The
  // high half rounds down: -10 is -1 * 4294967296 + 4294967286, and that low pattern reads as -10.
  const Case cases[] = {
      {0, 0, 0},
      {2147483647.0, 2147483647, 0},
      {3000000000.0, -1294967296, 0},
      {4294967295.0, -1, 0},
      {4294967296.0, 0, 1},
      {8589934591.0, -1, 1},
      {-10, -10, -1},
      {-4294967296.0, 0, -1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(LowHalf(c.value), c.low) << c.value;
    EXPECT_EQ(HighHalf(c.value), c.high) << c.value;
    // Joined again through the unsigned halves, a value of 0 or more comes back unchanged.
    if (c.value >= 0) {
      EXPECT_EQ(JoinHalves(AsUnsigned32(c.low), AsUnsigned32(c.high)), c.value) << c.value;
    }
  }
}

TEST(PositionHalvesTest, Unsigned32ReadsThePatternAsUnsigned) {
  EXPECT_EQ(AsUnsigned32(5), 5.0);
  EXPECT_EQ(AsUnsigned32(-1), 4294967295.0);
  EXPECT_EQ(AsUnsigned32(std::numeric_limits<int32_t>::min()), 2147483648.0);
  EXPECT_EQ(JoinHalves(7, 2), 2 * 4294967296.0 + 7);
}

TEST(PositionHalvesTest, ValuesThatAreNoWholeNumbersOfTheRange) {
  EXPECT_EQ(QuadWordToInt64(2.7), 2);
  EXPECT_EQ(QuadWordToInt64(-2.7), -2);
  EXPECT_EQ(QuadWordToInt64(std::nan("")), 0);
  EXPECT_EQ(QuadWordToInt64(1e300), std::numeric_limits<int64_t>::max());
  EXPECT_EQ(QuadWordToInt64(-1e300), std::numeric_limits<int64_t>::min());
  // The upper 32 bits of the largest int64_t, to which 1e300 is clamped.
  EXPECT_EQ(HighHalf(1e300), 0x7FFFFFFF);
}

}  // namespace
