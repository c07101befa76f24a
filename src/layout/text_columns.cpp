#include "layout/text_columns.h"

#include <QChar>
#include <QTextBoundaryFinder>
#include <algorithm>
#include <iterator>

#include "platform/text_decode.h"

namespace layout {
namespace {

struct Range {
  char32_t first, last;
};

// Wide (W) and fullwidth (F) characters of Unicode's East Asian Width: the CJK scripts and
// symbols, Hangul syllables, fullwidth forms and the emoji that show as pictures.
constexpr Range kWide[] = {
    {0x1100, 0x115F},   {0x231A, 0x231B},   {0x2329, 0x232A},   {0x23E9, 0x23EC},
    {0x23F0, 0x23F0},   {0x23F3, 0x23F3},   {0x25FD, 0x25FE},   {0x2614, 0x2615},
    {0x2648, 0x2653},   {0x267F, 0x267F},   {0x2693, 0x2693},   {0x26A1, 0x26A1},
    {0x26AA, 0x26AB},   {0x26BD, 0x26BE},   {0x26C4, 0x26C5},   {0x26CE, 0x26CE},
    {0x26D4, 0x26D4},   {0x26EA, 0x26EA},   {0x26F2, 0x26F3},   {0x26F5, 0x26F5},
    {0x26FA, 0x26FA},   {0x26FD, 0x26FD},   {0x2705, 0x2705},   {0x270A, 0x270B},
    {0x2728, 0x2728},   {0x274C, 0x274C},   {0x274E, 0x274E},   {0x2753, 0x2755},
    {0x2757, 0x2757},   {0x2795, 0x2797},   {0x27B0, 0x27B0},   {0x27BF, 0x27BF},
    {0x2B1B, 0x2B1C},   {0x2B50, 0x2B50},   {0x2B55, 0x2B55},   {0x2E80, 0x303E},
    {0x3041, 0x33FF},   {0x3400, 0x4DBF},   {0x4E00, 0x9FFF},   {0xA000, 0xA4CF},
    {0xA960, 0xA97F},   {0xAC00, 0xD7A3},   {0xF900, 0xFAFF},   {0xFE10, 0xFE19},
    {0xFE30, 0xFE6F},   {0xFF00, 0xFF60},   {0xFFE0, 0xFFE6},   {0x16FE0, 0x16FE4},
    {0x17000, 0x18CFF}, {0x1B000, 0x1B2FF}, {0x1F004, 0x1F004}, {0x1F0CF, 0x1F0CF},
    {0x1F18E, 0x1F18E}, {0x1F191, 0x1F19A}, {0x1F200, 0x1F2FF}, {0x1F300, 0x1F64F},
    {0x1F680, 0x1F6FF}, {0x1F7E0, 0x1F7EB}, {0x1F90C, 0x1F9FF}, {0x1FA70, 0x1FAFF},
    {0x20000, 0x2FFFD}, {0x30000, 0x3FFFD},
};

bool IsWide(char32_t c) {
  const Range* found = std::upper_bound(std::begin(kWide), std::end(kWide), c,
                                        [](char32_t v, const Range& r) { return v < r.first; });
  return found != std::begin(kWide) && c <= std::prev(found)->last;
}

// The columns of a character that joins no other (neither a mark nor a format character nor a
// jamo): two for a wide one, else one.
int SpacingColumns(char32_t c) {
  return c >= kWide[0].first && IsWide(c) ? 2 : 1;
}

}  // namespace

char32_t CodePointAt(std::string_view utf8, size_t at, size_t* length) {
  const auto byte = [&](size_t i) { return static_cast<unsigned char>(utf8[i]); };
  const unsigned char lead = byte(at);
  size_t n = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
  n = std::min(n, utf8.size() - at);
  char32_t c = n == 1 ? lead : lead & (0xFF >> (n + 1));
  for (size_t i = 1; i < n; ++i) c = (c << 6) | (byte(at + i) & 0x3F);
  *length = n;
  return c;
}

int CharacterColumns(char32_t c) {
  if (c < 0x300) return 1;  // Latin, the most of every text
  switch (QChar::category(c)) {
    case QChar::Mark_NonSpacing:
    case QChar::Mark_Enclosing:
    case QChar::Other_Format:
      return 0;
    default:
      break;
  }
  if (c >= 0x1160 && c <= 0x11FF) return 0;  // Hangul vowels and finals join the initial
  return SpacingColumns(c);
}

void ExpandTabs(std::string& utf8, int tab_size, long* start_column) {
  const bool tabs = utf8.find('\t') != std::string::npos;
  if (!tabs && !start_column) return;
  const int stop = std::max(1, tab_size);
  std::string expanded;
  if (tabs) expanded.reserve(utf8.size() + 8 * static_cast<size_t>(stop));
  long column = start_column ? *start_column : 0;
  for (size_t at = 0; at < utf8.size();) {
    size_t length = 1;
    const char32_t c = CodePointAt(utf8, at, &length);
    if (c == '\t') {
      const long next = (column / stop + 1) * stop;
      expanded.append(static_cast<size_t>(next - column), ' ');
      column = next;
    } else {
      if (tabs) expanded.append(utf8, at, length);
      column += CharacterColumns(c);
    }
    at += length;
  }
  if (start_column) *start_column = column;
  if (tabs) utf8.swap(expanded);
}

long TextColumns(std::string_view utf8) {
  long columns = 0;
  for (size_t at = 0; at < utf8.size();) {
    const auto lead = static_cast<unsigned char>(utf8[at]);
    if (lead < 0x80) {
      ++columns;  // ASCII, one column each
      ++at;
      continue;
    }
    size_t length = 1;
    columns += CharacterColumns(CodePointAt(utf8, at, &length));
    at += length;
  }
  return columns;
}

namespace {

// Whether a character may join the one before or after it into one grapheme, or stand in a
// script whose clusters need Qt's rules: marks, format characters and joiners, controls, the
// Indic and South-East Asian scripts, Hangul jamo, regional indicators, emoji modifiers, tags,
// the halfwidth sound marks, and what Unicode has not assigned. Said of more than those that
// do, never of fewer: a line with any of them is clustered by Qt.
bool MayJoin(char32_t c) {
  if (c < 0x300) return c < 0x20 || (c >= 0x7F && c < 0xA0) || c == 0xAD;
  switch (QChar::category(c)) {
    case QChar::Mark_NonSpacing:
    case QChar::Mark_SpacingCombining:
    case QChar::Mark_Enclosing:
    case QChar::Other_Control:
    case QChar::Other_Format:
    case QChar::Other_Surrogate:
    case QChar::Other_PrivateUse:
    case QChar::Other_NotAssigned:
      return true;
    default:
      break;
  }
  constexpr Range kJoining[] = {
      {0x0900, 0x11FF},   {0x1700, 0x1CFF},   {0xA800, 0xABFF},   {0xD7B0, 0xD7FF},
      {0xFF9E, 0xFF9F},   {0x10A00, 0x10AFF}, {0x11000, 0x11FFF}, {0x16F00, 0x16F9F},
      {0x1D165, 0x1D1AD}, {0x1E000, 0x1E9FF}, {0x1F1E6, 0x1F1FF}, {0x1F3FB, 0x1F3FF},
      {0xE0000, 0xE0FFF},
  };
  for (const Range& r : kJoining)
    if (c >= r.first && c <= r.last) return true;
  return false;
}

}  // namespace

std::vector<platform::TextCluster> TextClusters(std::string_view utf8) {
  // Most lines beyond ASCII are of letters that each stand alone (accented Latin, Greek,
  // Cyrillic, Arabic and Hebrew letters without their points, CJK, Hangul syllables): each
  // character is its own cluster, which the UTF-8 tells without Qt's boundaries.
  size_t characters = 0;  // the bytes that begin one
  for (const char byte : utf8) characters += (static_cast<unsigned char>(byte) & 0xC0) != 0x80;
  std::vector<platform::TextCluster> clusters;
  clusters.reserve(characters);
  for (size_t at = 0; at < utf8.size();) {
    size_t length = 1;
    const char32_t c = CodePointAt(utf8, at, &length);
    if (MayJoin(c)) return TextClusters(platform::Utf8Text(utf8));
    clusters.push_back({c >= 0x10000 ? 2u : 1u, SpacingColumns(c)});
    at += length;
  }
  return clusters;
}

std::vector<platform::TextCluster> TextClusters(const QString& text) {
  std::vector<platform::TextCluster> clusters;
  QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
  qsizetype from = 0;
  for (qsizetype to = finder.toNextBoundary(); to > from; to = finder.toNextBoundary()) {
    int32_t columns = 0;
    for (qsizetype at = from; at < to; ++at) {
      char32_t c = text[at].unicode();
      if (text[at].isHighSurrogate() && at + 1 < to && text[at + 1].isLowSurrogate()) {
        c = QChar::surrogateToUcs4(text[at], text[at + 1]);
        ++at;
      }
      columns += CharacterColumns(c);
    }
    clusters.push_back({static_cast<uint32_t>(to - from), columns});
    from = to;
  }
  if (from < text.size()) clusters.push_back({static_cast<uint32_t>(text.size() - from), 0});
  return clusters;
}

}  // namespace layout
