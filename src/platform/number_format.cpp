/*
 * Turns floating-point values into display text by working on decimal digit strings instead of
 * further arithmetic. Each formatter has ToDecimal produce a fixed count of significant digits and
 * a point position, then assembles the text: FormatReal places the point itself, while the pattern
 * formatters go through RoundAway. Separators are looked up anew on each call that needs them, so
 * an override takes effect at once. Infinities and NaN come out as zero does.
 */
#include "platform/number_format.h"

#include <QLocale>
#include <charconv>
#include <cmath>
#include <cstdlib>

namespace platform {
namespace {

std::optional<NumberSeparators>& Override() {
  static std::optional<NumberSeparators> value;
  return value;
}

// A finite value as decimal digits: |value| = 0.d1 d2 ... dn x 10^point_pos, with the digit
// string holding `significant` correctly rounded digits (leading digit non-zero unless 0).
struct Decimal {
  bool negative = false;
  std::string digits;  // no leading zeros
  int point_pos = 0;   // digits before the decimal point (may be <= 0 or > digits.size())
};

Decimal ToDecimal(double value, int significant) {
  Decimal d;
  // Zero and non-finite values share one form, a single 0 before the point, so the exponent
  // parsing below always has a number to read.
  if (value == 0 || !std::isfinite(value)) {
    d.digits = "0";
    d.point_pos = 1;
    return d;
  }
  d.negative = value < 0;
  char buf[64];
  // Scientific form puts one digit before the point, so the precision is one less than the digits
  // wanted. 47.727 gives 4.7727...e+01: exponent 1, hence point_pos 2.
  auto res = std::to_chars(buf, buf + sizeof buf, std::fabs(value), std::chars_format::scientific,
                           significant - 1);
  std::string s(buf, res.ptr);
  const size_t e = s.find('e');
  const int exponent = std::atoi(s.c_str() + e + 1);
  for (size_t i = 0; i < e; ++i)
    if (s[i] != '.') d.digits += s[i];
  d.point_pos = exponent + 1;
  return d;
}

// Rounds the decimal to `decimals` places after the point, halves away from zero, and returns
// integer part and fraction part as digit strings (integer part at least "0").
void RoundAway(const Decimal& d, int decimals, std::string& int_part, std::string& frac_part) {
  // Lay the digits out on a fixed grid: integer digits, then exactly `decimals` fraction digits.
  std::string all;
  int point = d.point_pos;
  if (point <= 0) {
    // Zeros fill the gap up to the first digit, plus one for the integer part: 0.05 has point_pos
    // -1, so 00 goes before the 5 and the point moves to 1.
    all = std::string(static_cast<size_t>(-point) + 1, '0') + d.digits;
    point = 1;
  } else {
    all = d.digits;
    if (static_cast<int>(all.size()) < point) all.append(static_cast<size_t>(point) - all.size(), '0');
  }
  const size_t keep = static_cast<size_t>(point + decimals);
  bool round_up = false;
  if (all.size() > keep) {
    // The first dropped digit alone decides, which suffices for halves away from zero; the sign
    // plays no part here.
    round_up = all[keep] >= '5';
    all.resize(keep);
  } else {
    all.append(keep - all.size(), '0');
  }
  if (round_up) {
    int i = static_cast<int>(all.size()) - 1;
    while (i >= 0 && all[static_cast<size_t>(i)] == '9') all[static_cast<size_t>(i--)] = '0';
    if (i >= 0) {
      ++all[static_cast<size_t>(i)];
    } else {
      // Every kept digit was 9, so the number gains an integer digit: 9.9996 to three places goes
      // from 9999 to 0000, then 10000 with the point at 2.
      all.insert(all.begin(), '1');
      ++point;
    }
  }
  int_part = all.substr(0, static_cast<size_t>(point));
  frac_part = all.substr(static_cast<size_t>(point));
  const size_t nz = int_part.find_first_not_of('0');
  int_part = nz == std::string::npos ? "0" : int_part.substr(nz);
}

bool AllZero(const std::string& a, const std::string& b) {
  return a.find_first_not_of('0') == std::string::npos &&
         b.find_first_not_of('0') == std::string::npos;
}

}  // namespace

NumberSeparators CurrentSeparators() {
  if (Override()) return *Override();
  const QLocale locale = QLocale::system();
  NumberSeparators s;
  s.decimal = locale.decimalPoint().toStdString();
  s.group = locale.groupSeparator().toStdString();
  // An empty group separator is kept, and digits then run together; only the decimal one needs a
  // fallback.
  if (s.decimal.empty()) s.decimal = ".";
  return s;
}

void SetSeparatorsOverride(std::optional<NumberSeparators> separators) {
  Override() = std::move(separators);
}

std::string FormatReal(float value) {
  if (!std::isfinite(value) || value == 0) return "0";
  const Decimal d = ToDecimal(static_cast<double>(value), 7);
  std::string digits = d.digits;
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
  std::string int_part, frac_part;
  const int n = static_cast<int>(digits.size());
  if (d.point_pos <= 0) {
    int_part = "0";
    frac_part = std::string(static_cast<size_t>(-d.point_pos), '0') + digits;
  } else if (d.point_pos >= n) {
    // Trimmed zeros that belong to the integer part are put back: 5220 is held as 522 with
    // point_pos 4.
    int_part = digits + std::string(static_cast<size_t>(d.point_pos - n), '0');
  } else {
    int_part = digits.substr(0, static_cast<size_t>(d.point_pos));
    frac_part = digits.substr(static_cast<size_t>(d.point_pos));
  }
  std::string out = d.negative ? "-" : "";
  out += int_part;
  if (!frac_part.empty()) out += CurrentSeparators().decimal + frac_part;
  return out;
}

std::string FormatZoom(double value) {
  std::string int_part, frac_part;
  // At 15 digits a decimal half survives its binary approximation: 1.0005 reads as
  // 1.00050000000000 and rounds to 1.001.
  const Decimal d = ToDecimal(value, 15);
  RoundAway(d, 3, int_part, frac_part);
  while (frac_part.size() > 1 && frac_part.back() == '0') frac_part.pop_back();
  // The sign is decided after rounding, so -0.0004 gives 0.0 and not -0.0.
  std::string out = (d.negative && !AllZero(int_part, frac_part)) ? "-" : "";
  return out + int_part + CurrentSeparators().decimal + frac_part;
}

std::string FormatGrouped(double value) {
  std::string int_part, frac_part;
  // With 17 digits a value just under a half stays under it: 0.49999999999999994 rounds to 0,
  // where 15 digits would make it 0.5 and then 1.
  const Decimal d = ToDecimal(value, 17);
  RoundAway(d, 0, int_part, frac_part);
  if (int_part == "0") return "";
  const std::string group = CurrentSeparators().group;
  std::string out;
  const size_t n = int_part.size();
  for (size_t i = 0; i < n; ++i) {
    // Counted from the right, with no separator before the first digit: 1234567 breaks where 6 and
    // 3 digits remain.
    if (i > 0 && (n - i) % 3 == 0) out += group;
    out += int_part[i];
  }
  return d.negative ? "-" + out : out;
}

std::string FormatWholePercent(double value) {
  std::string int_part, frac_part;
  const Decimal d = ToDecimal(value, 15);
  RoundAway(d, 0, int_part, frac_part);
  return ((d.negative && int_part != "0") ? "-" : "") + int_part + "%";
}

}  // namespace platform
