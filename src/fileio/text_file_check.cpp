/*
 * Decides by kind and then by content whether a name can be read as text, and opens it for a
 * reader. OpenTextFile runs the refusals before it opens anything, and WhyTextFileCannotBeShown
 * runs OpenTextFile on a reader of its own to turn the exception into a message. Both therefore
 * refuse the same files in the same words.
 */
#include "fileio/text_file_check.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

#include "fileio/file_access.h"
#include "platform/app_error.h"

namespace {

// A NUL among the first 64 KiB: in the units of a UTF-16 text (after its mark), else in the bytes.
// No text holds one; almost every program, image and archive does.
bool LooksBinary(const std::string& name) {
  // Without O_NONBLOCK, a pipe that took the name after the kind check would hold the open until a
  // writer came.
  const int fd = open(name.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return false;  // the reader reports what keeps the file from being read
  std::vector<unsigned char> head(64 * 1024);
  size_t got = 0;
  // One read may return fewer bytes than asked, so reading goes on until the block is full, the
  // file ends or a read fails.
  while (got < head.size()) {
    const ssize_t n = read(fd, head.data() + got, head.size() - got);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    got += static_cast<size_t>(n);
  }
  close(fd);
  const bool utf16 =
      got >= 2 && ((head[0] == 0xFF && head[1] == 0xFE) || (head[0] == 0xFE && head[1] == 0xFF));
  if (utf16) {
    // Steps by whole units after the mark: "A" is 41 00 in little-endian order, so a single zero
    // byte proves nothing. An odd last byte is not looked at.
    for (size_t i = 2; i + 1 < got; i += 2)
      if (head[i] == 0 && head[i + 1] == 0) return true;
    return false;
  }
  for (size_t i = 0; i < got; ++i)
    if (head[i] == 0) return true;
  return false;
}

}  // namespace

void RefuseUnreadableKinds(const std::string& name) {
  const char* what = nullptr;
  switch (FileAccess::KindOf(name)) {
    case FileKind::Missing:
      return;
    case FileKind::Regular:
      if (LooksBinary(name))
        throw AppError(ErrPathFileAccess, name + ": this looks like a binary file, not text.");
      return;
    case FileKind::Directory:
      what = "a directory";
      break;
    case FileKind::Fifo:
      what = "a pipe";
      break;
    case FileKind::Device:
      what = "a device";
      break;
    case FileKind::Other:
      what = "something other than a file";
      break;
  }
  throw AppError(ErrPathFileAccess, name + "\r\rThis is " + what + ", not a text file.");
}

int32_t OpenTextFile(FileAccess& reader, const std::string& name) {
  RefuseUnreadableKinds(name);
  try {
    return reader.Open(name, 1, 1, 2);
  } catch (AppError& e) {
    while (!e.Description.empty() && (e.Description.back() == '\n' || e.Description.back() == '\r'))
      e.Description.pop_back();
    e.Description = name + ": " + e.Description;
    // Rethrows the object changed through the reference, so the error number stays and only the
    // text differs.
    throw;
  }
}

std::string WhyTextFileCannotBeShown(const std::string& name) {
  try {
    FileAccess probe;
    OpenTextFile(probe, name);
    return "";
  } catch (const AppError& e) {
    return e.Description;
  }
}
