/*
 * Decides whether a font may be embedded, reads the CIDs out of a CFF table, cuts a font down with
 * HarfBuzz and looks up an sfnt file through fontconfig. The CFF reading is layered: Be fetches
 * big-endian numbers and gives 0 outside the data, ReadIndex and ReadDict parse structures with
 * it, and CidKeysFrom follows them from the header through the top DICT to the charset. Tables
 * that cannot be used end in nullopt, and no state is kept between calls.
 */
#include "platform/font_embedding.h"

#include <fontconfig/fontconfig.h>
#include <hb-subset.h>
#include <hb.h>

#include <QFile>
#include <algorithm>
#include <functional>
#include <map>
#include <memory>

namespace platform {
namespace {

// A read that would cross either end gives 0 as a whole, which looks the same as a stored 0, so
// callers that care check the bounds themselves. `bytes` is at most 4; 01 2C reads as 300.
uint32_t Be(const QByteArray& data, qsizetype at, int bytes) {
  if (at < 0 || at + bytes > data.size()) return 0;
  uint32_t v = 0;
  for (int i = 0; i < bytes; ++i) v = (v << 8) | static_cast<unsigned char>(data[at + i]);
  return v;
}

// A CFF INDEX at `at`: its entries' places, and where it ends.
struct CffIndex {
  // Places are absolute in the table, not relative to the INDEX, and each end is exclusive.
  std::vector<std::pair<qsizetype, qsizetype>> entries;  // start, end
  qsizetype end = 0;
  bool ok = false;
};

// Layout: a two-byte count, one byte for the offset size, count + 1 offsets, then the data. Each
// early return on bad input leaves `ok` false, and the entries found up to then mean nothing.
CffIndex ReadIndex(const QByteArray& cff, qsizetype at) {
  CffIndex index;
  const uint32_t count = Be(cff, at, 2);
  // Needed although the count is already read: past the end Be gives 0, which would pass for a
  // valid empty INDEX.
  if (at + 2 > cff.size()) return index;
  // An empty INDEX is its count alone, with no offset size or offsets after it.
  if (count == 0) {
    index.end = at + 2;
    index.ok = true;
    return index;
  }
  const int size = static_cast<int>(Be(cff, at + 2, 1));
  if (size < 1 || size > 4) return index;
  // Stored offsets count from 1, so `data` is the byte before the first entry. With `at` 4, two
  // entries and one-byte offsets, the offsets lie at 7 to 9, `data` is 9 and offset 1 leads to 10.
  const qsizetype offsets = at + 3, data = offsets + (count + 1) * size - 1;
  if (offsets + (count + 1) * size > cff.size()) return index;
  for (uint32_t i = 0; i < count; ++i) {
    const qsizetype from = data + Be(cff, offsets + i * size, size);
    const qsizetype to = data + Be(cff, offsets + (i + 1) * size, size);
    if (from > to || to > cff.size()) return index;
    index.entries.emplace_back(from, to);
  }
  // The extra last offset marks the end of the last entry, which is where the next structure
  // begins.
  index.end = data + Be(cff, offsets + count * size, size);
  index.ok = index.end <= cff.size();
  return index;
}

// The operands of each operator of a CFF DICT, integers only (reals read as 0).
std::map<int, std::vector<long>> ReadDict(const QByteArray& cff, qsizetype from, qsizetype to) {
  // Operands come before their operator, so they pile up until one is met and takes them all. If
  // an operator occurs twice, the later one replaces the earlier.
  std::map<int, std::vector<long>> dict;
  std::vector<long> operands;
  for (qsizetype at = from; at < to;) {
    const int b0 = static_cast<unsigned char>(cff[at]);
    if (b0 <= 21) {
      int op = b0;
      ++at;
      // Byte 12 is an escape to a second operator byte; 12 30 becomes 1230, clear of the one-byte
      // operators.
      if (b0 == 12 && at < to) op = 1200 + static_cast<unsigned char>(cff[at++]);
      dict[op] = operands;
      operands.clear();
    } else if (b0 == 28) {
      // The casts here and for the four-byte form restore the sign: FF FE is -2, not 65534.
      operands.push_back(static_cast<int16_t>(Be(cff, at + 1, 2)));
      at += 3;
    } else if (b0 == 29) {
      operands.push_back(static_cast<int32_t>(Be(cff, at + 1, 4)));
      at += 5;
    } else if (b0 == 30) {
      ++at;  // a real: nibbles up to the one of 0xF
      while (at < to) {
        const int b = static_cast<unsigned char>(cff[at++]);
        if ((b & 0x0F) == 0x0F || (b >> 4) == 0x0F) break;
      }
      // Something must be pushed even though the value is not used, or the operands after it would
      // shift position.
      operands.push_back(0);
    } else if (b0 >= 32 && b0 <= 246) {
      // One byte covers -107 (byte 32) to 107 (byte 246).
      operands.push_back(b0 - 139);
      ++at;
    } else if (b0 >= 247 && b0 <= 250) {
      // Two bytes carry on from there: 247 0 is 108 and 250 255 is 3 * 256 + 255 + 108 = 1131.
      operands.push_back((b0 - 247) * 256 + static_cast<long>(Be(cff, at + 1, 1)) + 108);
      at += 2;
    } else if (b0 >= 251 && b0 <= 254) {
      // The mirror image: 251 0 is -108 and 254 255 is -1131.
      operands.push_back(-(b0 - 251) * 256 - static_cast<long>(Be(cff, at + 1, 1)) - 108);
      at += 2;
    } else {
      ++at;  // reserved
    }
  }
  return dict;
}

// Operator keys as ReadDict forms them; kRos is the escaped pair 12 30.
constexpr int kRos = 1230, kCharset = 15, kCharStrings = 17;
// String numbers below this belong to CFF's predefined strings, so the font's own strings are
// numbered from here.
constexpr int kStandardStrings = 391;

}  // namespace

// A table too short to hold fsType, at bytes 8 and 9, counts as unrestricted.
Embedding EmbeddingOf(const QByteArray& os2) {
  if (os2.size() < 10) return Embedding::Subset;
  // The strictest answer is tested first: 0x0002 is Forbidden, 0x0006 is Subset because a milder
  // bit is set too, 0x0104 is Whole, and 0x0300 is Forbidden although its no-subsetting bit is
  // set.
  const uint32_t fs_type = Be(os2, 8, 2);
  // Restricted licence, unless a less restrictive bit is set beside it; bitmaps only.
  if (((fs_type & 0x000F) == 0x0002) || (fs_type & 0x0200)) return Embedding::Forbidden;
  if (fs_type & 0x0100) return Embedding::Whole;
  return Embedding::Subset;
}

namespace {

// The keys of a CFF table of `size` bytes from its `start` (its header, names, top DICT and
// strings, which lie at its beginning) and what `read` gives of the rest.
std::optional<CffKeys> CidKeysFrom(const QByteArray& cff, qint64 size,
                                   const std::function<QByteArray(qint64, qint64)>& read) {
  if (cff.size() < 4) return std::nullopt;
  // Byte 2 of the header is the header's own length, hence the place of the name INDEX. Each INDEX
  // after it starts where the last one ended, and a failed one passes its failure on, so checking
  // `strings.ok` covers all three.
  const CffIndex names = ReadIndex(cff, Be(cff, 2, 1));
  const CffIndex top = names.ok ? ReadIndex(cff, names.end) : CffIndex();
  const CffIndex strings = top.ok ? ReadIndex(cff, top.end) : CffIndex();
  // A start longer than the part read: the whole table.
  if (!strings.ok && cff.size() < size) return CidKeysFrom(read(0, size), size, read);
  if (!strings.ok || top.entries.empty()) return std::nullopt;
  const auto dict = ReadDict(cff, top.entries[0].first, top.entries[0].second);
  const auto ros = dict.find(kRos);
  // Only a CID-keyed font has this operator; one keyed by glyph names leaves here.
  if (ros == dict.end() || ros->second.size() < 3) return std::nullopt;
  CffKeys keys;
  auto string_of = [&](long sid) {
    // String number 391 is entry 0 of the font's own strings. Numbers below it or past the last
    // entry get the fixed fallback name.
    const long at = sid - kStandardStrings;
    if (at < 0 || at >= static_cast<long>(strings.entries.size())) return std::string("Adobe");
    const auto [from, to] = strings.entries[static_cast<size_t>(at)];
    return std::string(cff.constData() + from, static_cast<size_t>(to - from));
  };
  keys.registry = string_of(ros->second[0]);
  keys.ordering = string_of(ros->second[1]);
  keys.supplement = static_cast<int>(ros->second[2]);
  const auto charstrings = dict.find(kCharStrings);
  const auto charset = dict.find(kCharset);
  if (charstrings == dict.end() || charstrings->second.empty() || charset == dict.end() ||
      charset->second.empty())
    return std::nullopt;
  // The rest may lie anywhere in the table: read where it is, as much as it can be.
  auto bytes = [&](qint64 from, qint64 length) {
    // Offsets come from the font, so a start outside the table gives no bytes and the length is
    // cut at the table's end. What lies wholly in the part already held is taken from there, the
    // rest through `read`.
    if (from < 0 || from >= size) return QByteArray();
    length = std::min(length, size - from);
    return from + length <= cff.size() ? cff.mid(from, length) : read(from, length);
  };
  // The count that opens the CharStrings INDEX is the number of glyphs; two bytes are enough, and
  // the outlines stay unread.
  const uint32_t glyphs = Be(bytes(charstrings->second[0], 2), 0, 2);
  if (glyphs == 0) return std::nullopt;
  keys.cid_of_glyph.assign(glyphs, 0);
  // The largest size a charset can need: a format byte, then at worst one four-byte range of
  // format 2 for each glyph.
  const QByteArray set = bytes(charset->second[0], 1 + 4 * static_cast<qint64>(glyphs));
  qsizetype at = 0;
  const uint32_t format = Be(set, at++, 1);
  // The charset leaves out glyph 0, which keeps CID 0 from the assign above.
  uint32_t gid = 1;
  if (format == 0) {
    for (; gid < glyphs && at + 2 <= set.size(); ++gid, at += 2)
      keys.cid_of_glyph[gid] = static_cast<uint16_t>(Be(set, at, 2));
  } else if (format == 1 || format == 2) {
    const int left_bytes = format == 1 ? 1 : 2;
    while (gid < glyphs && at + 2 + left_bytes <= set.size()) {
      // A range is a first CID and how many follow it: first 100 with left 2 gives 100, 101 and
      // 102 to three glyphs. The inner loop also stops at the last glyph, as a range may claim
      // more than there are.
      const uint32_t first = Be(set, at, 2), left = Be(set, at + 2, left_bytes);
      at += 2 + left_bytes;
      for (uint32_t i = 0; i <= left && gid < glyphs; ++i, ++gid)
        keys.cid_of_glyph[gid] = static_cast<uint16_t>(first + i);
    }
  } else {
    return std::nullopt;
  }
  // A charset that ends early would leave glyphs on CID 0, so the whole result is dropped.
  if (gid < glyphs) return std::nullopt;
  return keys;
}

}  // namespace

// The table is complete in memory, so its own size is passed.
std::optional<CffKeys> CidKeysOf(const QByteArray& cff) {
  return CidKeysFrom(cff, cff.size(),
                     [&cff](qint64 from, qint64 length) { return cff.mid(from, length); });
}

std::optional<CffKeys> CidKeysOf(const FontTables& tables) {
  // The start of a CID-keyed font's table holds its names and keys; the glyphs' outlines, nearly
  // all of a CJK font, are never read.
  constexpr qint64 kStart = 64 * 1024;
  // With no CFF table the size is 0, the first read is empty and CidKeysFrom returns nullopt.
  const qint64 size = tables.Size("CFF ");
  auto read = [&tables](qint64 from, qint64 length) { return tables.Part("CFF ", from, length); };
  return CidKeysFrom(read(0, std::min(size, kStart)), size, read);
}

// Control runs from a face to a subset input, a plan and the finished face. The plan is made
// separately because it holds the renumbering that `new_glyph` reports.
std::optional<FontProgram> SubsetFont(const FontTables& tables, double units_per_em,
                                      const QString& file, const std::set<uint32_t>& glyphs,
                                      bool cff, bool keep_numbers, bool whole) {
  hb_face_t* face = nullptr;
  if (!file.isEmpty()) {
    hb_blob_t* blob = hb_blob_create_from_file_or_fail(QFile::encodeName(file).constData());
    if (!blob) return std::nullopt;
    face = hb_face_create(blob, 0);
    // Drops only this reference; the face holds its own.
    hb_blob_destroy(blob);
  } else {
    // The face's tables: also a face of a collection comes so, as its own font.
    static const char* const kTags[] = {"head", "hhea", "hmtx", "maxp", "OS/2",
                                        "post", "name", "glyf", "loca", "CFF ",
                                        "cvt ", "fpgm", "prep", "gasp", "cmap"};
    // On the heap because HarfBuzz asks for tables later, through the callback. The face owns the
    // map and deletes it through the last callback.
    auto* held = new std::map<hb_tag_t, QByteArray>;
    for (const char* tag : kTags) {
      QByteArray data = tables.Table(tag);
      if (!data.isEmpty()) (*held)[HB_TAG(tag[0], tag[1], tag[2], tag[3])] = std::move(data);
    }
    face = hb_face_create_for_tables(
        [](hb_face_t*, hb_tag_t tag, void* user) -> hb_blob_t* {
          auto* held = static_cast<std::map<hb_tag_t, QByteArray>*>(user);
          const auto found = held->find(tag);
          if (found == held->end()) return nullptr;
          // The blob points into the map's bytes without copying, so the map must stay unchanged
          // while the face lives.
          return hb_blob_create(found->second.constData(),
                                static_cast<unsigned>(found->second.size()),
                                HB_MEMORY_MODE_READONLY, nullptr, nullptr);
        },
        held, [](void* user) { delete static_cast<std::map<hb_tag_t, QByteArray>*>(user); });
    hb_face_set_upem(face, static_cast<unsigned>(std::max(16.0, units_per_em)));
  }
  // Declared before the plan and the subset, so it is destroyed after them and the table bytes
  // outlast their users.
  std::unique_ptr<hb_face_t, decltype(&hb_face_destroy)> held_face(face, hb_face_destroy);
  std::unique_ptr<hb_subset_input_t, decltype(&hb_subset_input_destroy)> input(
      hb_subset_input_create_or_fail(), hb_subset_input_destroy);
  if (!input) return std::nullopt;
  hb_set_t* kept = hb_subset_input_glyph_set(input.get());
  hb_set_add(kept, 0);
  if (whole) {
    // The max keeps a face without glyphs from wrapping: 0 - 1 unsigned would ask for about four
    // billion.
    hb_set_add_range(kept, 0, std::max(1u, hb_face_get_glyph_count(face)) - 1);
  } else {
    for (const uint32_t glyph : glyphs) hb_set_add(kept, glyph);
  }
  // The tables a PDF reader has no use for: the layout, kerning and vertical ones.
  hb_set_t* dropped = hb_subset_input_set(input.get(), HB_SUBSET_SETS_DROP_TABLE_TAG);
  for (const char* tag : {"GSUB", "GPOS", "GDEF", "BASE", "JSTF", "MATH", "kern", "DSIG", "vhea",
                          "vmtx", "VORG", "hdmx", "LTSH", "VDMX", "gasp", "morx", "feat"})
    hb_set_add(dropped, HB_TAG(tag[0], tag[1], tag[2], tag[3]));
  // Retained numbers leave gaps where glyphs were dropped. Without the notdef flag HarfBuzz would
  // empty the outline of glyph 0.
  hb_subset_input_set_flags(
      input.get(),
      HB_SUBSET_FLAGS_NO_HINTING | HB_SUBSET_FLAGS_NOTDEF_OUTLINE |
          (keep_numbers || whole ? HB_SUBSET_FLAGS_RETAIN_GIDS : HB_SUBSET_FLAGS_DEFAULT));
  std::unique_ptr<hb_subset_plan_t, decltype(&hb_subset_plan_destroy)> plan(
      hb_subset_plan_create_or_fail(face, input.get()), hb_subset_plan_destroy);
  if (!plan) return std::nullopt;
  FontProgram program;
  if (!cff && !keep_numbers && !whole && !glyphs.empty()) {
    const hb_map_t* mapping = hb_subset_plan_old_to_new_glyph_mapping(plan.get());
    // The set is ordered, so its last element is the largest: glyphs 3 and 40 need 41 places. The
    // mapping belongs to the plan and is not freed here.
    program.new_glyph.assign(static_cast<size_t>(*glyphs.rbegin()) + 1, 0);
    for (const uint32_t glyph : glyphs) {
      const hb_codepoint_t to = hb_map_get(mapping, glyph);
      if (to != HB_MAP_VALUE_INVALID) program.new_glyph[glyph] = static_cast<uint16_t>(to);
    }
  }
  std::unique_ptr<hb_face_t, decltype(&hb_face_destroy)> subset(
      hb_subset_plan_execute_or_fail(plan.get()), hb_face_destroy);
  if (!subset) return std::nullopt;
  // Either call returns a reference that is released below, once the bytes are copied.
  hb_blob_t* blob = cff ? hb_face_reference_table(subset.get(), HB_TAG('C', 'F', 'F', ' '))
                        : hb_face_reference_blob(subset.get());
  unsigned length = 0;
  const char* data = hb_blob_get_data(blob, &length);
  if (data && length > 0) program.data.assign(data, length);
  hb_blob_destroy(blob);
  // Also reached when `cff` is set for a font without a CFF table.
  if (program.data.empty()) return std::nullopt;
  return program;
}

QString SfntFileOf(const QString& family, const QString& style, bool bold, bool italic) {
  FcPattern* pattern = FcPatternCreate();
  const QByteArray name = family.toUtf8();
  FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(name.constData()));
  FcObjectSet* objects =
      FcObjectSetBuild(FC_FILE, FC_INDEX, FC_STYLE, FC_FONTFORMAT, FC_WEIGHT, FC_SLANT, nullptr);
  FcFontSet* found = FcFontList(nullptr, pattern, objects);
  FcObjectSetDestroy(objects);
  FcPatternDestroy(pattern);
  QString best;
  int best_score = -1;
  for (int i = 0; found && i < found->nfont; ++i) {
    FcPattern* font = found->fonts[i];
    FcChar8* format = nullptr;
    FcChar8* path = nullptr;
    int index = 0;
    if (FcPatternGetString(font, FC_FONTFORMAT, 0, &format) != FcResultMatch ||
        FcPatternGetString(font, FC_FILE, 0, &path) != FcResultMatch)
      continue;
    FcPatternGetInteger(font, FC_INDEX, 0, &index);
    const QString kind = QString::fromUtf8(reinterpret_cast<const char*>(format));
    // Index 0 alone is accepted, which leaves out later faces of a collection and named instances
    // of a variable font.
    if ((kind != "CFF" && kind != "TrueType") || index != 0) continue;
    int score = 0;
    FcChar8* font_style = nullptr;
    if (FcPatternGetString(font, FC_STYLE, 0, &font_style) == FcResultMatch &&
        QString::fromUtf8(reinterpret_cast<const char*>(font_style))
                .compare(style, Qt::CaseInsensitive) == 0)
      score += 4;
    int weight = 0, slant = 0;
    FcPatternGetInteger(font, FC_WEIGHT, 0, &weight);
    FcPatternGetInteger(font, FC_SLANT, 0, &slant);
    if ((weight >= FC_WEIGHT_BOLD) == bold) score += 2;
    if ((slant != FC_SLANT_ROMAN) == italic) score += 1;
    // Style counts 4, weight 2 and slant 1. Weight and slant reach 3 at most, so nothing passes
    // without a matching style; they only choose between such fonts. On a tie the first one listed
    // stays.
    if (score > best_score && score >= 4) {
      best_score = score;
      best = QFile::decodeName(reinterpret_cast<const char*>(path));
    }
  }
  // `path` points into this set, so it goes only after the best name has been copied.
  if (found) FcFontSetDestroy(found);
  return best;
}

int LargestStrike(const QByteArray& cblc) {
  const uint32_t sizes = Be(cblc, 4, 4);
  int largest = 0;
  // An 8-byte header, then 48 bytes for each strike with the vertical ppem at byte 45. Records cut
  // off by the table's end are not counted; strikes of 109 and 136 give 136.
  for (uint32_t i = 0; i < sizes && 8 + 48 * (i + 1) <= static_cast<uint32_t>(cblc.size()); ++i)
    largest = std::max(largest, static_cast<int>(Be(cblc, 8 + 48 * i + 45, 1)));
  return largest;
}

}  // namespace platform
