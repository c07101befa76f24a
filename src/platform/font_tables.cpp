/*
 * Serves the tables of one font face, with pread from its file when the face can be found there,
 * else from QRawFont. The constructors settle the source: Open sets the descriptor, the file's
 * identity and the table directory together, and a negative `fd_` sends Table, Size and Part to
 * `raw_`. For a file, Table first asks the shared FontTableReads, whose key of device, inode,
 * offset and length is the same for faces of a collection that share a table.
 */
#include "platform/font_tables.h"

#include <fcntl.h>
#include <fontconfig/fontconfig.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <algorithm>
#include <cerrno>

namespace platform {
namespace {

// The first character goes into the highest byte, as in the file, so "head" is 0x68656164 and
// compares directly with a directory entry.
uint32_t TagOf(const char* tag) {
  uint32_t value = 0;
  for (int i = 0; i < 4; ++i)
    value = (value << 8) | static_cast<unsigned char>(tag[i] ? tag[i] : ' ');
  return value;
}

// Checks no bounds: the caller must have `bytes` bytes at `p`.
uint32_t Be(const unsigned char* p, int bytes) {
  uint32_t value = 0;
  for (int i = 0; i < bytes; ++i) value = (value << 8) | p[i];
  return value;
}

// All or nothing: short reads are continued, interrupted ones repeated, and the end of the file
// before `length` bytes is a failure. pread leaves the descriptor's position alone, so reads don't
// depend on their order.
bool ReadAt(int fd, qint64 at, qint64 length, char* into) {
  while (length > 0) {
    const ssize_t got = pread(fd, into, static_cast<size_t>(length), static_cast<off_t>(at));
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return false;
    into += got;
    at += got;
    length -= got;
  }
  return true;
}

// The tables that tell one face from another, also among a collection's: its names above all.
constexpr const char* kTellingTables[] = {"head", "name", "maxp", "hhea", "OS/2"};

}  // namespace

// A family name can match many files, so each one is opened in turn and kept only if its telling
// tables equal Qt's. If none does, `fd_` stays -1 and Qt's copies are used.
FontTables::FontTables(const QRawFont& raw) : raw_(raw) {
  const QByteArray family = raw.familyName().toUtf8();
  if (family.isEmpty()) return;
  FcPattern* pattern = FcPatternCreate();
  FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.constData()));
  FcObjectSet* objects = FcObjectSetBuild(FC_FILE, FC_INDEX, nullptr);
  FcFontSet* found = FcFontList(nullptr, pattern, objects);
  FcObjectSetDestroy(objects);
  FcPatternDestroy(pattern);
  std::vector<QByteArray> own;  // Qt's copies of the telling tables, asked for once
  for (int i = 0; found && i < found->nfont && fd_ < 0; ++i) {
    FcChar8* path = nullptr;
    int index = 0;
    if (FcPatternGetString(found->fonts[i], FC_FILE, 0, &path) != FcResultMatch) continue;
    FcPatternGetInteger(found->fonts[i], FC_INDEX, 0, &index);
    // A variable font's named instances share the face's tables.
    if (!Open(QFile::decodeName(reinterpret_cast<const char*>(path)), index & 0xFFFF)) continue;
    if (own.empty())
      for (const char* tag : kTellingTables) own.push_back(raw.fontTable(tag));
    // Two missing tables would compare equal, so a face for which Qt gives no "head" is never
    // matched to a file.
    bool same = !own[0].isEmpty();
    // Open has just set `fd_`, so Table reads the candidate file here, not Qt's copy.
    for (size_t t = 0; same && t < std::size(kTellingTables); ++t)
      same = Table(kTellingTables[t]) == own[t];
    if (!same) {
      // Undoes Open, which lets the loop go on and keeps a wrong face from being served.
      close(fd_);
      fd_ = -1;
      entries_.clear();
    }
  }
  if (found) FcFontSetDestroy(found);
}

FontTables::FontTables(const QRawFont& raw, const QString& file, int index) : raw_(raw) {
  // The caller's word for the file is taken without comparing tables; if it cannot be opened, Qt's
  // copies serve.
  Open(file, index);
}

FontTables::~FontTables() {
  if (fd_ >= 0) close(fd_);
}

// Works on locals and sets the members only at the end, so a failure changes nothing and closes
// its own descriptor.
bool FontTables::Open(const QString& file, int index) {
  const int fd = open(QFile::encodeName(file).constData(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat st {};
  unsigned char head[12];
  qint64 directory = 0;
  bool ok = fstat(fd, &st) == 0 && S_ISREG(st.st_mode) &&
            ReadAt(fd, 0, sizeof head, reinterpret_cast<char*>(head));
  if (ok && Be(head, 4) == TagOf("ttcf")) {
    unsigned char at[4];
    // A collection lists its faces' directory offsets from byte 12, four bytes each: face 2 is at
    // 20. The index is checked before its offset is read, then `head` is read again from the
    // face's own directory.
    ok = index >= 0 && static_cast<uint32_t>(index) < Be(head + 8, 4) &&
         ReadAt(fd, 12 + 4 * static_cast<qint64>(index), 4, reinterpret_cast<char*>(at)) &&
         ReadAt(fd, directory = Be(at, 4), sizeof head, reinterpret_cast<char*>(head));
  } else {
    // A file that is no collection has face 0 only.
    ok = ok && index == 0;
  }
  const uint32_t count = ok ? Be(head + 4, 2) : 0;
  std::vector<unsigned char> records(static_cast<size_t>(count) * 16);
  ok = ok && count > 0 &&
       ReadAt(fd, directory + 12, static_cast<qint64>(records.size()),
              reinterpret_cast<char*>(records.data()));
  std::vector<Entry> entries;
  for (uint32_t i = 0; ok && i < count; ++i) {
    const unsigned char* record = records.data() + 16 * i;
    // Bytes 4 to 7 of a record, the checksum, are passed over.
    const Entry entry{Be(record, 4), Be(record + 8, 4), Be(record + 12, 4)};
    // Both are 64-bit here, so the sum of two 32-bit fields cannot wrap.
    if (entry.offset + entry.length > st.st_size) continue;  // a table beyond the file: none
    entries.push_back(entry);
  }
  if (!ok) {
    close(fd);
    return false;
  }
  fd_ = fd;
  device_ = static_cast<uint64_t>(st.st_dev);
  inode_ = static_cast<uint64_t>(st.st_ino);
  entries_ = std::move(entries);
  return true;
}

const FontTables::Entry* FontTables::Find(const char* tag) const {
  const uint32_t wanted = TagOf(tag);
  for (const Entry& entry : entries_)
    if (entry.tag == wanted) return &entry;
  return nullptr;
}

// A table of length 0 counts as missing.
bool FontTables::Has(const char* tag) const {
  return Size(tag) > 0;
}

QByteArray FontTables::Table(const char* tag) const {
  if (fd_ < 0) return raw_.fontTable(tag);
  const Entry* entry = Find(tag);
  if (!entry) return {};
  if (reads_) {
    QByteArray kept = reads_->Find(device_, inode_, entry->offset, entry->length);
    // Null means not kept yet, which is why this does not test for empty.
    if (!kept.isNull()) return kept;
  }
  QByteArray data = Part(tag, 0, entry->length);
  // A failed read comes back empty and is not kept, so the next call tries again.
  if (reads_ && !data.isEmpty()) reads_->Keep(device_, inode_, entry->offset, entry->length, data);
  return data;
}

QByteArray FontTableReads::Find(uint64_t device, uint64_t inode, qint64 offset,
                                qint64 length) const {
  const auto found = kept_.find({device, inode, offset, length});
  return found == kept_.end() ? QByteArray() : found->second;
}

void FontTableReads::Keep(uint64_t device, uint64_t inode, qint64 offset, qint64 length,
                          const QByteArray& data) {
  kept_[{device, inode, offset, length}] = data;
}

qint64 FontTables::Size(const char* tag) const {
  if (fd_ < 0) {
    // Qt has to copy a table to tell its size, so the answer is remembered, also the 0 of a
    // missing one.
    const auto [known, added] = sizes_.try_emplace(TagOf(tag), 0);
    if (added) known->second = raw_.fontTable(tag).size();
    return known->second;
  }
  const Entry* entry = Find(tag);
  return entry ? entry->length : 0;
}

QByteArray FontTables::Part(const char* tag, qint64 from, qint64 length) const {
  if (fd_ < 0) return raw_.fontTable(tag).mid(from, length);
  const Entry* entry = Find(tag);
  if (!entry || from < 0 || length <= 0 || from >= entry->length) return {};
  // Of a 100-byte table, 20 bytes from 90 give 10.
  length = std::min(length, entry->length - from);
  // Can stay uninitialised because ReadAt either fills it completely or it is discarded.
  QByteArray data(static_cast<qsizetype>(length), Qt::Uninitialized);
  if (!ReadAt(fd_, entry->offset + from, length, data.data())) return {};
  return data;
}

}  // namespace platform
