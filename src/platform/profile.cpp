#include "platform/profile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <optional>
#include <vector>

#include "platform/utf8_cut.h"

namespace platform {
namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view Trim(std::string_view s) {
  while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
  return s;
}

char Lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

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
  std::optional<Line> key_line;     // the key's own line
  size_t insert_at = 0;             // after the section's last non-blank line
  std::string_view stored_key;      // the key's name as the file spells it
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

ReadResult ReadWholeFile(const std::string& file, std::string& content, mode_t* mode) {
  // O_NONBLOCK: a FIFO in the file's place must not hang the program; only regular files count.
  const int fd = open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return errno == ENOENT ? ReadResult::Missing : ReadResult::Failed;
  struct stat st {};
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    close(fd);
    return ReadResult::Failed;
  }
  if (mode) *mode = st.st_mode & 07777;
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

bool WriteAll(int fd, std::string_view data) {
  while (!data.empty()) {
    const ssize_t n = write(fd, data.data(), data.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data.remove_prefix(static_cast<size_t>(n));
  }
  return true;
}

}  // namespace

std::string ProfileLookup(std::string_view content, std::string_view section,
                          std::string_view key, std::string_view fallback, size_t buffer_size) {
  const size_t max_bytes = buffer_size > 0 ? buffer_size - 1 : 0;
  const Location loc = Locate(content, section, key);
  if (loc.key_line) {
    const std::string_view value = Unquote(Parse(loc.key_line->text).value);
    std::string cut = Cut(value, max_bytes);
    if (!cut.empty()) return cut;
  }
  return Cut(fallback, max_bytes);
}

std::string ProfileUpdate(std::string_view content, std::string_view section,
                          std::string_view key, std::string_view value) {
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

std::string ReadProfileString(const std::string& file, std::string_view section,
                              std::string_view key, std::string_view fallback,
                              size_t buffer_size) {
  std::string content;
  if (ReadWholeFile(file, content, nullptr) != ReadResult::Ok) content.clear();
  return ProfileLookup(content, section, key, fallback, buffer_size);
}

bool WriteProfileString(const std::string& file, std::string_view section, std::string_view key,
                        std::string_view value) {
  std::string content;
  mode_t mode = 0;
  switch (ReadWholeFile(file, content, &mode)) {
    case ReadResult::Ok: break;
    case ReadResult::Missing: {
      const mode_t mask = umask(0);
      umask(mask);
      mode = 0666 & ~mask;
      break;
    }
    case ReadResult::Failed: return false;  // never replace what we could not read
  }
  const std::string updated = ProfileUpdate(content, section, key, value);
  if (updated == content) return true;

  std::string temp = file + ".XXXXXX";
  std::vector<char> name(temp.begin(), temp.end());
  name.push_back('\0');
  const int fd = mkstemp(name.data());
  if (fd < 0) return false;
  temp.assign(name.data());
  const bool ok = fchmod(fd, mode) == 0 && WriteAll(fd, updated) && fsync(fd) == 0;
  if (close(fd) != 0 || !ok || rename(temp.c_str(), file.c_str()) != 0) {
    unlink(temp.c_str());
    return false;
  }
  return true;
}

}  // namespace platform
