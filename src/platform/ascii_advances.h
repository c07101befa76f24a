#pragma once

#include <QChar>
#include <QString>
#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace platform {

// Printable ASCII, the great majority of every text file, measured once for a font: each
// character's advance. A text of it is as wide as its characters' advances together but for
// kerning, which a fixed-pitch font has none of (then every advance is the same). The paper's
// measure, the printer, the PDF writer and the page picture all take it from here.
class AsciiAdvances {
 public:
  static constexpr char16_t kFirst = 0x20, kLast = 0x7E;
  static constexpr size_t kCount = kLast - kFirst + 1;

  static bool Printable(char c) {
    return static_cast<unsigned char>(c) >= kFirst && static_cast<unsigned char>(c) <= kLast;
  }
  // Eight bytes at a time: nearly every line of a text is asked, some on the thread that every
  // page waits for. Within a byte below 0x80, adding 0x60 sets its top bit from the blank on,
  // and adding 1 sets it past the tilde; no sum carries into the next byte.
  static bool Printable(std::string_view text) {
    constexpr uint64_t kOnes = 0x0101010101010101ULL, kTops = 0x8080808080808080ULL;
    const char* at = text.data();
    const char* const end = at + text.size();
    for (; end - at >= 8; at += 8) {
      uint64_t word;
      std::memcpy(&word, at, sizeof word);
      if (word & kTops) return false;
      if ((((word + kOnes * 0x60) & ~(word + kOnes)) & kTops) != kTops) return false;
    }
    return std::all_of(at, end, [](char c) { return Printable(c); });
  }
  static bool Printable(const QString& text) {
    return std::all_of(text.begin(), text.end(),
                       [](QChar c) { return c.unicode() >= kFirst && c.unicode() <= kLast; });
  }
  // The characters from the blank on, as one text (to look their glyphs up at once).
  static QString Characters() {
    QString all;
    for (char16_t c = kFirst; c <= kLast; ++c) all += QChar(c);
    return all;
  }

  AsciiAdvances() = default;
  // `advance(i)` is the advance of the character kFirst + i, in any unit.
  template <typename Advance>
  static AsciiAdvances Measure(Advance&& advance) {
    AsciiAdvances table;
    for (size_t i = 0; i < kCount; ++i) {
      table.advances_[i] = static_cast<double>(advance(i));
      table.widest_ = std::max(table.widest_, table.advances_[i]);
    }
    table.measured_ = true;
    return table;
  }

  bool Measured() const { return measured_; }
  double Of(char c) const { return advances_[static_cast<unsigned char>(c) - kFirst]; }
  double Widest() const { return widest_; }
  // Whether every character's advance is the blank's, within `tolerance`.
  bool Uniform(double tolerance) const {
    return measured_ && std::all_of(advances_.begin(), advances_.end(), [&](double a) {
             return std::abs(a - advances_[0]) < tolerance;
           });
  }
  // The advances of a printable ASCII text together.
  double Sum(std::string_view printable) const {
    double sum = 0;
    for (const char c : printable) sum += Of(c);
    return sum;
  }

 private:
  std::array<double, kCount> advances_{};
  double widest_ = 0;
  bool measured_ = false;
};

}  // namespace platform
