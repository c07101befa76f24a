#include "platform/profile.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <ctime>
#include <optional>
#include <utility>
#include <vector>

#include "platform/posix_files.h"
#include "platform/utf8_cut.h"

namespace platform {
namespace {

bool IsBlank(char c) {
  return c == ' ' || c == '\t';
}

std::string_view Trim(std::string_view s) {
  while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
  return s;
}

char Lower(char c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool SameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (Lower(a[i]) != Lower(b[i])) return false;
  return true;
}

// One line of the file: its text without the line end, and where it lies.
struct Line {
  std::string_view text;
  size_t begin = 0;  // offset of the line's first byte
  size_t end = 0;    // offset just past its line end (or the end of the content)
};

// Walks the content line by line without copying it.
class LineReader {
 public:
  explicit LineReader(std::string_view content) : content_(content) {}
  std::optional<Line> Next() {
    if (pos_ >= content_.size()) return std::nullopt;
    Line line;
    line.begin = pos_;
    const size_t lf = content_.find('\n', pos_);
    size_t text_end = lf == std::string_view::npos ? content_.size() : lf;
    line.end = lf == std::string_view::npos ? content_.size() : lf + 1;
    if (text_end > pos_ && content_[text_end - 1] == '\r') --text_end;
    line.text = content_.substr(pos_, text_end - pos_);
    pos_ = line.end;
    return line;
  }

 private:
  std::string_view content_;
  size_t pos_ = 0;
};

enum class Kind { Blank, Comment, Section, Entry, Other };

struct Parsed {
  Kind kind = Kind::Other;
  std::string_view name;   // section name or key
  std::string_view value;  // entry value, trimmed
};

Parsed Parse(std::string_view raw) {
  Parsed p;
  const std::string_view t = Trim(raw);
  if (t.empty()) {
    p.kind = Kind::Blank;
  } else if (t.front() == ';' || t.front() == '#') {
    p.kind = Kind::Comment;
  } else if (t.front() == '[') {
    const size_t close = t.find(']');
    if (close == std::string_view::npos) return p;  // an unclosed header means nothing
    p.kind = Kind::Section;
    p.name = Trim(t.substr(1, close - 1));
  } else {
    p.kind = Kind::Entry;
    const size_t eq = t.find('=');
    if (eq == std::string_view::npos) {
      p.name = t;
    } else {
      p.name = Trim(t.substr(0, eq));
      p.value = Trim(t.substr(eq + 1));
    }
  }
  return p;
}

// Cuts to at most max_bytes, stepping back over a UTF-8 character that would be split.
std::string Cut(std::string_view s, size_t max_bytes) {
  const size_t nul = s.find('\0');
  if (nul != std::string_view::npos) s = s.substr(0, nul);
  return std::string(s.substr(0, Utf8CutLength(s, max_bytes)));
}

std::string_view Unquote(std::string_view v) {
  if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
    return v.substr(1, v.size() - 2);
  return v;
}

// Where a key stands in the content (or would be added), for an update.
struct Location {
  bool section_found = false;
  std::optional<Line> key_line;  // the key's own line
  size_t insert_at = 0;          // after the section's last non-blank line
  std::string_view stored_key;   // the key's name as the file spells it
};

Location Locate(std::string_view content, std::string_view section, std::string_view key) {
  Location loc;
  LineReader lines(content);
  bool inside = false;
  bool done = false;
  while (auto line = lines.Next()) {
    const Parsed p = Parse(line->text);
    if (p.kind == Kind::Section) {
      if (inside) done = true;  // the first part of the section has ended
      if (done) break;
      if (SameName(p.name, section)) {
        inside = true;
        loc.section_found = true;
        loc.insert_at = line->end;
      }
      continue;
    }
    if (!inside) continue;
    if (p.kind != Kind::Blank) loc.insert_at = line->end;
    if (p.kind == Kind::Entry && SameName(p.name, key)) {
      loc.key_line = line;
      loc.stored_key = p.name;
      break;
    }
  }
  return loc;
}

std::string LineEndOf(std::string_view content) {
  const size_t lf = content.find('\n');
  if (lf != std::string_view::npos && lf > 0 && content[lf - 1] == '\r') return "\r\n";
  return "\n";
}

// A value never spans lines: a line break in it would start a key or section of its own.
std::string OneLine(std::string_view value) {
  std::string v(value);
  for (char& c : v)
    if (c == '\r' || c == '\n') c = ' ';
  return v;
}

// Ends the text's last line, if it is open, so that something can follow it. A lone CR at the
// very end is the first half of a CR LF.
void CloseLastLine(std::string& out, const std::string& eol) {
  if (out.empty() || out.back() == '\n') return;
  out += out.back() == '\r' ? std::string("\n") : eol;
}

enum class ReadResult { Ok, Missing, Failed };

// `info`, when given, gets the file's owner and mode. `extra_flags` go to the open.
ReadResult ReadWholeFile(int dir, const std::string& name, int extra_flags, std::string& content,
                         struct stat* info) {
  // O_NONBLOCK: a FIFO in the file's place must not hang the program; only regular files count.
  const int fd = openat(dir, name.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | extra_flags);
  if (fd < 0) return errno == ENOENT ? ReadResult::Missing : ReadResult::Failed;
  struct stat st {};
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    close(fd);
    return ReadResult::Failed;
  }
  if (info) *info = st;
  content.clear();
  char buffer[65536];
  for (;;) {
    const ssize_t n = read(fd, buffer, sizeof buffer);
    if (n < 0) {
      if (errno == EINTR) continue;
      close(fd);
      return ReadResult::Failed;
    }
    if (n == 0) break;
    content.append(buffer, static_cast<size_t>(n));
  }
  close(fd);
  return ReadResult::Ok;
}

bool named_temp_files_only = false;

// An open descriptor, closed when it goes.
class Descriptor {
 public:
  explicit Descriptor(int fd = -1) : fd_(fd) {}
  Descriptor(Descriptor&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
  Descriptor& operator=(Descriptor&& other) noexcept {
    if (this != &other) {
      if (fd_ >= 0) close(fd_);
      fd_ = std::exchange(other.fd_, -1);
    }
    return *this;
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  ~Descriptor() {
    if (fd_ >= 0) close(fd_);
  }
  int get() const { return fd_; }
  explicit operator bool() const { return fd_ >= 0; }

 private:
  int fd_;
};

std::string NameOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// What the symbolic link open as `link` (O_PATH) holds, or "" when it cannot be read.
std::string ReadLink(int link) {
  std::vector<char> buffer(256);
  for (;;) {
    const ssize_t n = readlinkat(link, "", buffer.data(), buffer.size());
    if (n < 0) return {};
    if (static_cast<size_t>(n) < buffer.size())
      return std::string(buffer.data(), static_cast<size_t>(n));
    buffer.resize(buffer.size() * 2);
  }
}

// The names of a path, without the empty and "." ones.
std::vector<std::string> NamesOf(const std::string& path) {
  std::vector<std::string> names;
  for (size_t at = 0; at <= path.size();) {
    const size_t slash = std::min(path.find('/', at), path.size());
    std::string name = path.substr(at, slash - at);
    if (!name.empty() && name != ".") names.push_back(std::move(name));
    at = slash + 1;
  }
  return names;
}

// Another user's link could send the user's writes anywhere (root's most of all), so a write
// follows only the user's own links and root's, as the kernel's protected_symlinks rule does
// in shared directories.
bool MayFollow(const struct stat& link) {
  return link.st_uid == geteuid() || link.st_uid == 0;
}

// The file a write replaces: `name` in the directory open as `dir` (O_PATH). Every step works
// on a descriptor of what was checked, so a name swapped after the check is never followed.
struct WriteTarget {
  Descriptor dir;
  std::string name;
};

enum class Walk { Found, Refused, Failed };

// Finds the file a write replaces: the name itself, or for a symbolic link the file it leads
// to, so that the link stays a link. Each link on the way, also one that stands for a directory
// in another link, is opened without being followed, its owner checked (MayFollow, else
// Refused) and read from that descriptor. A dangling link leads to the name to create; a loop
// of links, or a missing directory on the way, fails.
Walk FindWriteTarget(const std::string& file, WriteTarget& target) {
  Descriptor dir(open(DirectoryOf(file).c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
  if (!dir) return Walk::Failed;
  std::vector<std::string> left = NamesOf(NameOf(file));  // still to walk, the next one last
  int links = 0;
  while (!left.empty()) {
    std::string name = std::move(left.back());
    left.pop_back();
    const bool last = left.empty();
    Descriptor at(openat(dir.get(), name.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
    if (!at) {
      if (last && errno == ENOENT && name != "..") {
        target = {std::move(dir), std::move(name)};
        return Walk::Found;
      }
      return Walk::Failed;
    }
    struct stat st {};
    if (fstat(at.get(), &st) != 0) return Walk::Failed;
    if (S_ISLNK(st.st_mode)) {
      if (!MayFollow(st)) return Walk::Refused;
      if (++links > 40) return Walk::Failed;  // the kernel's limit too
      const std::string to = ReadLink(at.get());
      if (to.empty()) return Walk::Failed;
      // A relative link is read from its own directory, which `dir` still is.
      if (to.front() == '/') {
        dir = Descriptor(open("/", O_PATH | O_DIRECTORY | O_CLOEXEC));
        if (!dir) return Walk::Failed;
      }
      const std::vector<std::string> names = NamesOf(to);
      left.insert(left.end(), names.rbegin(), names.rend());
      if (left.empty()) return Walk::Failed;  // a link to "/" or "." names no file
      continue;
    }
    if (last) {
      if (name == "..") return Walk::Failed;
      target = {std::move(dir), std::move(name)};
      return Walk::Found;
    }
    if (!S_ISDIR(st.st_mode)) return Walk::Failed;
    dir = std::move(at);
  }
  return Walk::Failed;  // no name at all: the file's name ends in '/'
}

// A name inside the directory open as `dir`, for a call that takes only a path: the directory
// is reached through its descriptor, not looked up again.
std::string InDirectory(int dir, const std::string& name) {
  return "/proc/self/fd/" + std::to_string(dir) + '/' + name;
}

constexpr std::string_view kNameChars =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
// Put before the random part of every temporary name, so that the clean-up can tell the
// writer's own leftovers from the user's files ("FOLVANE.INI.backup", ".orig12").
constexpr std::string_view kTempMark = ".~fv";
constexpr size_t kTempSuffix = 6;  // random letters or digits, as mkstemp makes them

// "<name>.~fvXXXXXX" with six random letters or digits.
std::string TempName(const std::string& name) {
  uint64_t bits = 0;
  if (getrandom(&bits, sizeof bits, GRND_NONBLOCK) != static_cast<ssize_t>(sizeof bits)) {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    bits = (static_cast<uint64_t>(now.tv_nsec) << 24) ^ static_cast<uint64_t>(now.tv_sec) ^
           (static_cast<uint64_t>(getpid()) << 44);
  }
  std::string temp = name + std::string(kTempMark);
  for (size_t i = 0; i < kTempSuffix; ++i, bits /= kNameChars.size())
    temp += kNameChars[bits % kNameChars.size()];
  return temp;
}

// True for the names TempName gives for `name`.
bool IsTempName(std::string_view entry, const std::string& name) {
  const size_t prefix = name.size() + kTempMark.size();
  if (entry.size() != prefix + kTempSuffix || entry.substr(0, name.size()) != name ||
      entry.substr(name.size(), kTempMark.size()) != kTempMark)
    return false;
  for (const char c : entry.substr(prefix))
    if (kNameChars.find(c) == std::string_view::npos) return false;
  return true;
}

// Gives the new file the old one's owner and mode, its content, and puts it on disk. Only root
// may give a file away: for anyone else a file of another owner becomes theirs. The owner goes
// first, as a change of owner clears the set-user-ID and set-group-ID bits.
bool FillNewFile(int fd, std::string_view data, mode_t mode, const struct stat* old) {
  [[maybe_unused]] const int owner_kept = old ? fchown(fd, old->st_uid, old->st_gid) : 0;
  return fchmod(fd, mode) == 0 && WriteAll(fd, data) && fsync(fd) == 0;
}

enum class TempResult { Named, Failed, Unsupported };

// The new file written unnamed in the target's directory and named `temp` only when it is
// whole: a kill before that leaves nothing behind.
TempResult WriteUnnamedTemp(const WriteTarget& target, std::string_view data, mode_t mode,
                            const struct stat* old, std::string& temp) {
  const int fd = openat(target.dir.get(), ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
  if (fd < 0) {
    const bool unsupported = errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL;
    return unsupported ? TempResult::Unsupported : TempResult::Failed;
  }
  TempResult result = TempResult::Failed;
  if (FillNewFile(fd, data, mode, old)) {
    for (int tries = 0; tries < 100; ++tries) {
      temp = TempName(target.name);
      if (NameUnnamedFile(fd, InDirectory(target.dir.get(), temp))) {
        result = TempResult::Named;
        break;
      }
      if (errno == EEXIST) continue;
      // Without /proc (a bare chroot) the named way below still works.
      if (errno == ENOENT && access("/proc/self/fd", F_OK) != 0) result = TempResult::Unsupported;
      break;
    }
  }
  close(fd);
  return result;
}

// The new file written under its temporary name from the start, for file systems without
// O_TMPFILE; a failed write removes it.
bool WriteNamedTemp(const WriteTarget& target, std::string_view data, mode_t mode,
                    const struct stat* old, std::string& temp) {
  int fd = -1;
  for (int tries = 0; tries < 100 && fd < 0; ++tries) {
    temp = TempName(target.name);
    fd = openat(target.dir.get(), temp.c_str(),
                O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0 && errno != EEXIST) return false;
  }
  if (fd < 0) return false;
  const bool ok = FillNewFile(fd, data, mode, old);
  if (close(fd) != 0 || !ok) {
    unlinkat(target.dir.get(), temp.c_str(), 0);
    return false;
  }
  return true;
}

// Why the user may not write the file itself or, for a new file, its directory; nullopt when
// they may. Root passes every access check, so a file without any write bit is read-only for
// root too.
std::optional<ProfileWrite> Refusal(const WriteTarget& target, const struct stat* old) {
  const std::string probe = old ? target.name : ".";
  if (faccessat(target.dir.get(), probe.c_str(), W_OK, AT_EACCESS | AT_SYMLINK_NOFOLLOW) != 0)
    return errno == EACCES || errno == EPERM || errno == EROFS ? ProfileWrite::ReadOnly
                                                               : ProfileWrite::Failed;
  if (old && geteuid() == 0 && (old->st_mode & 0222) == 0) return ProfileWrite::ReadOnly;
  return std::nullopt;
}

}  // namespace

std::string ProfileLookup(std::string_view content, std::string_view section, std::string_view key,
                          std::string_view fallback, size_t buffer_size) {
  const size_t max_bytes = buffer_size > 0 ? buffer_size - 1 : 0;
  const Location loc = Locate(content, section, key);
  if (loc.key_line) {
    const std::string_view value = Unquote(Parse(loc.key_line->text).value);
    std::string cut = Cut(value, max_bytes);
    if (!cut.empty()) return cut;
  }
  return Cut(fallback, max_bytes);
}

std::string ProfileUpdate(std::string_view content, std::string_view section, std::string_view key,
                          std::string_view value) {
  const std::string eol = LineEndOf(content);
  const Location loc = Locate(content, section, key);
  std::string out;
  out.reserve(content.size() + key.size() + value.size() + section.size() + 8);
  if (loc.key_line) {
    // Rewrite the key's line in place, keeping its own line end.
    const Line& line = *loc.key_line;
    const size_t text_end = line.begin + line.text.size();
    out.append(content.substr(0, line.begin));
    out.append(loc.stored_key);
    out += '=';
    out.append(OneLine(value));
    out.append(content.substr(text_end));
    return out;
  }
  std::string entry(key);
  entry += '=';
  entry += OneLine(value);
  if (loc.section_found) {
    out.append(content.substr(0, loc.insert_at));
    // The section's last line may be the file's last one, without a line end.
    CloseLastLine(out, eol);
    out += entry + eol;
    out.append(content.substr(loc.insert_at));
    return out;
  }
  out.append(content);
  if (!out.empty()) {
    CloseLastLine(out, eol);
    out += eol;  // a blank line between sections
  }
  out += '[';
  out.append(section);
  out += ']' + eol + entry + eol;
  return out;
}

std::string ReadProfileFile(const std::string& file) {
  std::string content;
  if (ReadWholeFile(AT_FDCWD, file, 0, content, nullptr) != ReadResult::Ok) content.clear();
  return content;
}

std::string ReadProfileString(const std::string& file, std::string_view section,
                              std::string_view key, std::string_view fallback, size_t buffer_size) {
  return ProfileLookup(ReadProfileFile(file), section, key, fallback, buffer_size);
}

ProfileWrite WriteProfileString(const std::string& file, std::string_view section,
                                std::string_view key, std::string_view value) {
  return WriteProfileStrings(file, {ProfileEntry{section, key, value}});
}

ProfileWrite WriteProfileStrings(const std::string& file, const std::vector<ProfileEntry>& entries,
                                 std::string* written) {
  WriteTarget target;
  switch (FindWriteTarget(file, target)) {
    case Walk::Found:
      break;
    case Walk::Refused:
      return ProfileWrite::ReadOnly;
    case Walk::Failed:
      return ProfileWrite::Failed;
  }
  std::string content;
  struct stat info {};
  const struct stat* old = &info;
  mode_t mode = 0;
  // O_NOFOLLOW: a link put in the target's place since it was found is not followed.
  switch (ReadWholeFile(target.dir.get(), target.name, O_NOFOLLOW, content, &info)) {
    case ReadResult::Ok:
      mode = info.st_mode & 07777;
      break;
    case ReadResult::Missing: {
      old = nullptr;
      const mode_t mask = umask(0);
      umask(mask);
      mode = 0666 & ~mask;
      break;
    }
    case ReadResult::Failed:
      return ProfileWrite::Failed;  // never replace what we could not read
  }
  std::string updated = content;
  for (const ProfileEntry& entry : entries)
    updated = ProfileUpdate(updated, entry.section, entry.key, entry.value);
  if (updated == content) {
    if (written) *written = std::move(updated);
    return ProfileWrite::Written;
  }
  if (const auto refused = Refusal(target, old)) return *refused;

  std::string temp;
  TempResult made = named_temp_files_only ? TempResult::Unsupported
                                          : WriteUnnamedTemp(target, updated, mode, old, temp);
  if (made == TempResult::Unsupported)
    made =
        WriteNamedTemp(target, updated, mode, old, temp) ? TempResult::Named : TempResult::Failed;
  if (made != TempResult::Named) return ProfileWrite::Failed;
  const int dir = target.dir.get();
  if (renameat(dir, temp.c_str(), dir, target.name.c_str()) != 0) {
    unlinkat(dir, temp.c_str(), 0);
    return ProfileWrite::Failed;
  }
  if (written) *written = std::move(updated);
  return ProfileWrite::Written;
}

void RemoveStaleTempFiles(const std::string& file, std::chrono::seconds min_age) {
  // The writer's new files lie beside the file it replaces, found as a write finds it.
  WriteTarget target;
  if (FindWriteTarget(file, target) != Walk::Found) return;
  const int listing = openat(target.dir.get(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (listing < 0) return;
  DIR* dir = fdopendir(listing);
  if (!dir) {
    close(listing);
    return;
  }
  const auto now = std::chrono::system_clock::now();
  while (const dirent* entry = readdir(dir)) {
    if (!IsTempName(entry->d_name, target.name)) continue;
    struct stat st {};
    if (fstatat(dirfd(dir), entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
    if (!S_ISREG(st.st_mode) || st.st_uid != geteuid()) continue;
    const auto written = std::chrono::system_clock::time_point(
        std::chrono::duration_cast<std::chrono::system_clock::duration>(
            std::chrono::seconds(st.st_mtim.tv_sec) +
            std::chrono::nanoseconds(st.st_mtim.tv_nsec)));
    if (now - written >= min_age) unlinkat(dirfd(dir), entry->d_name, 0);
  }
  closedir(dir);
}

void SetNamedTempFilesOverride(bool named_only) {
  named_temp_files_only = named_only;
}

}  // namespace platform
