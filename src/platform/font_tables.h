#pragma once

#include <QByteArray>
#include <QRawFont>
#include <QString>
#include <cstdint>
#include <map>
#include <tuple>
#include <vector>

namespace platform {

// The tables of one face, read from its font file where fontconfig knows which file and face it
// is, else as Qt copies them out of its own font.
//
// Qt copies a whole table at every ask, through FreeType's mapping of the file, which then keeps
// every page it touched: a CJK font's outlines are 15 MB and an emoji font's pictures 10 MB, and
// each face of a collection (Chinese, Japanese, Korean of one file) is a mapping of its own. Read
// from the file, a table that is only looked for costs nothing, one read in part costs that part,
// and what was read is the caller's to let go.
// Whole tables read from font files, kept for the other faces of a file that have them at the
// same place: the faces of a collection share most of their tables (a CJK collection's ten faces
// share its 15 MB of outlines). Used on one thread.
class FontTableReads {
 public:
  // Null where that table was not read yet.
  QByteArray Find(uint64_t device, uint64_t inode, qint64 offset, qint64 length) const;
  void Keep(uint64_t device, uint64_t inode, qint64 offset, qint64 length, const QByteArray& data);

 private:
  std::map<std::tuple<uint64_t, uint64_t, qint64, qint64>, QByteArray> kept_;
};

class FontTables {
 public:
  explicit FontTables(const QRawFont& raw);
  // `raw`, known to be face `index` of the file `file` (a collection's faces from 0).
  FontTables(const QRawFont& raw, const QString& file, int index);
  ~FontTables();
  FontTables(const FontTables&) = delete;
  FontTables& operator=(const FontTables&) = delete;

  // Whether the face's own file is read, rather than Qt's copies.
  bool FromFile() const { return fd_ >= 0; }
  bool Has(const char* tag) const;
  // The whole table; empty when there is none. Whole tables come from `reads` while it is set,
  // and go to it.
  QByteArray Table(const char* tag) const;
  void ShareReads(FontTableReads* reads) { reads_ = reads; }
  // Its size, bytes (0 when there is none), and `length` bytes of it from `from` (fewer at its
  // end).
  qint64 Size(const char* tag) const;
  QByteArray Part(const char* tag, qint64 from, qint64 length) const;

 private:
  struct Entry {
    uint32_t tag = 0;
    qint64 offset = 0, length = 0;
  };
  bool Open(const QString& file, int index);
  const Entry* Find(const char* tag) const;

  QRawFont raw_;                              // where the file is not known
  mutable std::map<uint32_t, qint64> sizes_;  // of Qt's tables, as found
  int fd_ = -1;
  uint64_t device_ = 0, inode_ = 0;  // of the file
  std::vector<Entry> entries_;
  FontTableReads* reads_ = nullptr;
};

}  // namespace platform
