/*
 * Turns settings text into numbers, yes/no answers and trimmed strings without ever reporting an
 * error. LeadingNumber does the scanning; ParseNumber hands it a copy with a dot for the first
 * comma, and IsYes falls back on it when no known word matches.
 */
#include "platform/setting_values.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <string>

namespace {

bool Skipped(char c) { return c == ' ' || c == '\t' || c == '\n'; }

// The index of the first character at or after i that is not skipped.
size_t SkipBlanks(std::string_view text, size_t i) {
  while (i < text.size() && Skipped(text[i])) ++i;
  return i;
}
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Lower case for ASCII and for the Latin-1 letters in UTF-8 (so "SÌ" matches "sì").
std::string Lower(std::string_view text) {
  std::string out(text);
  for (size_t i = 0; i < out.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(out[i]);
    if (c >= 'A' && c <= 'Z') {
      out[i] = static_cast<char>(c + 32);
    } else if (c == 0xC3 && i + 1 < out.size()) {
      const unsigned char n = static_cast<unsigned char>(out[i + 1]);
      // The capitals' second bytes lie 0x20 below the small letters': C3 8C (Ì) becomes C3 AC (ì).
      // 0x97 is the multiplication sign, which has no lower case.
      if (n >= 0x80 && n <= 0x9E && n != 0x97) out[i + 1] = static_cast<char>(n + 0x20);
      ++i;
    }
  }
  return out;
}

}  // namespace

double LeadingNumber(std::string_view text) {
  size_t i = SkipBlanks(text, 0);
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
    negative = text[i] == '-';
    ++i;
  }
  std::string int_digits;   // without leading zeros
  std::string frac_digits;
  bool digits = false;
  bool point = false;
  for (;; ++i) {
    // Blanks inside the number are passed over too, so "1 000" reads as 1000.
    i = SkipBlanks(text, i);
    if (i >= text.size()) break;
    const char c = text[i];
    if (IsDigit(c)) {
      digits = true;
      if (point) {
        frac_digits += c;
      } else if (c != '0' || !int_digits.empty()) {
        int_digits += c;
      }
    } else if (c == '.' && !point) {
      point = true;
    } else {
      break;
    }
  }
  if (!digits) return 0;
  long long exponent = 0;
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    size_t j = SkipBlanks(text, i + 1);
    bool exp_negative = false;
    if (j < text.size() && (text[j] == '+' || text[j] == '-')) {
      exp_negative = text[j] == '-';
      ++j;
    }
    long long value = 0;
    for (;; ++j) {
      j = SkipBlanks(text, j);
      if (j >= text.size() || !IsDigit(text[j])) break;
      // Growth stops at seven digits, far past the limit of 400 below, so the value cannot
      // overflow; further digits are still consumed.
      if (value < 1000000) value = value * 10 + (text[j] - '0');
    }
    exponent = exp_negative ? -value : value;
  }
  // The value is 0.<significant digits> x 10^magnitude.
  std::string significant = int_digits + frac_digits;
  // "12.5" gives the digits 125 and magnitude 2, that is 0.125e2.
  long long magnitude = static_cast<long long>(int_digits.size()) + exponent;
  if (int_digits.empty()) {
    const size_t nz = frac_digits.find_first_not_of('0');
    if (nz == std::string::npos) return 0;
    significant = frac_digits.substr(nz);
    // Zeros after the point lower the magnitude: "0.005" has nz = 2, leaving 0.5e-2.
    magnitude = exponent - static_cast<long long>(nz);
  }
  constexpr double kMax = std::numeric_limits<double>::max();
  if (magnitude > 400) return negative ? -kMax : kMax;
  if (magnitude < -400) return 0;
  // Digits past a few hundred cannot change a double.
  if (significant.size() > 800) significant.resize(800);
  const std::string number = "0." + significant + "e" + std::to_string(magnitude);
  double result = 0;
  const auto res = std::from_chars(number.data(), number.data() + number.size(), result);
  // from_chars leaves the result untouched when out of range, so the magnitude's sign tells
  // overflow from underflow.
  if (res.ec == std::errc::result_out_of_range) result = magnitude > 0 ? kMax : 0;
  return negative ? -result : result;
}

float ParseNumber(std::string_view text) {
  std::string dotted(text);
  const size_t comma = dotted.find(',');
  // A dot already there still counts: "1.234,5" becomes "1.234.5" and reads as 1.234.
  if (comma != std::string::npos) dotted[comma] = '.';
  const double value = LeadingNumber(dotted);
  constexpr double kMax = std::numeric_limits<float>::max();
  // Clamped before the cast, which is undefined for a double beyond the float range.
  if (value > kMax) return std::numeric_limits<float>::max();
  if (value < -kMax) return -std::numeric_limits<float>::max();
  return static_cast<float>(value);
}

std::string TrimSpaces(std::string_view text) {
  const size_t b = text.find_first_not_of(' ');
  if (b == std::string_view::npos) return std::string();
  return std::string(text.substr(b, text.find_last_not_of(' ') - b + 1));
}

bool IsYes(std::string_view text) {
  // The whole text must equal a word: " yes" with its blank matches none and, having no number,
  // ends up false.
  const std::string word = Lower(text);
  for (const char* yes : {"on", "true", "vero", "1", "enabled", "si", "s\xC3\xAC", "yes"})
    if (word == yes) return true;
  for (const char* no : {"off", "false", "falso", "0", "disabled", "no"})
    if (word == no) return false;
  return LeadingNumber(text) != 0;
}
