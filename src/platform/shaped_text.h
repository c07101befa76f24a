#pragma once

#include <QFont>
#include <QPointF>
#include <QRawFont>
#include <QString>
#include <cstdint>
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

 private:
  int FontIndex(const QRawFont& raw);

  std::vector<QRawFont> fonts_;
  std::vector<Glyph> glyphs_;
  std::vector<Cluster> clusters_;
  double width_ = 0;
};

}  // namespace platform
