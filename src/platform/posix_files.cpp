#include "platform/posix_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

namespace platform {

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

std::string DirectoryOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

bool NameUnnamedFile(int fd, const std::string& name) {
  const std::string self = "/proc/self/fd/" + std::to_string(fd);
  return linkat(AT_FDCWD, self.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0;
}

std::string UserRuntimeDirectory(bool private_only) {
  const char* runtime = getenv("XDG_RUNTIME_DIR");
  struct stat st {};
  if (!runtime || *runtime != '/' || stat(runtime, &st) != 0 || !S_ISDIR(st.st_mode) ||
      st.st_uid != getuid())
    return {};
  if (private_only && (st.st_mode & 077) != 0) return {};
  return runtime;
}

}  // namespace platform
