#pragma once

#include <QByteArray>
#include <QRawFont>
#include <QString>
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/font_tables.h"

namespace platform {

// What a font's embedding bits (OS/2 fsType) allow: embedding of a subset, of the whole font
// only, or none at all (restricted licence, or bitmaps only), when it must be drawn otherwise.
enum class Embedding { Subset, Whole, Forbidden };
Embedding EmbeddingOf(const QByteArray& os2);

// A CID-keyed CFF font program's registry, ordering and supplement, and the CID of each glyph.
struct CffKeys {
  std::string registry, ordering;
  int supplement = 0;
  std::vector<uint16_t> cid_of_glyph;
};
// The keys of a CFF table; none for a font keyed by glyph names (or a table that cannot be read).
std::optional<CffKeys> CidKeysOf(const QByteArray& cff);
// The same of a face's CFF table, read in the parts that hold them.
std::optional<CffKeys> CidKeysOf(const FontTables& tables);

// A font program for a PDF: the glyphs given, subset by HarfBuzz.
struct FontProgram {
  std::string data;  // a TrueType file (FontFile2), or a bare CFF table (FontFile3)
  // TrueType: for each glyph number of the source up to the largest given, its number in `data`
  // (0 for one not kept); the glyph numbers of a CFF program are kept or go by its CIDs.
  std::vector<uint16_t> new_glyph;
};
// The subset of the font of `tables` (or, with `file`, of that font file's first face) to
// `glyphs`, the missing glyph with its outline always among them, hinting left out.
// `cff`: the font's outlines are CFF; `keep_numbers`: the glyphs keep their numbers (a name-keyed
// CFF font, whose glyphs a PDF finds by their numbers). `whole`: every glyph, numbers kept. None
// when HarfBuzz cannot subset it.
std::optional<FontProgram> SubsetFont(const FontTables& tables, double units_per_em,
                                      const QString& file, const std::set<uint32_t>& glyphs,
                                      bool cff, bool keep_numbers, bool whole);

// The OpenType or TrueType file of a face whose family and style fontconfig knows also in
// another format (Qt may take a Type 1 font where the same face comes as OpenType too); "" when
// there is none.
QString SfntFileOf(const QString& family, const QString& style, bool bold, bool italic);

// The ppem of the largest strike of a CBLC table; 0 when there is none.
int LargestStrike(const QByteArray& cblc);

}  // namespace platform
