// A face's tables as read from its font file are the ones Qt gives for the face, also for a face
// of a collection, and a face that is not its file's is read through Qt.
#include <gtest/gtest.h>

#include <QFile>
#include <QFont>
#include <QRawFont>

#include "platform/font_embedding.h"
#include "platform/font_tables.h"

namespace {

using platform::FontTables;

QRawFont RawOf(const QString& family) {
  QFont font(family);
  font.setPixelSize(1000);
  return QRawFont::fromFont(font);
}

TEST(FontTables, TheFileGivesTheTablesQtGivesForTheFace) {
  // A TrueType file, faces of one collection (CFF outlines), a colour font.
  for (const char* family :
       {"DejaVu Sans Mono", "Noto Sans CJK JP", "Noto Sans CJK KR", "Noto Color Emoji"}) {
    SCOPED_TRACE(family);
    const QRawFont raw = RawOf(family);
    ASSERT_EQ(raw.familyName(), family);
    const FontTables tables(raw);
    ASSERT_TRUE(tables.FromFile());
    for (const char* tag : {"head", "name", "OS/2", "cmap", "maxp", "hmtx", "post"}) {
      SCOPED_TRACE(tag);
      EXPECT_EQ(tables.Table(tag), raw.fontTable(tag));
    }
    for (const char* tag : {"glyf", "CFF ", "CBDT", "GSUB", "sbix"})
      EXPECT_EQ(tables.Size(tag), raw.fontTable(tag).size()) << tag;
    EXPECT_EQ(tables.Part("name", 6, 20), raw.fontTable("name").mid(6, 20));
    EXPECT_TRUE(tables.Part("name", 1 << 24, 4).isEmpty());
    EXPECT_TRUE(tables.Table("zzzz").isEmpty());
  }
}

TEST(FontTables, TheKeysOfACjkFaceAreReadFromItsTablesStart) {
  const QRawFont raw = RawOf("Noto Sans CJK KR");
  const std::optional<platform::CffKeys> whole = platform::CidKeysOf(raw.fontTable("CFF "));
  const std::optional<platform::CffKeys> read = platform::CidKeysOf(FontTables(raw));
  ASSERT_TRUE(whole && read);
  EXPECT_EQ(read->registry, whole->registry);
  EXPECT_EQ(read->ordering, whole->ordering);
  EXPECT_EQ(read->supplement, whole->supplement);
  EXPECT_EQ(read->cid_of_glyph, whole->cid_of_glyph);
  EXPECT_GT(read->cid_of_glyph.size(), 60000u);
}

// Two faces of one collection read their shared outlines once between them, and still each its
// own name; without the reads shared, each reads its own copy.
TEST(FontTables, FacesOfOneCollectionShareTheTablesTheyShare) {
  FontTables japanese(RawOf("Noto Sans CJK JP")), korean(RawOf("Noto Sans CJK KR"));
  ASSERT_TRUE(japanese.FromFile() && korean.FromFile());
  platform::FontTableReads reads;
  japanese.ShareReads(&reads);
  korean.ShareReads(&reads);
  const QByteArray outlines = japanese.Table("CFF ");
  ASSERT_GT(outlines.size(), 1 << 20);
  const QByteArray again = korean.Table("CFF ");
  EXPECT_EQ(again.constData(), outlines.constData());  // one read
  EXPECT_EQ(japanese.Table("name"), RawOf("Noto Sans CJK JP").fontTable("name"));
  EXPECT_EQ(korean.Table("name"), RawOf("Noto Sans CJK KR").fontTable("name"));
  korean.ShareReads(nullptr);
  const QByteArray own = korean.Table("CFF ");
  EXPECT_NE(own.constData(), outlines.constData());
  EXPECT_EQ(own, outlines);
}

TEST(FontTables, AFaceThatIsNotItsFilesIsReadThroughQt) {
  // The font of a file, its date of change altered: fontconfig finds the file by the family,
  // whose tables are then not the face's.
  QFile file("/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf");
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  QByteArray data = file.readAll();
  const QRawFont original(data, 1000);
  const QByteArray head = original.fontTable("head");
  const qsizetype at = data.indexOf(head);
  ASSERT_GT(at, 0);
  data[at + 35] = static_cast<char>(data[at + 35] ^ 0x5A);  // the low byte of "modified"
  const QRawFont altered(data, 1000);
  ASSERT_TRUE(altered.isValid());
  ASSERT_NE(altered.fontTable("head"), head);

  const FontTables tables(altered);
  EXPECT_FALSE(tables.FromFile());
  EXPECT_EQ(tables.Table("head"), altered.fontTable("head"));
  EXPECT_EQ(tables.Size("glyf"), altered.fontTable("glyf").size());
  EXPECT_TRUE(tables.Has("cmap"));
  EXPECT_FALSE(tables.Has("CFF "));
}

}  // namespace
