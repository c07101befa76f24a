/*
 * Wraps POSIX calls to write whole buffers, choose a directory for the program's own files and
 * create or name files that begin without one. No function keeps state between calls.
 * PrivateSpoolDirectory tries UserRuntimeDirectory first, and a directory it returns can be handed
 * to OpenUnnamedFile.
 */
#include "platform/posix_files.h"

#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace platform {

bool WriteAll(int fd, std::string_view data) {
  while (!data.empty()) {
    const ssize_t n = write(fd, data.data(), data.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    // A write may take only part of the data, so just the bytes taken are dropped: 4096 of 10000
    // leaves 5904 for the next pass.
    data.remove_prefix(static_cast<size_t>(n));
  }
  return true;
}

std::string DirectoryOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  // Cutting at a slash in position 0 would leave an empty string, so "/a" gives "/", while "a/b/c"
  // gives "a/b".
  return slash == 0 ? "/" : path.substr(0, slash);
}

bool NameUnnamedFile(int fd, const std::string& name) {
  const std::string self = "/proc/self/fd/" + std::to_string(fd);
  return linkat(AT_FDCWD, self.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0;
}

std::string RandomNameChars(size_t length) {
  constexpr std::string_view kChars =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  std::string name;
  // One draw yields at most ten characters, as 62^10 (about 8.4e17) fits in 64 bits; a length of
  // 12 takes two draws.
  while (name.size() < length) {
    uint64_t bits = 0;
    ssize_t got;
    do {
      got = getrandom(&bits, sizeof bits, 0);  // waits only while the kernel's pool starts up
    } while (got < 0 && errno == EINTR);
    if (got != static_cast<ssize_t>(sizeof bits)) {
      // No random source at all (a kernel without it): the clock and the process still vary.
      timespec now{};
      clock_gettime(CLOCK_REALTIME, &now);
      bits = (static_cast<uint64_t>(now.tv_nsec) << 24) ^ static_cast<uint64_t>(now.tv_sec) ^
             (static_cast<uint64_t>(getpid()) << 44) ^ (name.size() * 0x9E3779B97F4A7C15u);
    }
    // Ten characters from 64 bits, each of them evenly enough spread for a name.
    for (int i = 0; i < 10 && name.size() < length; ++i, bits /= kChars.size())
      name += kChars[bits % kChars.size()];
  }
  return name;
}

std::string UserRuntimeDirectory(bool private_only) {
  const char* runtime = getenv("XDG_RUNTIME_DIR");
  struct stat st {};
  if (!runtime || *runtime != '/' || stat(runtime, &st) != 0 || !S_ISDIR(st.st_mode) ||
      st.st_uid != getuid())
    return {};
  // Any permission bit for group or others rules the directory out: 0700 passes, 0750 does not.
  if (private_only && (st.st_mode & 077) != 0) return {};
  return runtime;
}

std::string PrivateSpoolDirectory() {
  if (std::string runtime = UserRuntimeDirectory(true); !runtime.empty()) return runtime;
  const char* tmp = getenv("TMPDIR");
  return tmp && *tmp ? tmp : "/tmp";
}

int OpenUnnamedFile(const std::string& dir) {
  // O_EXCL beside O_TMPFILE bars the file from being linked later, so NameUnnamedFile cannot name
  // this descriptor.
  int fd = open(dir.c_str(), O_TMPFILE | O_RDWR | O_EXCL | O_CLOEXEC, 0600);
  // Only errors that can mean O_TMPFILE is unsupported lead to the named file; others, such as a
  // missing directory, go back to the caller.
  if (fd < 0 && (errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL)) {
    std::string pattern = dir + "/folvane-print-XXXXXX";
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    fd = mkostemp(name.data(), O_CLOEXEC);
    if (fd >= 0) unlink(name.data());
  }
  return fd;
}

bool SameFile(int fd_a, int fd_b) {
  struct stat a, b;
  return fstat(fd_a, &a) == 0 && fstat(fd_b, &b) == 0 && a.st_dev == b.st_dev &&
         a.st_ino == b.st_ino;
}

}  // namespace platform
