#pragma once

#include <QFont>
#include <QHashFunctions>
#include <QPointF>
#include <QRawFont>
#include <QString>
#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/text_cluster.h"

namespace platform {

// A font of Qt's that has glyphs to draw. For a character that no font has, Qt draws a box of a
// font engine of its own that stands for every character (even the non-character U+FFFF) and has
// no file, no size and no names (asking for its family crashes).
bool IsRealFont(const QRawFont& raw);

// One line of text shaped by Qt as a painter draws it (its fonts and their fallbacks, both
// directions, marks, joining and ligatures), glyph by glyph and cluster by cluster, so that each
// glyph is known with the text it stands for.
//
// On a grid (a fixed-pitch font's: the line's clusters with their columns, `cell` wide each),
// every cluster stands centred in its own columns, the clusters in the order Qt shows them from
// the line's left end: the text after a wide or a fallback glyph keeps its column. A base with
// marks that Qt takes from different fonts is shaped again in one font that has them all, else
// its marks are centred over the base, so that the marks stand over their letter.
class ShapedText {
 public:
  struct Glyph {
    int font = 0;        // into Fonts()
    uint32_t index = 0;  // the glyph's number in that font
    QPointF position;    // its origin: from the line's left end along its baseline, y down
    double advance = 0;  // its own advance in that font
  };
  struct Cluster {
    int from = 0, length = 0;    // the UTF-16 units of the text it stands for
    int first = 0, count = 0;    // its glyphs in Glyphs()
    double left = 0, width = 0;  // where it stands along the line
  };

  // `font` at its pixel size; with `design_metrics` advances are the fonts' own, unhinted.
  // `grid`, when given, holds the line's clusters and their columns (layout::TextClusters).
  ShapedText(const QFont& font, const QString& text, bool design_metrics,
             const std::vector<TextCluster>* grid = nullptr, double cell = 0);

  const std::vector<QRawFont>& Fonts() const { return fonts_; }
  const std::vector<Glyph>& Glyphs() const { return glyphs_; }
  // From the left to the right; each cluster's glyphs lie together.
  const std::vector<Cluster>& Clusters() const { return clusters_; }
  double Width() const { return width_; }
  // The glyphs and the clusters handed over, for a caller that keeps them and needs only the
  // fonts of what is left.
  std::vector<Glyph> TakeGlyphs() { return std::move(glyphs_); }
  std::vector<Cluster> TakeClusters() { return std::move(clusters_); }

 private:
  friend class GridShaper;
  struct Part {
    int from = 0, length = 0, columns = 0;
  };
  // What Qt's line holds for one part of the text: its glyph runs, each glyph's origin from the
  // line's left end and its offset from the baseline.
  struct RunGlyph {
    uint32_t index = 0;
    QPointF position;
    double advance = 0;
  };
  struct Run {
    QRawFont font;
    std::vector<RunGlyph> glyphs;
  };
  using PartRuns = std::vector<std::vector<Run>>;
  // A part's runs, moved along the line by `shift`.
  struct PartSource {
    const std::vector<Run>* runs = nullptr;
    double shift = 0;
  };
  static std::vector<PartSource> SourcesOf(const PartRuns& runs);
  // Clusters joined by the glyphs they share, from the left; each one's glyphs lie together in
  // the pool.
  struct Stretch {
    int first_part = 0, last_part = 0;
    size_t first = 0, count = 0;
    double left = 0, width = 0;
    int columns = 0;
  };
  struct Arranged {
    std::vector<Stretch> stretches;
    std::vector<Glyph> pool;
    // Nothing of it depends on the rest of its line: no cluster without glyphs (which stands
    // where the one before it ends) and no base and marks from different fonts (shaped again in
    // any font of the line that has them all).
    bool context_free = true;
  };

  ShapedText() = default;
  static std::vector<Part> PartsOf(const QString& text, const std::vector<TextCluster>* grid);
  static void PartsOf(const QString& text, const std::vector<TextCluster>* grid,
                      std::vector<Part>& parts);
  // The glyphs of each part of `text` as Qt shapes the whole of it; false without a line.
  static bool RunsOf(const QFont& font, const QString& text, bool design_metrics,
                     const std::vector<Part>& parts, PartRuns& runs, double* advance);
  void Build(const QFont& font, const QString& text, bool design_metrics, bool grid, double cell,
             const std::vector<Part>& parts, const std::vector<PartSource>& sources,
             double line_advance);
  Arranged Arrange(const QFont& font, const QString& text, bool design_metrics, bool grid,
                   const std::vector<Part>& parts, const std::vector<PartSource>& sources);
  // The stretches moved along the line by `shift_x`, and on a grid into their columns from
  // `*column_at` on; their glyphs' fonts through `font_map`, their text from `from`.
  void Place(const Arranged& arranged, const std::vector<Part>& parts, double shift_x, bool grid,
             double cell, long* column_at = nullptr, const int* font_map = nullptr, int from = 0);
  int FontIndex(const QRawFont& raw);
  static void Count(const Arranged& arranged, size_t& glyphs, size_t& clusters);
  void Reserve(size_t glyphs, size_t clusters);

  std::vector<QRawFont> fonts_;
  std::vector<Glyph> glyphs_;
  std::vector<Cluster> clusters_;
  double width_ = 0;
};

// Shapes the lines of one font on its grid as ShapedText does, but each word of a line once for
// the whole document: a line whose words Qt shapes as it shapes them alone (one direction
// throughout, no tab, words that begin with a letter of their own script after a blank) is
// put together from the words' glyphs, moved along by the advances of the words before them;
// any other line is shaped whole. The result is the same to the last bit, only its cost differs.
class GridShaper {
 public:
  // `font` as ShapedText takes it; `reuse` false shapes every line whole. The words kept take
  // about `most_kept` bytes at most: past that they are forgotten and kept afresh.
  static constexpr size_t kMostKept = 16 << 20;
  GridShaper(const QFont& font, bool design_metrics, bool reuse, size_t most_kept = kMostKept);
  explicit GridShaper(const QFont& font, bool design_metrics = true)
      : GridShaper(font, design_metrics, ReuseWords()) {}
  // Whether the shapers made from now on reuse words (they do unless told otherwise): a test
  // compares what a document draws both ways.
  static void SetReuseWords(bool reuse);
  static bool ReuseWords();

  ShapedText Shape(const QString& text, const std::vector<TextCluster>& grid, double cell);
  // The words shaped so far and kept.
  size_t Kept() const { return words_.size(); }

 private:
  struct Word {
    ShapedText::PartRuns runs;  // its parts' glyphs, from its own left end
    double advance = 0;         // Qt's advance of it alone
    // Shaped alone on the grid, before its columns: its fonts, its parts from its start, its
    // stretches; where its stretches and glyphs begin and end.
    std::vector<QRawFont> fonts;
    std::vector<ShapedText::Part> parts;
    ShapedText::Arranged arranged;
    double first_left = 0, last_left = 0, first_x = 0, last_x = 0;
  };
  // With `may_forget`, the words kept are forgotten first where this line's would be too many.
  ShapedText Shape(const QString& text, const std::vector<TextCluster>& grid, double cell,
                   bool may_forget);
  // Where the line may be put together from its words: their starts, from 0, into `starts_`;
  // none for a line to shape whole.
  void WordStarts(const QString& text, const std::vector<ShapedText::Part>& parts,
                  bool* right_to_left);

  QFont font_;
  bool design_metrics_;
  bool reuse_;
  size_t most_kept_;
  struct KeyHash {
    size_t operator()(const QString& key) const { return qHash(key); }
  };
  // By the word's text and its parts' lengths; a word stays where it is while others come.
  std::unordered_map<QString, Word, KeyHash> words_;
  QString key_;
  size_t kept_bytes_ = 0;  // by the words kept, roughly
  // The line's parts, words and fonts as Shape works them out, kept from line to line: a line
  // allocates nothing for them once the lines before have been as long.
  struct Placed {
    const Word* word;
    size_t first_part, parts;
  };
  std::vector<ShapedText::Part> parts_;
  std::vector<int> starts_;
  std::vector<uint8_t> part_start_;
  std::vector<Placed> placed_;
  std::vector<double> shift_;
  std::vector<int> font_maps_;
  std::vector<size_t> font_map_at_;
};

}  // namespace platform
