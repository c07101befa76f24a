/*
 * Works out the program's own directory, from the override when one is set or else from the
 * kernel's link to the running executable, and makes relative names absolute.
 */
#include "platform/app_dir.h"

#include <unistd.h>

#include <climits>
#include <cstdlib>

namespace platform {
namespace {
std::optional<std::string>& Override() {
  static std::optional<std::string> value;
  return value;
}
}  // namespace

std::string ProgramDirectory() {
  std::string dir;
  if (Override()) {
    dir = *Override();
  } else {
    char buffer[PATH_MAX];
    // readlink writes no terminator, so the string is built from the length it returns.
    const ssize_t n = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    if (n > 0) {
      dir.assign(buffer, static_cast<size_t>(n));
      // Cuts after the last slash and keeps it: /opt/app/view gives /opt/app/.
      dir.erase(dir.find_last_of('/') + 1);
    } else {
      char cwd[PATH_MAX];
      dir = getcwd(cwd, sizeof cwd) ? cwd : ".";
    }
  }
  if (dir.empty() || dir.back() != '/') dir += '/';
  return dir;
}

std::string FromWorkingDirectory(const std::string& name) {
  if (name.starts_with('/')) return name;
  // Given a null buffer, getcwd allocates the result, which must be freed here; free accepts null
  // on failure.
  char* cwd = getcwd(nullptr, 0);
  std::string dir = cwd ? cwd : ".";
  free(cwd);
  if (!dir.ends_with('/')) dir += '/';
  return dir + name;
}

void SetProgramDirectoryOverride(std::optional<std::string> directory) {
  Override() = std::move(directory);
}

}  // namespace platform
