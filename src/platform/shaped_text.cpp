#include "platform/shaped_text.h"

#include <QGlyphRun>
#include <QTextBoundaryFinder>
#include <QTextLayout>
#include <algorithm>
#include <atomic>
#include <cmath>
#include <numeric>
#include <span>
#include <tuple>
#include <utility>

namespace platform {
namespace {

struct Laid {
  QTextLayout layout;
  QTextLine line;
  Laid(const QString& text, const QFont& font, bool design_metrics) : layout(text, font) {
    QTextOption option;
    option.setUseDesignMetrics(design_metrics);
    option.setWrapMode(QTextOption::NoWrap);
    layout.setTextOption(option);
    layout.beginLayout();
    line = layout.createLine();
    layout.endLayout();
  }
};

// A character that shows nothing of its own and that no font needs to have: joiners, direction
// marks and the other format characters, variation selectors.
bool Ignorable(char32_t c) {
  return QChar::category(c) == QChar::Other_Format || (c >= 0xFE00 && c <= 0xFE0F) ||
         (c >= 0xE0100 && c <= 0xE01EF);
}

std::vector<char32_t> CodePoints(const QString& text) {
  std::vector<char32_t> out;
  for (qsizetype at = 0; at < text.size(); ++at) {
    char32_t c = text[at].unicode();
    if (text[at].isHighSurrogate() && at + 1 < text.size() && text[at + 1].isLowSurrogate()) {
      c = QChar::surrogateToUcs4(text[at], text[at + 1]);
      ++at;
    }
    out.push_back(c);
  }
  return out;
}

}  // namespace

bool IsRealFont(const QRawFont& raw) {
  return raw.isValid() && raw.pixelSize() > 0 && !raw.supportsCharacter(char32_t{0xFFFF});
}

int ShapedText::FontIndex(const QRawFont& raw) {
  for (size_t i = 0; i < fonts_.size(); ++i)
    if (fonts_[i] == raw) return static_cast<int>(i);
  if (fonts_.empty()) fonts_.reserve(4);  // a line's fonts are few: room for them at once
  fonts_.push_back(raw);
  return static_cast<int>(fonts_.size() - 1);
}

std::vector<ShapedText::Part> ShapedText::PartsOf(const QString& text,
                                                  const std::vector<TextCluster>* grid) {
  std::vector<Part> parts;
  PartsOf(text, grid, parts);
  return parts;
}

void ShapedText::PartsOf(const QString& text, const std::vector<TextCluster>* grid,
                         std::vector<Part>& parts) {
  // The clusters in the text's order: the grid's, else its graphemes.
  parts.clear();
  if (grid) {
    parts.reserve(grid->size() + 1);
    int at = 0;
    for (const TextCluster& c : *grid) {
      const int length =
          std::min<int>(static_cast<int>(c.length), static_cast<int>(text.size()) - at);
      if (length <= 0) break;
      parts.push_back({at, length, std::max(0, c.columns)});
      at += length;
    }
    if (at < text.size()) parts.push_back({at, static_cast<int>(text.size()) - at, 0});
  } else {
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    int from = 0;
    for (qsizetype to = finder.toNextBoundary(); to > from; to = finder.toNextBoundary()) {
      parts.push_back({from, static_cast<int>(to) - from, 0});
      from = static_cast<int>(to);
    }
    if (from < text.size()) parts.push_back({from, static_cast<int>(text.size()) - from, 0});
  }
}

bool ShapedText::RunsOf(const QFont& font, const QString& text, bool design_metrics,
                        const std::vector<Part>& parts, PartRuns& runs, double* advance) {
  Laid laid(text, font, design_metrics);
  if (!laid.line.isValid()) return false;
  const double baseline = laid.line.ascent();
  const QRawFont::LayoutFlags flags =
      design_metrics ? QRawFont::UseDesignMetrics : QRawFont::SeparateAdvances;
  runs.assign(parts.size(), {});
  for (size_t c = 0; c < parts.size(); ++c) {
    for (const QGlyphRun& run : laid.layout.glyphRuns(parts[c].from, parts[c].length)) {
      const QList<quint32> indexes = run.glyphIndexes();
      const QList<QPointF> positions = run.positions();
      Run& got = runs[c].emplace_back();
      got.font = run.rawFont();
      const QList<QPointF> advances = got.font.advancesForGlyphIndexes(indexes, flags);
      const qsizetype n = std::min(indexes.size(), positions.size());
      got.glyphs.reserve(static_cast<size_t>(n));
      for (qsizetype i = 0; i < n; ++i)
        got.glyphs.push_back({indexes[i], positions[i] - QPointF(0, baseline),
                              i < advances.size() ? advances[i].x() : 0});
    }
  }
  *advance = laid.line.horizontalAdvance();
  return true;
}

std::vector<ShapedText::PartSource> ShapedText::SourcesOf(const PartRuns& runs) {
  std::vector<PartSource> sources;
  sources.reserve(runs.size());
  for (const std::vector<Run>& part : runs) sources.push_back({&part, 0});
  return sources;
}

ShapedText::ShapedText(const QFont& font, const QString& text, bool design_metrics,
                       const std::vector<TextCluster>* grid, double cell) {
  if (text.isEmpty()) return;
  const std::vector<Part> parts = PartsOf(text, grid);
  PartRuns runs;
  double advance = 0;
  if (!RunsOf(font, text, design_metrics, parts, runs, &advance)) return;
  Build(font, text, design_metrics, grid != nullptr, cell, parts, SourcesOf(runs), advance);
}

void ShapedText::Build(const QFont& font, const QString& text, bool design_metrics, bool grid,
                       double cell, const std::vector<Part>& parts,
                       const std::vector<PartSource>& sources, double line_advance) {
  const Arranged arranged = Arrange(font, text, design_metrics, grid, parts, sources);
  size_t glyphs = 0, clusters = 0;
  Count(arranged, glyphs, clusters);
  Reserve(glyphs, clusters);
  Place(arranged, parts, 0, grid, cell);
  if (!grid) width_ = line_advance;
}

ShapedText::Arranged ShapedText::Arrange(const QFont& font, const QString& text,
                                         bool design_metrics, bool grid,
                                         const std::vector<Part>& parts,
                                         const std::vector<PartSource>& sources) {
  const QRawFont::LayoutFlags flags =
      design_metrics ? QRawFont::UseDesignMetrics : QRawFont::SeparateAdvances;

  // The glyphs of each cluster, as Qt maps its characters to glyphs. A glyph that two clusters
  // share (a ligature) joins them into one.
  std::vector<int> parent(parts.size());
  std::iota(parent.begin(), parent.end(), 0);
  auto root = [&parent](int c) {
    while (parent[static_cast<size_t>(c)] != c)
      c = parent[static_cast<size_t>(c)] =
          parent[static_cast<size_t>(parent[static_cast<size_t>(c)])];
    return c;
  };
  std::vector<Glyph> all;
  std::vector<int> owner;  // of each glyph in `all`: its cluster
  struct Seen {
    int font;
    uint32_t index;
    long long x, y;
    size_t order;
    bool operator<(const Seen& o) const {
      return std::tie(font, index, x, y, order) < std::tie(o.font, o.index, o.x, o.y, o.order);
    }
  };
  std::vector<Seen> seen;
  for (size_t c = 0; c < parts.size(); ++c) {
    for (const Run& run : *sources[c].runs) {
      const int f = FontIndex(run.font);
      for (const RunGlyph& g : run.glyphs) {
        const QPointF position(g.position.x() + sources[c].shift, g.position.y());
        seen.push_back({f, g.index, std::llround(position.x() * 64),
                        std::llround(position.y() * 64), all.size()});
        all.push_back({f, g.index, position, g.advance});
        owner.push_back(static_cast<int>(c));
      }
    }
  }
  // The same glyph at the same place again is the one glyph of both clusters: the first of them
  // stays, and the cluster of each later one joins the first's.
  std::sort(seen.begin(), seen.end());
  std::vector<bool> again(all.size(), false);
  for (size_t i = 1, first = 0; i < seen.size(); ++i) {
    const Seen& a = seen[first];
    const Seen& b = seen[i];
    if (a.font != b.font || a.index != b.index || a.x != b.x || a.y != b.y) {
      first = i;
      continue;
    }
    again[b.order] = true;
    parent[static_cast<size_t>(root(owner[b.order]))] = root(owner[a.order]);
  }
  if (std::find(again.begin(), again.end(), true) != again.end()) {
    size_t kept = 0;
    for (size_t g = 0; g < all.size(); ++g) {
      if (again[g]) continue;
      all[kept] = all[g];
      owner[kept] = owner[g];
      ++kept;
    }
    all.resize(kept);
    owner.resize(kept);
  }
  // Clusters joined so become one stretch of the text, with all that lies between.
  std::vector<int> last_of(parts.size());
  {
    std::vector<int> reach(parts.size(), -1);
    for (size_t c = 0; c < parts.size(); ++c) {
      const size_t r = static_cast<size_t>(root(static_cast<int>(c)));
      reach[r] = std::max(reach[r], static_cast<int>(c));
    }
    for (size_t c = 0; c < parts.size(); ++c)
      last_of[c] = reach[static_cast<size_t>(root(static_cast<int>(c)))];
  }
  Arranged arranged;
  std::vector<Stretch>& stretches = arranged.stretches;
  std::vector<Glyph>& pool = arranged.pool;
  std::vector<int> stretch_of(parts.size());
  for (size_t c = 0; c < parts.size();) {
    int end = last_of[c];
    for (size_t d = c; static_cast<int>(d) <= end; ++d) end = std::max(end, last_of[d]);
    Stretch s{static_cast<int>(c), end, 0, 0, 0, 0, 0};
    for (int d = static_cast<int>(c); d <= end; ++d) {
      s.columns += parts[static_cast<size_t>(d)].columns;
      stretch_of[static_cast<size_t>(d)] = static_cast<int>(stretches.size());
    }
    stretches.push_back(s);
    c = static_cast<size_t>(end) + 1;
  }
  pool.resize(all.size());
  {
    for (size_t g = 0; g < all.size(); ++g)
      ++stretches[static_cast<size_t>(stretch_of[static_cast<size_t>(owner[g])])].count;
    size_t at = 0;
    for (Stretch& s : stretches) {
      s.first = at;
      at += s.count;
      s.count = 0;
    }
    for (size_t g = 0; g < all.size(); ++g) {
      Stretch& s = stretches[static_cast<size_t>(stretch_of[static_cast<size_t>(owner[g])])];
      pool[s.first + s.count++] = all[g];
    }
  }
  auto glyphs_of = [&pool](const Stretch& s) {
    return std::span<Glyph>(pool.data() + s.first, s.count);
  };

  auto text_of = [&](const Stretch& s) {
    const int from = parts[static_cast<size_t>(s.first_part)].from;
    const Part& last = parts[static_cast<size_t>(s.last_part)];
    return text.mid(from, last.from + last.length - from);
  };
  if (grid) {
    // A base and its marks from different fonts: shaped again in one font that has them all,
    // else the marks centred over the base.
    for (Stretch& s : stretches) {
      if (s.count < 2) continue;
      const std::span<Glyph> own = glyphs_of(s);
      const bool one_font = std::all_of(own.begin(), own.end(), [&](const Glyph& g) {
        return g.font == own.front().font && IsRealFont(fonts_[static_cast<size_t>(g.font)]);
      });
      if (one_font) continue;
      arranged.context_free = false;
      const QString piece = text_of(s);
      const std::vector<char32_t> characters = CodePoints(piece);
      double origin = own.front().position.x();
      for (const Glyph& g : own) origin = std::min(origin, g.position.x());
      bool reshaped = false;
      for (size_t f = 0; f < fonts_.size() && !reshaped; ++f) {
        const QRawFont raw = fonts_[f];
        if (!IsRealFont(raw) || !std::all_of(characters.begin(), characters.end(), [&](char32_t c) {
              return Ignorable(c) || raw.supportsCharacter(c);
            }))
          continue;
        QFont single(font);
        single.setFamilies({raw.familyName()});
        single.setStyleName(raw.styleName());
        Laid again(piece, single, design_metrics);
        if (!again.line.isValid()) continue;
        std::vector<Glyph> glyphs;
        bool fits = true;
        for (const QGlyphRun& run : again.layout.glyphRuns()) {
          const QRawFont got = run.rawFont();
          if (!IsRealFont(got) || got.familyName() != raw.familyName() ||
              got.styleName() != raw.styleName()) {
            fits = false;
            break;
          }
          const int index = FontIndex(got);
          const QList<quint32> indexes = run.glyphIndexes();
          const QList<QPointF> positions = run.positions();
          const QList<QPointF> advances = got.advancesForGlyphIndexes(indexes, flags);
          for (qsizetype i = 0; i < std::min(indexes.size(), positions.size()); ++i)
            glyphs.push_back({index, indexes[i],
                              positions[i] + QPointF(origin, -again.line.ascent()),
                              i < advances.size() ? advances[i].x() : 0});
        }
        if (fits && !glyphs.empty()) {
          s.first = pool.size();
          s.count = glyphs.size();
          pool.insert(pool.end(), glyphs.begin(), glyphs.end());
          reshaped = true;
        }
      }
      if (reshaped) continue;
      size_t base = 0;
      for (size_t g = 1; g < own.size(); ++g)
        if (own[g].advance > own[base].advance) base = g;
      for (size_t g = 0; g < own.size(); ++g) {
        if (g == base) continue;
        Glyph& mark = own[g];
        mark.position.setX(own[base].position.x() + (own[base].advance - mark.advance) / 2);
        mark.advance = 0;
      }
    }
  }
  // Where each stretch stands in Qt's line.
  double pen = 0;
  for (Stretch& s : stretches) {
    const std::span<Glyph> own = glyphs_of(s);
    double left = 0, width = 0;
    bool any = false;
    for (const Glyph& g : own) {
      width += g.advance;
      if (g.advance > 0 && (!any || g.position.x() < left)) {
        left = g.position.x();
        any = true;
      }
    }
    if (!any) arranged.context_free = false;
    if (!any && !own.empty()) {
      left = own.front().position.x();
      for (const Glyph& g : own) left = std::min(left, g.position.x());
      any = true;
    }
    s.left = any ? left : pen;
    s.width = width;
    pen = s.left + s.width;
  }
  std::stable_sort(stretches.begin(), stretches.end(),
                   [](const Stretch& a, const Stretch& b) { return a.left < b.left; });
  return arranged;
}

// Room for the glyphs and clusters that Place will add for `arranged`.
void ShapedText::Count(const Arranged& arranged, size_t& glyphs, size_t& clusters) {
  clusters += arranged.stretches.size();
  for (const Stretch& s : arranged.stretches) glyphs += s.count;
}

// The room asked for at once: the shapes are kept (a page's, made ahead, until it is written),
// and grown glyph by glyph they would hold up to twice what they need.
void ShapedText::Reserve(size_t glyphs, size_t clusters) {
  glyphs_.reserve(glyphs_.size() + glyphs);
  clusters_.reserve(clusters_.size() + clusters);
}

void ShapedText::Place(const Arranged& arranged, const std::vector<Part>& parts, double shift_x,
                       bool grid, double cell, long* column_at, const int* font_map, int from) {
  long column = column_at ? *column_at : 0;
  for (const Stretch& s : arranged.stretches) {
    const size_t first_glyph = glyphs_.size();
    glyphs_.insert(glyphs_.end(), arranged.pool.begin() + static_cast<std::ptrdiff_t>(s.first),
                   arranged.pool.begin() + static_cast<std::ptrdiff_t>(s.first + s.count));
    const std::span<Glyph> own(glyphs_.data() + first_glyph, s.count);
    if (font_map)
      for (Glyph& g : own) g.font = font_map[g.font];
    double left = s.left, width = s.width;
    if (grid) {
      // As the line whole has it: each glyph's place in the line, moved into its columns.
      const double box = s.columns * cell;
      const double line_left = s.left + shift_x;
      const double shift = column * cell + (box - s.width) / 2 - line_left;
      for (Glyph& g : own) g.position.rx() = (g.position.x() + shift_x) + shift;
      left = column * cell;
      width = box;
      column += s.columns;
    }
    const Part& first = parts[static_cast<size_t>(s.first_part)];
    const Part& last = parts[static_cast<size_t>(s.last_part)];
    clusters_.push_back({first.from + from, last.from + last.length - first.from,
                         static_cast<int>(first_glyph), static_cast<int>(s.count), left, width});
  }
  if (column_at) *column_at = column;
  if (grid) width_ = column * cell;
}

namespace {

// Qt shapes a longer text in items of at most this many units, cut wherever they fall.
constexpr qsizetype kLongestReused = 4000;

char32_t CodePointAt(const QString& text, qsizetype at, qsizetype* units) {
  *units = 1;
  if (text[at].isHighSurrogate() && at + 1 < text.size() && text[at + 1].isLowSurrogate()) {
    *units = 2;
    return QChar::surrogateToUcs4(text[at], text[at + 1]);
  }
  return text[at].unicode();
}

bool IsMark(char32_t c) {
  const QChar::Category category = QChar::category(c);
  return category == QChar::Mark_NonSpacing || category == QChar::Mark_SpacingCombining ||
         category == QChar::Mark_Enclosing;
}

std::atomic<bool> reuse_words{true};

}  // namespace

void GridShaper::SetReuseWords(bool reuse) {
  reuse_words = reuse;
}

bool GridShaper::ReuseWords() {
  return reuse_words;
}

GridShaper::GridShaper(const QFont& font, bool design_metrics, bool reuse, size_t most_kept)
    : font_(font), design_metrics_(design_metrics), reuse_(reuse), most_kept_(most_kept) {}

// Qt takes a line's direction from its first strong character and gives each character its
// script from the letters around it (a blank or a digit takes the script before it). A word
// shapes alone as it does in the line when every character of the line goes one way (all left
// to right, or all right to left with no digit after a letter), and when it begins with a letter
// that has a script of its own after a blank, some letter of a script before it: its characters
// then have the same direction and script alone as in the line, and Arabic joining never crosses a
// blank. A line of no letter with a script of its own (emoji, symbols, mathematical letters,
// digits) has its every character in no script in the line as alone; going left to right, or no
// way at all, it falls into words at each character after a blank.
void GridShaper::WordStarts(const QString& text, const std::vector<ShapedText::Part>& parts,
                            bool* right_to_left) {
  std::vector<int>& starts = starts_;
  starts.clear();
  if (!reuse_ || text.size() > kLongestReused) return;
  int way = 0;  // 1 left to right, 2 right to left
  bool symbolic = true;  // no character with a script of its own, nor one of no known script
  for (qsizetype at = 0, units = 1; at < text.size(); at += units) {
    const char32_t c = CodePointAt(text, at, &units);
    if (c < 0x20 || c == 0x7F) return;  // a tab's width depends on where it stands
    const QChar::Script script = QChar::script(c);
    symbolic = symbolic && (script == QChar::Script_Common || script == QChar::Script_Inherited);
    switch (QChar::direction(c)) {
      case QChar::DirL:
        if (way == 2) return;
        way = 1;
        break;
      case QChar::DirR:
      case QChar::DirAL:
        if (way == 1) return;
        way = 2;
        break;
      case QChar::DirEN:
        if (way == 2) return;
        break;
      case QChar::DirAN:
      case QChar::DirLRE:
      case QChar::DirLRO:
      case QChar::DirRLE:
      case QChar::DirRLO:
      case QChar::DirPDF:
      case QChar::DirLRI:
      case QChar::DirRLI:
      case QChar::DirFSI:
      case QChar::DirPDI:
        return;
      default:
        break;
    }
  }
  symbolic = symbolic && way != 2;
  if (way == 0 && !symbolic) return;  // no letter that has a direction: shaped whole
  // A word may begin only where a part begins.
  std::vector<uint8_t>& part_start = part_start_;
  part_start.assign(static_cast<size_t>(text.size()) + 1, 0);
  for (const ShapedText::Part& part : parts) part_start[static_cast<size_t>(part.from)] = 1;
  starts.push_back(0);
  if (symbolic) {
    for (qsizetype at = 0, units = 1; at < text.size(); at += units) {
      const char32_t c = CodePointAt(text, at, &units);
      if (at > 0 && text[at - 1] == u' ' && c != u' ' && part_start[static_cast<size_t>(at)] &&
          !IsMark(c) && QChar::script(c) == QChar::Script_Common)
        starts.push_back(static_cast<int>(at));
    }
    return;
  }
  bool lettered = false;  // a letter with a script of its own came before
  for (qsizetype at = 0, units = 1; at < text.size(); at += units) {
    const char32_t c = CodePointAt(text, at, &units);
    const bool own_script = QChar::script(c) > QChar::Script_Common && !IsMark(c);
    if (own_script && lettered && at > 0 && text[at - 1] == u' ' &&
        part_start[static_cast<size_t>(at)]) {
      const QChar::Direction direction = QChar::direction(c);
      if (way == 1 ? direction == QChar::DirL
                   : direction == QChar::DirR || direction == QChar::DirAL)
        starts.push_back(static_cast<int>(at));
    }
    lettered = lettered || QChar::script(c) > QChar::Script_Common;
  }
  *right_to_left = way == 2;
}

ShapedText GridShaper::Shape(const QString& text, const std::vector<TextCluster>& grid,
                             double cell) {
  return Shape(text, grid, cell, true);
}

ShapedText GridShaper::Shape(const QString& text, const std::vector<TextCluster>& grid, double cell,
                             bool may_forget) {
  ShapedText shaped;
  if (text.isEmpty()) return shaped;
  // The line's lists are the shaper's, kept from line to line: a line shaped again after the
  // words are forgotten makes them anew, and nothing of the first try is used after it.
  std::vector<ShapedText::Part>& parts = parts_;
  ShapedText::PartsOf(text, &grid, parts);
  bool right_to_left = false;
  WordStarts(text, parts, &right_to_left);
  const std::vector<int>& starts = starts_;
  ShapedText::PartRuns runs;
  double advance = 0;
  if (starts.size() < 2) {
    if (ShapedText::RunsOf(font_, text, design_metrics_, parts, runs, &advance))
      shaped.Build(font_, text, design_metrics_, true, cell, parts, ShapedText::SourcesOf(runs),
                   advance);
    return shaped;
  }
  // Each word's glyphs, from the cache or shaped alone.
  std::vector<Placed>& placed = placed_;
  placed.clear();
  size_t part = 0;
  for (size_t w = 0; w < starts.size(); ++w) {
    const int from = starts[w];
    const int to = w + 1 < starts.size() ? starts[w + 1] : static_cast<int>(text.size());
    const size_t first_part = part;
    while (part < parts.size() && parts[part].from < to) ++part;
    // The word's text and its parts' lengths name it.
    // (In a buffer kept from word to word: most words are found, and need no copy of it.)
    QString& key = key_;
    key.truncate(0);
    key.append(QStringView(text).mid(from, to - from));
    key += QChar(0);
    for (size_t p = first_part; p < part; ++p)
      key += QChar(static_cast<char16_t>(std::min(parts[p].length, 0xFFFF)));
    auto found = words_.find(key);
    if (found == words_.end()) {
      std::vector<ShapedText::Part> own(parts.begin() + static_cast<std::ptrdiff_t>(first_part),
                                        parts.begin() + static_cast<std::ptrdiff_t>(part));
      for (ShapedText::Part& p : own) p.from -= from;
      Word word;
      if (!ShapedText::RunsOf(font_, text.mid(from, to - from), design_metrics_, own, word.runs,
                              &word.advance)) {
        // Not one line alone: the line is shaped whole.
        if (ShapedText::RunsOf(font_, text, design_metrics_, parts, runs, &advance))
          shaped.Build(font_, text, design_metrics_, true, cell, parts, ShapedText::SourcesOf(runs),
                       advance);
        return shaped;
      }
      {
        ShapedText alone;
        word.arranged = alone.Arrange(font_, text.mid(from, to - from), design_metrics_, true, own,
                                      ShapedText::SourcesOf(word.runs));
        word.fonts = std::move(alone.fonts_);
        word.parts = std::move(own);
        const std::vector<ShapedText::Stretch>& stretches = word.arranged.stretches;
        if (stretches.empty() || word.arranged.pool.empty()) word.arranged.context_free = false;
        if (word.arranged.context_free) {
          word.first_left = stretches.front().left;
          word.last_left = stretches.back().left;
          word.first_x = word.last_x = word.arranged.pool.front().position.x();
          for (const ShapedText::Glyph& g : word.arranged.pool) {
            word.first_x = std::min(word.first_x, g.position.x());
            word.last_x = std::max(word.last_x, g.position.x());
          }
        }
      }
      // Its glyphs twice (as Qt gave them and as arranged), its parts, runs and stretches, its
      // name, and what the containers and the table take for each.
      size_t bytes = sizeof(Word) + 64 + static_cast<size_t>(key.size()) * 2 +
                     word.parts.size() * (sizeof(ShapedText::Part) + sizeof(std::vector<int>)) +
                     word.arranged.stretches.size() * sizeof(ShapedText::Stretch) +
                     word.arranged.pool.size() * sizeof(ShapedText::Glyph);
      for (const auto& part_runs : word.runs)
        for (const ShapedText::Run& run : part_runs)
          bytes += sizeof(ShapedText::Run) + 32 + run.glyphs.size() * sizeof(ShapedText::RunGlyph);
      if (kept_bytes_ + bytes > most_kept_ && may_forget) {
        words_.clear();
        kept_bytes_ = 0;
        placed.clear();  // what they pointed at is gone: the line starts again, its words kept
        return Shape(text, grid, cell, false);
      }
      kept_bytes_ += bytes;
      found = words_.emplace(key, std::move(word)).first;
    }
    placed.push_back({&found->second, first_part, part - first_part});
  }
  // The words side by side as Qt's line has them: from the left in the text's order, or in its
  // reverse for a line that goes right to left, each moved by the advances of those to its left.
  std::vector<double>& shift = shift_;
  shift.assign(placed.size(), 0);
  double pen = 0;
  for (size_t i = 0; i < placed.size(); ++i) {
    const size_t w = right_to_left ? placed.size() - 1 - i : i;
    shift[w] = pen;
    pen += placed[w].word->advance;
  }
  // Words that stand apart, each of them shaped as it would be anywhere, are placed as they were
  // arranged alone: stretches and glyphs of one word all left of the next one's in the line's
  // order from the left (as they were sorted there). Any other line is arranged whole.
  bool apart = true;
  for (size_t i = 0; i < placed.size() && apart; ++i) {
    const size_t w = right_to_left ? placed.size() - 1 - i : i;
    const Word& word = *placed[w].word;
    apart = word.arranged.context_free;
    if (apart && i > 0) {
      const size_t v = right_to_left ? w + 1 : w - 1;  // the word to its left
      const Word& before = *placed[v].word;
      // Alike places keep the text's order when sorted: right to left, they must differ.
      const bool left_first = right_to_left
                                  ? before.last_left + shift[v] < word.first_left + shift[w]
                                  : before.last_left + shift[v] <= word.first_left + shift[w];
      apart = left_first && before.last_x + shift[v] < word.first_x + shift[w];
    }
  }
  if (apart) {
    long column = 0;
    size_t glyphs = 0, clusters = 0;
    for (const Placed& p : placed) ShapedText::Count(p.word->arranged, glyphs, clusters);
    shaped.Reserve(glyphs, clusters);
    // Each word's fonts in the line's, one after another.
    std::vector<int>& maps = font_maps_;
    std::vector<size_t>& map_at = font_map_at_;
    maps.clear();
    map_at.clear();
    for (const Placed& p : placed) {
      map_at.push_back(maps.size());
      for (const QRawFont& raw : p.word->fonts) maps.push_back(shaped.FontIndex(raw));
    }
    for (size_t i = 0; i < placed.size(); ++i) {
      const size_t w = right_to_left ? placed.size() - 1 - i : i;
      const Word& word = *placed[w].word;
      shaped.Place(word.arranged, word.parts, shift[w], true, cell, &column,
                   maps.data() + map_at[w], parts[placed[w].first_part].from);
    }
    return shaped;
  }
  std::vector<ShapedText::PartSource> sources(parts.size());
  for (size_t w = 0; w < placed.size(); ++w) {
    const Placed& p = placed[w];
    for (size_t k = 0; k < p.parts; ++k) sources[p.first_part + k] = {&p.word->runs[k], shift[w]};
  }
  shaped.Build(font_, text, design_metrics_, true, cell, parts, sources, pen);
  return shaped;
}

}  // namespace platform
