#include "layout/line_breaks.h"

#include <QString>
#include <QTextBoundaryFinder>

#include "platform/text_decode.h"

namespace layout {
namespace {

// The byte offsets at which the graphemes of the line end, in order; the last is its length.
std::vector<size_t> GraphemeEnds(std::string_view utf8) {
  std::vector<size_t> ends;
  bool ascii = true;
  for (unsigned char c : utf8) ascii = ascii && c < 0x80;
  if (ascii) {
    ends.reserve(utf8.size());
    for (size_t i = 1; i <= utf8.size(); ++i) ends.push_back(i);
    return ends;
  }
  const QString text = platform::Utf8Text(utf8);
  QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
  // UTF-16 positions to UTF-8 offsets: a unit below 0x80 is one byte, below 0x800 two, a
  // surrogate pair four, any other three.
  size_t byte = 0;
  qsizetype unit = 0;
  for (qsizetype at = finder.toNextBoundary(); at > 0; at = finder.toNextBoundary()) {
    for (; unit < at; ++unit) {
      const char16_t u = text.at(unit).unicode();
      if (QChar::isHighSurrogate(u) && unit + 1 < text.size()) {
        byte += 4;
        ++unit;
      } else {
        byte += u < 0x80 ? 1 : u < 0x800 ? 2 : 3;
      }
    }
    ends.push_back(std::min(byte, utf8.size()));
  }
  if (ends.empty() || ends.back() != utf8.size()) ends.push_back(utf8.size());
  return ends;
}

}  // namespace

std::vector<size_t> WrapLine(std::string_view utf8, double width, const FontSpec& font,
                             TextMeasure& measure) {
  // Most lines fit whole; a long text is not measured whole only to learn that it does not.
  constexpr size_t kMeasuredWhole = 4096;
  if (utf8.empty() || (utf8.size() <= kMeasuredWhole && measure.Fits(font, utf8, width)))
    return {utf8.size()};
  const std::vector<size_t> ends = GraphemeEnds(utf8);
  std::vector<size_t> pieces;
  size_t start = 0;
  size_t first = 0;  // index into ends of the first grapheme after start
  while (start < utf8.size()) {
    auto fits = [&](size_t i) {
      return measure.Fits(font, utf8.substr(start, ends[i] - start), width);
    };
    // The most graphemes that fit, one at the least. Searched from the piece's start with steps
    // that double, then halved, so that a piece costs what its own length costs, however long
    // the rest of the line: a line of a million characters wraps in linear time.
    const size_t last = ends.size() - 1;
    size_t best = first;
    if (fits(first)) {
      size_t lo = first, step = 1;
      while (lo < last && fits(std::min(last, lo + step))) {
        lo = std::min(last, lo + step);
        step *= 2;
      }
      if (lo == last) {  // the whole rest fits: the last piece
        pieces.push_back(utf8.size() - start);
        break;
      }
      size_t hi = std::min(last, lo + step);  // fits(lo), !fits(hi)
      while (hi - lo > 1) {
        const size_t mid = lo + (hi - lo) / 2;
        (fits(mid) ? lo : hi) = mid;
      }
      best = lo;
    }
    size_t cut = ends[best];
    if (cut < utf8.size() && utf8[cut] == ' ') {
      while (cut < utf8.size() && utf8[cut] == ' ') ++cut;  // blanks hang at the piece's end
    } else {
      // After the last blank that fits, unless only blanks come before it.
      for (size_t b = cut; b-- > start;) {
        if (utf8[b] != ' ') continue;
        if (utf8.substr(start, b - start).find_first_not_of(' ') != std::string_view::npos)
          cut = b + 1;
        break;
      }
    }
    pieces.push_back(cut - start);
    start = cut;
    while (first < ends.size() && ends[first] <= start) ++first;
  }
  return pieces;
}

}  // namespace layout
