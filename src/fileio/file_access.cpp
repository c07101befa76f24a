// Opening and closing, and everything done on an open handle: line and block reading, writing,
// positions and lengths.
#include "fileio/file_access.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <bit>
#include <cerrno>
#include <cstring>
#include <limits>
#include <mutex>
#include <string_view>
#include <vector>

#include <QtGlobal>

#include "fileio/position_halves.h"
#include "platform/app_error.h"
#include "platform/system_error.h"
#include "platform/translations.h"
#include "platform/utf8_cut.h"
#include "platform/utf8_encode.h"

using platform::SystemCall;
using platform::SystemErrorCode;
using platform::SystemErrorCodeForName;

namespace {

// Large enough that the read calls cost little next to the scanning, small enough to stay in
// the processor's cache (the kernel copies 256 KiB reads markedly slower here).
constexpr size_t kDefaultLineBufferSize = 128 * 1024;
size_t g_line_buffer_size = kDefaultLineBufferSize;

// What line reading knows about one handle. A regular file is read a block at a time into
// `data`; the system's position is then base + end, and the reader's (what Seek reports) is
// base + pos. Any other kind of file (pipe, device) is read a byte at a time, as the system
// position is all there is and cannot be put back.
enum class Encoding : uint8_t { kUndecided, kBytes, kUtf16LE, kUtf16BE };

struct HandleState {
  bool buffered = false;
  Encoding encoding = Encoding::kUndecided;
  int64_t base = 0;      // file offset of data[0]
  size_t pos = 0;        // next byte to consume
  size_t end = 0;        // bytes held
  int64_t length = 0;    // the file's length as seen at the last read
  bool skip_lf = false;  // unbuffered: a CR ended the last line, and a LF right after it is its
  bool failed = false;   // the last read failed; AtEnd says so until the handle is used otherwise
  std::vector<char> data;

  int64_t Consumed() const { return base + static_cast<int64_t>(pos); }
};

// Per descriptor, process-wide: any instance may be handed any handle. Indexed by the descriptor
// number, as the four calls per line the readers make must cost next to nothing. Plain pointers
// that are never freed, so that instances released at exit still find the table.
//
// Threads read files side by side, each through handles of its own: a lookup takes no lock, and
// a table outgrown stays in place for lookups still using it, as the slots of their own
// handles are the same in both. Making and dropping a slot take the lock, which a growth holds.
class HandleTable {
 public:
  HandleState* Find(int32_t h) const {
    // The size first: a table at least that large is then the one read.
    const size_t size = size_.load(std::memory_order_acquire);
    HandleState* const* slots = slots_.load(std::memory_order_acquire);
    return h >= 0 && static_cast<size_t>(h) < size ? slots[h] : nullptr;
  }
  HandleState& Create(int32_t h) {
    const std::lock_guard<std::mutex> lock(mutex_);
    if (static_cast<size_t>(h) >= size_.load(std::memory_order_relaxed))
      Grow(static_cast<size_t>(h) + 1);
    HandleState** slots = slots_.load(std::memory_order_relaxed);
    delete slots[h];
    slots[h] = new HandleState;
    return *slots[h];
  }
  void Drop(int32_t h) {
    const std::lock_guard<std::mutex> lock(mutex_);
    if (HandleState* s = Find(h)) {
      delete s;
      slots_.load(std::memory_order_relaxed)[h] = nullptr;
    }
  }

 private:
  void Grow(size_t needed) {
    const size_t old_size = size_.load(std::memory_order_relaxed);
    const size_t size = std::max<size_t>(needed, old_size * 2 + 16);
    HandleState** slots = new HandleState*[size]();
    HandleState** old = slots_.load(std::memory_order_relaxed);
    if (old) std::copy(old, old + old_size, slots);
    // The larger table first, then its size, which lookups read first: none reads past the
    // table it holds.
    slots_.store(slots, std::memory_order_release);
    size_.store(size, std::memory_order_release);
  }
  std::mutex mutex_;
  std::atomic<HandleState**> slots_{nullptr};
  std::atomic<size_t> size_{0};
};

constinit HandleTable g_handles;

HandleTable& Handles() {
  return g_handles;
}

// Puts the system's position back just past the last byte consumed and forgets the buffer;
// every operation on a handle but the line reader's own queries starts with this.
void Settle(int32_t h) {
  HandleState* s = Handles().Find(h);
  if (!s) return;
  if (s->buffered && s->pos < s->end) lseek(h, s->Consumed(), SEEK_SET);
  Handles().Drop(h);
}

// Closes a descriptor; false when it was not open (then nothing was closed). On Linux a close
// that reports another error has released the descriptor all the same.
bool CloseDescriptor(int32_t h) {
  Settle(h);
  return close(h) == 0 || errno != EBADF;
}

int32_t ClampCount(int64_t n) {
  return static_cast<int32_t>(std::min<int64_t>(n, std::numeric_limits<int32_t>::max()));
}

// The state for line reading on h, made on first use; null with `err` set when h is no open
// descriptor.
HandleState* Acquire(int32_t h, int& err) {
  if (HandleState* s = Handles().Find(h)) return s;
  struct stat st;
  if (fstat(h, &st) != 0) {
    err = errno;
    return nullptr;
  }
  HandleState& s = Handles().Create(h);
  const off_t at = S_ISREG(st.st_mode) ? lseek(h, 0, SEEK_CUR) : -1;
  s.buffered = at >= 0;
  s.base = at;
  s.length = st.st_size;
  s.data.resize(s.buffered ? g_line_buffer_size : 1);
  return &s;
}

// Reads the next block once the buffer is used up; false (errno set) when the read failed.
bool Refill(int32_t h, HandleState& s) {
  s.base += static_cast<int64_t>(s.end);
  s.pos = s.end = 0;
  ssize_t got;
  do {
    got = read(h, s.data.data(), s.data.size());
  } while (got < 0 && errno == EINTR);
  if (got < 0) return false;
  s.end = static_cast<size_t>(got);
  s.failed = false;
  struct stat st;
  if (s.buffered && fstat(h, &st) == 0) s.length = st.st_size;
  return true;
}

// The first CR, LF or SUB in [first, last), or last. Eight bytes at a time: most words hold no
// byte below 27 at all, which (w − 27 × 0x01…01) & ~w & 0x80…80 rules out at once. Otherwise a
// byte equal to v leaves a zero byte in w ^ (v × 0x01…01), flagged the same way; the lowest flag
// is always a true one (false flags only sit above a true one).
const char* FindLineEnd(const char* first, const char* last) {
  if constexpr (std::endian::native == std::endian::little) {
    constexpr uint64_t kOnes = 0x0101010101010101ULL;
    constexpr uint64_t kHighs = 0x8080808080808080ULL;
    const auto zero_bytes = [](uint64_t x) { return (x - kOnes) & ~x & kHighs; };
    while (last - first >= 16) {
      uint64_t w[2];
      std::memcpy(w, first, 16);
      if (((w[0] - kOnes * 27) & ~w[0] & kHighs) | ((w[1] - kOnes * 27) & ~w[1] & kHighs)) {
        for (uint64_t x : w) {
          const uint64_t hit = zero_bytes(x ^ (kOnes * '\r')) | zero_bytes(x ^ (kOnes * '\n')) |
                               zero_bytes(x ^ (kOnes * 0x1A));
          if (hit) return first + (std::countr_zero(hit) >> 3);
          first += 8;
        }
      } else {
        first += 16;
      }
    }
  }
  for (; first != last; ++first)
    if (*first == '\r' || *first == '\n' || *first == '\x1A') return first;
  return last;
}

enum class LineResult { kLine, kEnd, kFailed };

// The next byte of the handle's text, consumed; -1 at the end, -2 when the read failed.
int NextByte(int32_t h, HandleState& s, int64_t& consumed) {
  if (s.pos == s.end) {
    if (!Refill(h, s)) return -2;
    if (s.end == 0) return -1;
  }
  ++consumed;
  return static_cast<unsigned char>(s.data[s.pos++]);
}

// How the text of a regular file is encoded, decided by its start when a line is first read
// (from its start, or from a line further on that an earlier read reached): a UTF-16 byte-order
// mark (either order) makes its lines UTF-16, decoded to UTF-8; a UTF-8 mark is passed over;
// anything else is read as bytes. The mark is never part of a line.
void DecideEncoding(int32_t h, HandleState& s, int64_t& consumed) {
  if (s.encoding != Encoding::kUndecided) return;
  s.encoding = Encoding::kBytes;
  if (!s.buffered) return;
  unsigned char mark[3] = {0, 0, 0};
  ssize_t got;
  do {
    got = pread(h, mark, sizeof mark, 0);
  } while (got < 0 && errno == EINTR);
  size_t skip = 0;
  if (got >= 2 && mark[0] == 0xFF && mark[1] == 0xFE) {
    s.encoding = Encoding::kUtf16LE;
    skip = 2;
  } else if (got >= 2 && mark[0] == 0xFE && mark[1] == 0xFF) {
    s.encoding = Encoding::kUtf16BE;
    skip = 2;
  } else if (got == 3 && mark[0] == 0xEF && mark[1] == 0xBB && mark[2] == 0xBF) {
    skip = 3;
  }
  for (int64_t i = s.Consumed(); i < static_cast<int64_t>(skip); ++i) NextByte(h, s, consumed);
}

// The next UTF-16 unit of the handle, not consumed: -1 when fewer than two bytes are left.
int32_t PeekUnit(int32_t h, const HandleState& s) {
  unsigned char b[2];
  if (s.pos + 2 <= s.end) {
    b[0] = static_cast<unsigned char>(s.data[s.pos]);
    b[1] = static_cast<unsigned char>(s.data[s.pos + 1]);
  } else {
    ssize_t got;
    do {
      got = pread(h, b, 2, s.Consumed());
    } while (got < 0 && errno == EINTR);
    if (got != 2) return -1;
  }
  return s.encoding == Encoding::kUtf16LE ? b[0] | (b[1] << 8) : (b[0] << 8) | b[1];
}

// Whether no byte at all is left after what has been consumed.
bool NothingLeft(int32_t h, const HandleState& s) {
  if (s.pos < s.end) return false;
  unsigned char b;
  ssize_t got;
  do {
    got = pread(h, &b, 1, s.Consumed());
  } while (got < 0 && errno == EINTR);
  return got <= 0;
}

// Consumes one UTF-16 unit: -1 at the end, -2 when a read failed; a lone last byte is U+FFFD.
int32_t NextUnit(int32_t h, HandleState& s, int64_t& consumed) {
  const int first = NextByte(h, s, consumed);
  if (first < 0) return first;
  const int second = NextByte(h, s, consumed);
  if (second == -2) return -2;
  if (second == -1) return 0xFFFD;
  return s.encoding == Encoding::kUtf16LE ? first | (second << 8) : (first << 8) | second;
}

// The next line of a UTF-16 text, decoded to UTF-8, with the line ends of bytes (CR, LF,
// CR LF, SUB) found among its characters.
LineResult ReadLine16(int32_t h, HandleState& s, std::string& line, int64_t& consumed, int& err,
                      size_t max_kept, bool* goes_on) {
  bool began = false;
  for (;;) {
    if (goes_on && line.size() + 4 > max_kept) {
      // A piece is full: the line goes on in the next one, unless its end comes next.
      const int32_t next = PeekUnit(h, s);
      if (next != -1 && next != '\r' && next != '\n' && next != 0x1A) {
        *goes_on = true;
        return LineResult::kLine;
      }
    }
    const int32_t unit = NextUnit(h, s, consumed);
    if (unit == -2) {
      err = errno;
      s.failed = true;
      return LineResult::kFailed;
    }
    if (unit == -1) return began ? LineResult::kLine : LineResult::kEnd;
    if (unit == '\r') {
      if (PeekUnit(h, s) == '\n') NextUnit(h, s, consumed);
      return LineResult::kLine;
    }
    if (unit == '\n') return LineResult::kLine;
    if (unit == 0x1A) {
      if (!began && NothingLeft(h, s)) return LineResult::kEnd;  // the old end-of-file mark
      return LineResult::kLine;
    }
    began = true;
    char32_t c = static_cast<char32_t>(unit);
    if (unit >= 0xD800 && unit < 0xDC00) {
      const int32_t low = PeekUnit(h, s);
      if (low >= 0xDC00 && low < 0xE000) {
        NextUnit(h, s, consumed);
        c = 0x10000 + ((static_cast<char32_t>(unit) - 0xD800) << 10) +
            (static_cast<char32_t>(low) - 0xDC00);
      } else {
        c = 0xFFFD;
      }
    } else if (unit >= 0xDC00 && unit < 0xE000) {
      c = 0xFFFD;
    }
    if (line.size() + 4 <= max_kept) platform::AppendUtf8(line, c);
  }
}

// The bytes that the UTF-8 character at the end of `text` lacks: 0 when it is whole, or when the
// text does not end in the start of a UTF-8 character (Windows-1252 text, say).
size_t MissingUtf8Bytes(std::string_view text) {
  for (size_t back = 1; back <= 3 && back <= text.size(); ++back) {
    const auto c = static_cast<unsigned char>(text[text.size() - back]);
    if ((c & 0xC0) == 0x80) continue;
    const size_t length = c >= 0xF0 && c <= 0xF4 ? 4 : c >= 0xE0 ? 3 : c >= 0xC2 ? 2 : 1;
    return length > back ? length - back : 0;
  }
  return 0;
}

// Gathers the next line into `line` (which comes empty) and counts the bytes consumed. With
// `goes_on`, a line longer than `max_kept` is handed out in pieces: the read stops once the piece
// is full (after the character it is in) and sets *goes_on; the next read goes on with the line.
LineResult ReadBufferedLine(int32_t h, std::string& line, int64_t& consumed, int& err,
                            size_t max_kept, bool* goes_on) {
  HandleState* s = Acquire(h, err);
  if (!s) return LineResult::kFailed;
  const auto fail = [&] {
    err = errno;
    s->failed = true;
    return LineResult::kFailed;
  };
  DecideEncoding(h, *s, consumed);
  if (s->encoding != Encoding::kBytes)
    return ReadLine16(h, *s, line, consumed, err, max_kept, goes_on);
  bool began = false;  // a byte of the line or its line end has been consumed
  for (;;) {
    if (s->pos == s->end) {
      if (!Refill(h, *s)) return fail();
      if (s->end == 0) {
        if (began) return LineResult::kLine;  // a last line without a line end
        return LineResult::kEnd;
      }
    }
    const char* first = s->data.data() + s->pos;
    const char* last = s->data.data() + s->end;
    if (s->skip_lf) {
      s->skip_lf = false;
      if (*first == '\n') {
        ++s->pos;
        ++consumed;
        continue;
      }
    }
    const char* stop = FindLineEnd(first, last);
    const size_t room = max_kept - std::min(max_kept, line.size());
    const size_t text = static_cast<size_t>(stop - first);
    const size_t kept = std::min(room, text);
    line.append(first, kept);
    const size_t passed = goes_on ? kept : text;  // a piece consumes only what it keeps
    s->pos += passed;
    consumed += static_cast<int64_t>(passed);
    if (passed > 0) began = true;
    if (passed < text) {
      // The piece is full inside the line: it takes the rest of its last character, and the
      // line goes on in the next piece unless its end comes next.
      for (size_t missing = MissingUtf8Bytes(line); missing > 0; --missing) {
        if (s->pos == s->end && (!Refill(h, *s) || s->end == 0)) break;
        const char c = s->data[s->pos];
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) break;
        line += c;
        ++s->pos;
        ++consumed;
      }
      if (s->pos == s->end && s->buffered && !Refill(h, *s)) return fail();
      const bool line_end_next =
          s->pos < s->end &&
          (s->data[s->pos] == '\r' || s->data[s->pos] == '\n' || s->data[s->pos] == '\x1A');
      if (s->pos < s->end && !line_end_next) {
        *goes_on = true;
        return LineResult::kLine;
      }
      continue;  // the line end (or the file's) is read as for any line
    }
    if (stop == last) continue;  // the line goes on in the next block

    const char ended_by = *stop;
    ++s->pos;
    ++consumed;
    // A look past the line end needs the next block when this one is used up. If that read
    // fails, the line is whole all the same, and the next call meets the failure again.
    const auto more = [&] {
      return s->pos < s->end || (s->buffered && Refill(h, *s) && s->end > 0);
    };
    if (ended_by == '\r') {
      if (more() && s->data[s->pos] == '\n') {
        ++s->pos;
        ++consumed;
      } else if (!s->buffered) {
        s->skip_lf = true;
      }
    } else if (ended_by == '\x1A' && !began && s->buffered && !more()) {
      return LineResult::kEnd;  // the old end-of-file mark, not an empty line
    }
    return LineResult::kLine;
  }
}

int32_t TakeErrno() {
  return SystemErrorCode(errno);
}

}  // namespace

void SetLineBufferSize(size_t bytes) {
  g_line_buffer_size = bytes == 0 ? kDefaultLineBufferSize : bytes;
}

bool FileAccess::NoName(const std::string& name) {
  return name.find_first_not_of(' ') == std::string::npos;
}

void FileAccess::Raise(int32_t number, int32_t code) {
  if (number == ErrSystemMessage) throw AppError(number, platform::FormatSystemError(code));
  const char* text = QT_TRANSLATE_NOOP("file access", "");
  switch (number) {
    case ErrBadFileHandle:
      text = QT_TRANSLATE_NOOP("file access", "Bad file handle");
      break;
    case ErrFileNotFound:
      text = QT_TRANSLATE_NOOP("file access", "File not found");
      break;
    case ErrFileExists:
      text = QT_TRANSLATE_NOOP("file access", "File already exists");
      break;
    case ErrPermissionDenied:
      text = QT_TRANSLATE_NOOP("file access", "Permission denied");
      break;
    case ErrRenameAcrossDrives:
      text = QT_TRANSLATE_NOOP(
          "file access", "Cannot rename a directory to a relative name or to another file system");
      break;
    case ErrPathFileAccess:
      text = QT_TRANSLATE_NOOP("file access", "Path/File access error");
      break;
    case ErrPathNotFound:
      text = QT_TRANSLATE_NOOP("file access", "Path not found");
      break;
    case ErrDirNotEmpty:
      text = QT_TRANSLATE_NOOP("file access", "The directory is not empty.");
      break;
    case ErrDirIsCurrent:
      text = QT_TRANSLATE_NOOP("file access", "The directory cannot be removed (still current).");
      break;
  }
  throw AppError(number, platform::Tr("file access", text));
}

FileAccess::FileAccess() = default;

FileAccess::~FileAccess() {
  if (hfile_ != 0) CloseDescriptor(hfile_);
  ResetFields();
}

void FileAccess::ResetFields() {
  hfile_ = 0;
  file_name_.clear();
  desired_access_ = share_mode_ = disposition_ = 0;
}

int32_t FileAccess::Open(const std::string& file_name, int32_t access, int32_t share_mode,
                         int32_t disposition) {
  if (NoName(file_name)) return 0;
  if (disposition != 1 && disposition != 2) RaiseSystem(platform::kErrorInvalidParameter);
  if (disposition == 2) {
    // A missing file is reported here, with the system's message. A read-only file is refused
    // for writing before anything is opened; its owner's write permission is what counts, also
    // for root.
    const int32_t attributes = Attributes(file_name, false);
    if ((attributes & 1) && access == 2) Raise(ErrPermissionDenied);
  }
  const bool create = disposition == 1;
  const bool reads = access == 1 || (access == 2 && !create);
  const bool writes = access == 2;
  const char* name = file_name.c_str();
  int flags = O_CLOEXEC | O_NOCTTY;
  if (!reads && !writes) {
    // No access: a handle that can only be asked about the file. It takes no share lock: it
    // reads and writes nothing, so it keeps no other open out.
    if (create) {
      const int made =
          open(name, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOCTTY | O_NONBLOCK, 0666);
      if (made < 0) RaiseSystem(SystemErrorCodeForName(errno, file_name));
      close(made);
    }
    flags |= O_PATH;
  } else {
    // Not blocking, so that opening a FIFO does not wait for its other end; switched back below.
    flags |= (reads && writes ? O_RDWR
              : writes        ? O_WRONLY
                              : O_RDONLY) |
             O_NONBLOCK | (create ? O_CREAT : 0);
  }
  int fd = open(name, flags, 0666);
  if (fd < 0) RaiseSystem(SystemErrorCodeForName(errno, file_name));
  const auto refuse = [&fd](int32_t code) {
    close(fd);
    RaiseSystem(code);
  };
  if (fd == 0) {  // 0 means "no handle" to every caller
    const int moved = fcntl(fd, F_DUPFD_CLOEXEC, 1);
    if (moved < 0) refuse(TakeErrno());
    close(fd);
    fd = moved;
  }
  struct stat st;
  if (fstat(fd, &st) != 0) refuse(TakeErrno());
  if (S_ISDIR(st.st_mode)) refuse(SystemErrorCode(EISDIR));
  if (!(flags & O_PATH)) {
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    // Share codes 1 and 2 let others open the file too; every other code keeps it to this open.
    // A file system without locks opens the file unlocked.
    const int lock = share_mode == 1 || share_mode == 2 ? LOCK_SH : LOCK_EX;
    if (flock(fd, lock | LOCK_NB) != 0 && errno == EWOULDBLOCK)
      refuse(platform::kErrorSharingViolation);
    // Emptied only now: a file that another open holds is left as it is.
    if (create && S_ISREG(st.st_mode)) {
      int emptied = writes ? ftruncate(fd, 0) : -1;
      if (!writes) {
        const int w = open(name, O_WRONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
        emptied = w >= 0 ? ftruncate(w, 0) : -1;
        const int saved = errno;
        if (w >= 0) close(w);
        errno = saved;
      }
      if (emptied != 0) refuse(SystemErrorCodeForName(errno, file_name));
    }
  }
  Handles().Drop(fd);  // a state left over from a descriptor closed behind our back
  hfile_ = fd;
  file_name_ = file_name;
  desired_access_ = access;
  share_mode_ = share_mode;
  disposition_ = disposition;
  return fd;
}

void FileAccess::Close(int32_t handle) {
  if (handle == 0) return;
  // The instance's own handle given by value closes like -1, so that the fields never go on
  // describing a closed handle that destruction would close a second time.
  if (handle == -1 || handle == hfile_) {
    if (hfile_ != 0 && CloseDescriptor(hfile_)) ResetFields();
    return;
  }
  CloseDescriptor(handle);
}

double FileAccess::Seek(int32_t handle, double offset, int32_t origin, bool Silent) {
  if (handle == 0) Raise(ErrBadFileHandle);
  if (offset == 0 && origin == 3) {
    const HandleState* s = Handles().Find(handle);
    if (s && s->buffered) return static_cast<double>(s->Consumed());
  } else {
    Settle(handle);
  }
  const int whence = origin == 2 ? SEEK_END : origin == 3 ? SEEK_CUR : SEEK_SET;
  const off_t at = lseek(handle, QuadWordToInt64(offset), whence);
  if (at >= 0) return static_cast<double>(at);
  const int32_t code = SystemErrorCode(errno, SystemCall::kSeek);
  if (Silent) return 0;
  if (code == platform::kErrorNegativeSeek)
    throw AppError(ErrNegativeSeek,
                   platform::Tr("file access",
                                "An attempt was made to move the file pointer before the "
                                "beginning of the file."));
  throw AppError(
      code == platform::kErrorSeekOnDevice ? ErrSeekOnDevice : ErrSystemMessage,
      platform::Tr("file access", "The file pointer cannot be set on the specified file."));
}

double FileAccess::Length(int32_t handle, bool Silent) {
  if (handle == 0) Raise(ErrBadFileHandle);
  // While bytes read ahead are waiting, the length seen at that read stands; asking the system
  // after every line would cost more than the reading itself.
  HandleState* s = Handles().Find(handle);
  if (s && s->buffered && s->pos < s->end) return static_cast<double>(s->length);
  struct stat st;
  if (fstat(handle, &st) != 0) {
    if (!Silent) RaiseSystem(TakeErrno());
    return 0;
  }
  if (s && s->buffered) s->length = st.st_size;
  return static_cast<double>(st.st_size);
}

FileStamp FileAccess::ChangeStamp(int32_t handle) {
  struct stat st;
  if (handle == 0 || fstat(handle, &st) != 0) return FileStamp{};
  // A rewrite within the same nanosecond tick as the last is told by the status change, which
  // also moves when the content is written.
  const auto ns = [](const timespec& t) { return int64_t{t.tv_sec} * 1000000000 + t.tv_nsec; };
  return FileStamp{st.st_size, std::max(ns(st.st_mtim), ns(st.st_ctim))};
}

bool FileAccess::AtEnd(int32_t handle) {
  if (handle == 0) Raise(ErrBadFileHandle);
  const HandleState* s = Handles().Find(handle);
  if (s && s->failed) return true;
  // The same answer as comparing Seek(h, 0, 3) with Length, without a lookup for each.
  if (s && s->buffered && s->pos < s->end) return s->Consumed() >= s->length;
  return Seek(handle, 0, 3, true) >= Length(handle, true);
}

double FileAccess::FileLength(const std::string& file_name, bool Silent) {
  if (NoName(file_name)) return 0;
  struct stat st;
  // The file this instance holds is measured through its handle: a reader that is running on it
  // goes on undisturbed. Names are compared as they are, as the file system does.
  if (hfile_ != 0 && file_name == file_name_) {
    if (fstat(hfile_, &st) == 0) return static_cast<double>(st.st_size);
    if (!Silent) RaiseSystem(TakeErrno());
    return 0;
  }
  if (stat(file_name.c_str(), &st) != 0 || S_ISDIR(st.st_mode)) return 0;
  return static_cast<double>(st.st_size);
}

void FileAccess::Read(int32_t handle, std::string& buffer, int32_t& bytes_read, bool Silent) {
  if (handle == 0) {
    buffer.clear();
    bytes_read = 0;
    Raise(ErrBadFileHandle);
  }
  if (buffer.empty() && handle > 0) return;
  Settle(handle);
  bytes_read = 0;
  size_t done = 0;
  while (done < buffer.size()) {
    const ssize_t got = read(handle, buffer.data() + done, buffer.size() - done);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      const int32_t code = TakeErrno();
      buffer.clear();
      if (!Silent) RaiseSystem(code);
      return;
    }
    if (got == 0) break;
    done += static_cast<size_t>(got);
  }
  bytes_read = ClampCount(static_cast<int64_t>(done));
}

void FileAccess::ReadLine(int32_t handle, std::string& line, int32_t& bytes_read, bool Silent,
                          bool* at_end, size_t max_kept, bool* goes_on) {
  if (at_end) *at_end = false;
  if (goes_on) *goes_on = false;
  if (handle == 0) {
    line.clear();
    bytes_read = 0;
    Raise(ErrBadFileHandle);
  }
  line.clear();
  int64_t consumed = 0;
  int err = 0;
  LineResult result;
  if (goes_on) {
    result = ReadBufferedLine(handle, line, consumed, err, std::max<size_t>(max_kept, 4), goes_on);
  } else {
    // A few bytes past the limit show whether the cut falls inside a character.
    const size_t gathered = max_kept > SIZE_MAX - 3 ? SIZE_MAX : max_kept + 3;
    result = ReadBufferedLine(handle, line, consumed, err, gathered, nullptr);
    line.resize(platform::Utf8CutLength(line, max_kept));
  }
  bytes_read = ClampCount(consumed);
  if (result == LineResult::kLine) return;
  // The end, or a read that failed: either way the caller's loop must end here rather than be
  // handed the same text again.
  line = kEndOfFileMarker;
  if (at_end) *at_end = true;
  if (result == LineResult::kFailed && !Silent) RaiseSystem(SystemErrorCode(err));
}

void FileAccess::Write(int32_t handle, const std::string& buffer, int32_t& bytes_written,
                       bool Silent) {
  if (handle == 0) {
    bytes_written = 0;
    Raise(ErrBadFileHandle);
  }
  Settle(handle);
  bytes_written = 0;
  size_t done = 0;
  while (done < buffer.size()) {
    const ssize_t put = write(handle, buffer.data() + done, buffer.size() - done);
    if (put < 0 && errno == EINTR) continue;
    if (put < 0) {
      if (!Silent) RaiseSystem(TakeErrno());
      break;
    }
    if (put == 0) break;
    done += static_cast<size_t>(put);
  }
  if (desired_access_ == 2) fsync(handle);
  bytes_written = ClampCount(static_cast<int64_t>(done));
}
