/*
 * Runs tables of literal strings through the setting parsers and compares each result with a fixed
 * value; malformed input has an expected value too, not an error.
 */
#include "platform/setting_values.h"

#include <gtest/gtest.h>

#include <cfloat>

TEST(ParseNumber, ReadsTheLeadingNumber) {
  struct Case {
    const char* text;
    float expected;
  };
  // Blanks drop out even inside a number, and a second separator ends it: "1,5,3" gives 1.5. An
  // exponent without digits is ignored, so "1e+" is 1. Overflow clamps to ±FLT_MAX, never
  // infinity.
  const Case cases[] = {
      {"10,5", 10.5f},   {"10.5", 10.5f},    {"1,5,3", 1.5f},     {" 1 2 . 5 ", 12.5f},
      {"\t-3\n", -3.0f}, {"+7", 7.0f},       {"1e3", 1000.0f},    {"2.5E-1", 0.25f},
      {"1 e 2", 100.0f}, {"1e", 1.0f},       {"1e+", 1.0f},       {"3x4", 3.0f},
      {"1.2.3", 1.2f},   {".5", 0.5f},       {"-.5", -0.5f},      {"", 0.0f},
      {"abc", 0.0f},     {"-", 0.0f},        {".", 0.0f},         {"e5", 0.0f},
      {"0045", 45.0f},   {"1e400", FLT_MAX}, {"-1e400", -FLT_MAX}, {"1e-400", 0.0f},
      {"1e39", FLT_MAX}, {"5220", 5220.0f},  {"45,0", 45.0f},
  };
  for (const Case& c : cases) EXPECT_FLOAT_EQ(ParseNumber(c.text), c.expected) << c.text;
}

TEST(ParseNumber, HugeDigitStringsStayExact) {
  EXPECT_FLOAT_EQ(ParseNumber(std::string(5000, '0') + "7"), 7.0f);
  // The 1 stands at decimal place 301, so 10^-301 times 10^305 is 10^4.
  EXPECT_FLOAT_EQ(ParseNumber("0." + std::string(300, '0') + "1e305"), 1e4f);
  // 10^2000 alone exceeds a double, so clamping before the exponent is applied would lose the
  // 10^5.
  EXPECT_FLOAT_EQ(ParseNumber("1" + std::string(2000, '0') + "e-1995"), 1e5f);
}

TEST(LeadingNumber, TakesNoCommaAsDecimalSeparator) {
  EXPECT_DOUBLE_EQ(LeadingNumber("10,5"), 10.0);
  EXPECT_DOUBLE_EQ(LeadingNumber("-300.7"), -300.7);
  // 2^32, one past the largest unsigned 32-bit value.
  EXPECT_DOUBLE_EQ(LeadingNumber("4294967296"), 4294967296.0);
}

TEST(IsYes, WordsAndNumbers) {
  struct Case {
    const char* text;
    bool expected;
  };
  // The escapes are UTF-8 ì and Ì, so case folding must reach beyond ASCII. 0.5 counts as yes:
  // truncating to an integer would break it.
  const Case cases[] = {
      {"yes", true},     {"YES", true},    {"S\xC3\xAC", true},  {"S\xC3\x8C", true},
      {"si", true},      {"on", true},     {"True", true},       {"vero", true},
      {"Enabled", true}, {"1", true},      {"2", true},          {"-1", true},
      {"0.5", true},     {"1 ", true},     {"no", false},        {"No", false},
      {"off", false},    {"FALSO", false}, {"disabled", false},  {"0", false},
      {"0.0", false},    {"maybe", false}, {"", false},          {" yes", false},
  };
  for (const Case& c : cases) EXPECT_EQ(IsYes(c.text), c.expected) << c.text;
}
