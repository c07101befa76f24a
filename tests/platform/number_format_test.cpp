/*
 * Runs number formatters over tables of values and compares the exact text under two separator
 * settings, English and decimal comma. Each test hands a formatter and its table to the fixture,
 * which switches the separators override before each call. That override outlives a single call,
 * so teardown clears it.
 */
#include "platform/number_format.h"

#include <gtest/gtest.h>

using namespace platform;

namespace {

struct FormatCase {
  double value;
  const char* english;
  const char* comma;  // decimal comma, '.' grouping
};

class Separators : public ::testing::Test {
 protected:
  // Runs after a failed test too, so the comma setting can't leak into the next one.
  void TearDown() override { SetSeparatorsOverride(std::nullopt); }
  void English() { SetSeparatorsOverride(NumberSeparators{".", ","}); }
  void Comma() { SetSeparatorsOverride(NumberSeparators{",", "."}); }
  template <typename F>
  void Check(F format, std::initializer_list<FormatCase> cases) {
    // A mismatch doesn't stop the loop; the streamed value tells which row failed.
    for (const FormatCase& c : cases) {
      English();
      EXPECT_EQ(format(c.value), c.english) << c.value;
      Comma();
      EXPECT_EQ(format(c.value), c.comma) << c.value;
    }
  }
};

}  // namespace

TEST_F(Separators, RealIsShortestPlainWithSevenDigits) {
  // 12345678 fits a float exactly, so its last digit is lost to the seven-digit limit, not to the
  // cast.
  Check([](double v) { return FormatReal(static_cast<float>(v)); },
        {{5220, "5220", "5220"},
         {10.5, "10.5", "10,5"},
         {11, "11", "11"},
         {0.1, "0.1", "0,1"},
         {-2.25, "-2.25", "-2,25"},
         {1234567.0, "1234567", "1234567"},
         {12345678.0, "12345680", "12345680"},
         {1e10, "10000000000", "10000000000"},
         {0.000125, "0.000125", "0,000125"},
         {47.727272, "47.72727", "47,72727"},
         {0, "0", "0"}});
}

TEST_F(Separators, ZoomPatternKeepsOneToThreeDecimals) {
  Check(FormatZoom, {{45, "45.0", "45,0"},
                     {40, "40.0", "40,0"},
                     {62.5, "62.5", "62,5"},
                     {100, "100.0", "100,0"},
                     {47.727272, "47.727", "47,727"},
                     {45.4545454, "45.455", "45,455"},
                     {0.0005, "0.001", "0,001"},  // halves away from zero
                     {99.9996, "100.0", "100,0"},
                     {0.25, "0.25", "0,25"}});
}

TEST_F(Separators, GroupedPatternGroupsThousands) {
  // Zero gives empty text, and so does 0.4, which rounds to it.
  Check(FormatGrouped, {{1234567, "1,234,567", "1.234.567"},
                        {999, "999", "999"},
                        {1000, "1,000", "1.000"},
                        {0, "", ""},
                        {0.4, "", ""},
                        {4294967295.0, "4,294,967,295", "4.294.967.295"},
                        {1499.5, "1,500", "1.500"}});
}

TEST_F(Separators, WholePercentRoundsHalvesAway) {
  // Half-to-even rounding would fail here: 2.5 would give 2%, and -4.5 would give -4%.
  Check(FormatWholePercent, {{37.4, "37%", "37%"},
                             {99.5, "100%", "100%"},
                             {2.5, "3%", "3%"},
                             {0, "0%", "0%"},
                             {-4.5, "-5%", "-5%"}});
}
