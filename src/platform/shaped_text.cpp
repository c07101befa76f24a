#include "platform/shaped_text.h"

#include <QGlyphRun>
#include <QTextBoundaryFinder>
#include <QTextLayout>
#include <algorithm>
#include <cmath>
#include <map>
#include <numeric>
#include <tuple>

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
  fonts_.push_back(raw);
  return static_cast<int>(fonts_.size() - 1);
}

ShapedText::ShapedText(const QFont& font, const QString& text, bool design_metrics,
                       const std::vector<TextCluster>* grid, double cell) {
  Laid laid(text, font, design_metrics);
  if (!laid.line.isValid() || text.isEmpty()) return;
  const double baseline = laid.line.ascent();
  const QRawFont::LayoutFlags flags =
      design_metrics ? QRawFont::UseDesignMetrics : QRawFont::SeparateAdvances;

  // The clusters in the text's order: the grid's, else its graphemes.
  struct Part {
    int from = 0, length = 0, columns = 0;
  };
  std::vector<Part> parts;
  if (grid) {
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
  std::map<std::tuple<int, uint32_t, long long, long long>, size_t> seen;
  for (size_t c = 0; c < parts.size(); ++c) {
    for (const QGlyphRun& run : laid.layout.glyphRuns(parts[c].from, parts[c].length)) {
      const QList<quint32> indexes = run.glyphIndexes();
      const QList<QPointF> positions = run.positions();
      const QRawFont raw = run.rawFont();
      const int f = FontIndex(raw);
      const QList<QPointF> advances = raw.advancesForGlyphIndexes(indexes, flags);
      for (qsizetype i = 0; i < std::min(indexes.size(), positions.size()); ++i) {
        const auto key = std::make_tuple(f, indexes[i], std::llround(positions[i].x() * 64),
                                         std::llround(positions[i].y() * 64));
        if (const auto found = seen.find(key); found != seen.end()) {
          parent[static_cast<size_t>(root(static_cast<int>(c)))] = root(owner[found->second]);
          continue;
        }
        seen.emplace(key, all.size());
        all.push_back({f, indexes[i], positions[i] - QPointF(0, baseline),
                       i < advances.size() ? advances[i].x() : 0});
        owner.push_back(static_cast<int>(c));
      }
    }
  }
  // Clusters joined so become one stretch of the text, with all that lies between.
  std::vector<int> last_of(parts.size());
  for (size_t c = 0; c < parts.size(); ++c) last_of[c] = static_cast<int>(c);
  {
    std::vector<int> reach(parts.size(), -1);
    for (size_t c = 0; c < parts.size(); ++c) {
      const size_t r = static_cast<size_t>(root(static_cast<int>(c)));
      reach[r] = std::max(reach[r], static_cast<int>(c));
    }
    for (size_t c = 0; c < parts.size(); ++c)
      last_of[c] = reach[static_cast<size_t>(root(static_cast<int>(c)))];
  }
  struct Stretch {
    int first_part, last_part;
    std::vector<Glyph> glyphs;
    double left = 0, width = 0;
    int columns = 0;
  };
  std::vector<Stretch> stretches;
  std::vector<int> stretch_of(parts.size());
  for (size_t c = 0; c < parts.size();) {
    int end = last_of[c];
    for (size_t d = c; static_cast<int>(d) <= end; ++d) end = std::max(end, last_of[d]);
    Stretch s{static_cast<int>(c), end, {}, 0, 0, 0};
    for (int d = static_cast<int>(c); d <= end; ++d) {
      s.columns += parts[static_cast<size_t>(d)].columns;
      stretch_of[static_cast<size_t>(d)] = static_cast<int>(stretches.size());
    }
    stretches.push_back(std::move(s));
    c = static_cast<size_t>(end) + 1;
  }
  for (size_t g = 0; g < all.size(); ++g)
    stretches[static_cast<size_t>(stretch_of[static_cast<size_t>(owner[g])])].glyphs.push_back(
        all[g]);

  auto text_of = [&](const Stretch& s) {
    const int from = parts[static_cast<size_t>(s.first_part)].from;
    const Part& last = parts[static_cast<size_t>(s.last_part)];
    return text.mid(from, last.from + last.length - from);
  };
  if (grid) {
    // A base and its marks from different fonts: shaped again in one font that has them all,
    // else the marks centred over the base.
    for (Stretch& s : stretches) {
      if (s.glyphs.size() < 2) continue;
      const bool one_font = std::all_of(s.glyphs.begin(), s.glyphs.end(), [&](const Glyph& g) {
        return g.font == s.glyphs.front().font && IsRealFont(fonts_[static_cast<size_t>(g.font)]);
      });
      if (one_font) continue;
      const QString piece = text_of(s);
      const std::vector<char32_t> characters = CodePoints(piece);
      double origin = s.glyphs.front().position.x();
      for (const Glyph& g : s.glyphs) origin = std::min(origin, g.position.x());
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
          s.glyphs = std::move(glyphs);
          reshaped = true;
        }
      }
      if (reshaped) continue;
      size_t base = 0;
      for (size_t g = 1; g < s.glyphs.size(); ++g)
        if (s.glyphs[g].advance > s.glyphs[base].advance) base = g;
      for (size_t g = 0; g < s.glyphs.size(); ++g) {
        if (g == base) continue;
        Glyph& mark = s.glyphs[g];
        mark.position.setX(s.glyphs[base].position.x() +
                           (s.glyphs[base].advance - mark.advance) / 2);
        mark.advance = 0;
      }
    }
  }
  // Where each stretch stands in Qt's line.
  double pen = 0;
  for (Stretch& s : stretches) {
    double left = 0, width = 0;
    bool any = false;
    for (const Glyph& g : s.glyphs) {
      width += g.advance;
      if (g.advance > 0 && (!any || g.position.x() < left)) {
        left = g.position.x();
        any = true;
      }
    }
    if (!any && !s.glyphs.empty()) {
      left = s.glyphs.front().position.x();
      for (const Glyph& g : s.glyphs) left = std::min(left, g.position.x());
      any = true;
    }
    s.left = any ? left : pen;
    s.width = width;
    pen = s.left + s.width;
  }
  std::stable_sort(stretches.begin(), stretches.end(),
                   [](const Stretch& a, const Stretch& b) { return a.left < b.left; });

  long column = 0;
  for (Stretch& s : stretches) {
    if (grid) {
      const double box = s.columns * cell;
      const double shift = column * cell + (box - s.width) / 2 - s.left;
      for (Glyph& g : s.glyphs) g.position.rx() += shift;
      s.left = column * cell;
      s.width = box;
      column += s.columns;
    }
    const Part& first = parts[static_cast<size_t>(s.first_part)];
    const Part& last = parts[static_cast<size_t>(s.last_part)];
    clusters_.push_back({first.from, last.from + last.length - first.from,
                         static_cast<int>(glyphs_.size()), static_cast<int>(s.glyphs.size()),
                         s.left, s.width});
    glyphs_.insert(glyphs_.end(), s.glyphs.begin(), s.glyphs.end());
  }
  width_ = grid ? column * cell : laid.line.horizontalAdvance();
}

}  // namespace platform
