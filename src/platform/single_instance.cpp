#include "platform/single_instance.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

namespace platform {
namespace {
std::optional<bool>& Override() {
  static std::optional<bool> value;
  return value;
}

std::string LockFileName() {
  const char* runtime = getenv("XDG_RUNTIME_DIR");
  std::string dir;
  struct stat st {};
  if (runtime && *runtime && stat(runtime, &st) == 0 && S_ISDIR(st.st_mode) &&
      st.st_uid == getuid()) {
    dir = runtime;
  } else {
    dir = "/tmp";
  }
  return dir + "/folvane-" + std::to_string(getuid()) + ".lock";
}
}  // namespace

bool AnotherInstanceRunning() {
  if (Override()) return *Override();
  static int lock_fd = -1;
  if (lock_fd >= 0) return false;  // this process holds the lock already
  // O_NOFOLLOW: in a shared /tmp another user must not aim the lock at a file of ours.
  const int fd = open(LockFileName().c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) return false;  // no lock to be had: let the program run rather than refuse it
  if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
    close(fd);
    return true;
  }
  lock_fd = fd;  // held for the life of the process
  return false;
}

void SetAnotherInstanceOverride(std::optional<bool> running) { Override() = running; }

}  // namespace platform
