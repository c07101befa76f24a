/*
 * Feeds a layout the lines of one file through a private reader, so that its file position is
 * disturbed by no other FileLines. Offsets are byte counts from the start of the file, and a
 * length given at construction caps both the reported length and the end test. ThreadLayout
 * supplies the fonts, measures and header step that go with such a reader.
 */
#include "layout/file_lines.h"

#include <algorithm>
#include <cstring>

#include "fileio/text_file_check.h"
#include "layout/page_rules.h"

namespace layout {

// reader_ is declared before handle_ and so is already constructed when OpenTextFile uses it.
FileLines::FileLines(const std::string& name, int64_t length, bool raises)
    : handle_(OpenTextFile(reader_, name)), length_(length), raises_(raises) {}

FileLines::~FileLines() {
  reader_.Close(-1);
}

// Leaves the position at the start of the file, wherever it was before.
bool FileLines::CutsAtLineFeeds() {
  // A UTF-16 byte-order mark makes the text UTF-16, whose line feeds are two bytes.
  std::string mark(2, '\0');
  int32_t got = 0;
  reader_.Seek(handle_, 0, 1, true);
  reader_.Read(handle_, mark, got, true);
  reader_.Seek(handle_, 0, 1, true);
  return !(got == 2 &&
           ((mark[0] == '\xFF' && mark[1] == '\xFE') || (mark[0] == '\xFE' && mark[1] == '\xFF')));
}

int64_t FileLines::Length() {
  const auto length = static_cast<int64_t>(reader_.Length(handle_, true));
  return length_ >= 0 ? std::min(length, length_) : length;
}

void FileLines::Seek(int64_t offset) {
  reader_.Seek(handle_, static_cast<double>(offset), 1, true);
}

int64_t FileLines::Position() {
  return static_cast<int64_t>(reader_.Seek(handle_, 0, 3, true));
}

bool FileLines::AtEnd() {
  return reader_.AtEnd(handle_) || (length_ >= 0 && Position() >= length_);
}

void FileLines::Read(LineRead& read) {
  int32_t bytes = 0;
  reader_.ReadLine(handle_, read.text, bytes, !raises_, &read.end_marker, kMaxLineBytes,
                   &read.goes_on);
  // Asked after the read, because AtEnd looks at the position the read left. With length_ 100, a
  // piece that ends at byte 100 clears both flags even if the file has since grown.
  read.more_follows = !AtEnd();
  read.goes_on = read.goes_on && read.more_follows;
}

// Gives the offset just past the first line feed in [from, to): a feed at byte 105 gives 106. No
// feed, or a failed read, gives -1. The file position is moved, so callers seek before reading
// lines.
int64_t FileLines::AfterLineFeed(int64_t from, int64_t to) {
  if (length_ >= 0) to = std::min(to, length_);
  std::string block;
  reader_.Seek(handle_, static_cast<double>(from), 1, true);
  for (int64_t at = from; at < to;) {
    block.resize(static_cast<size_t>(std::min<int64_t>(to - at, 64 * 1024)));
    int32_t got = 0;
    reader_.Read(handle_, block, got, true);
    if (got <= 0) break;
    if (const void* feed = std::memchr(block.data(), '\n', static_cast<size_t>(got)))
      return at + (static_cast<const char*>(feed) - block.data()) + 1;
    at += got;
  }
  return -1;
}

PageLayout::HeaderStep HeaderBlocks(const HeaderSettings& first, const HeaderSettings& later) {
  return [&first, &later](PageCursor& page, int32_t number, int32_t& lines) {
    LayOutPageHeader(page, number == 1 ? first : later, number, lines);
  };
}

// Members are built in declaration order: measure needs *fonts, and laid takes the address of
// breaks, so both must come before their users.
ThreadLayout::ThreadLayout(std::unique_ptr<platform::DeviceFonts> own_fonts, const PageSpec& page,
                           const HeaderSettings& first, const HeaderSettings& later)
    : fonts(std::move(own_fonts)),
      measure(*fonts),
      laid(page, measure, HeaderBlocks(first, later), &breaks) {}

}  // namespace layout
