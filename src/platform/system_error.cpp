#include "platform/system_error.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>

#include <QtGlobal>

#include "platform/translations.h"

namespace platform {
namespace {

struct ErrnoTwin {
  int err;
  int32_t code;
};

// Several errno values can share a code; the first one listed for a code gives its message.
constexpr ErrnoTwin kTwins[] = {
    {ENOENT, kErrorFileNotFound},
    {EACCES, kErrorAccessDenied},
    {EPERM, kErrorAccessDenied},
    {EMFILE, kErrorTooManyOpenFiles},
    {ENFILE, kErrorTooManyOpenFiles},
    {EBADF, kErrorInvalidHandle},
    {ENOMEM, kErrorNotEnoughMemory},
    {EXDEV, kErrorNotSameDevice},
    {EROFS, kErrorWriteProtect},
    {EEXIST, kErrorAlreadyExists},
    {EINVAL, kErrorInvalidParameter},
    {ENOSPC, kErrorDiskFull},
    {EDQUOT, kErrorDiskFull},
    {ESPIPE, kErrorSeekOnDevice},
    {ENOTEMPTY, kErrorDirNotEmpty},
    {EBUSY, kErrorBusy},
    {ENAMETOOLONG, kErrorFilenameTooLong},
    {EFBIG, kErrorFileTooLarge},
    {ENOTDIR, kErrorDirectory},
    {EIO, kErrorIoDevice},
    {ELOOP, kErrorCantResolveFilename},
};

struct OwnText {
  int32_t code;
  const char* text;
};

// Codes that this platform has no errno for, or whose errno text would mislead: share modes are
// emulated with locks, and a refused lock says "Resource temporarily unavailable".
constexpr OwnText kOwnTexts[] = {
    {kErrorPathNotFound, QT_TRANSLATE_NOOP("system error", "No such directory on the path")},
    {kErrorCurrentDirectory,
     QT_TRANSLATE_NOOP("system error", "The directory is the current directory")},
    {kErrorSharingViolation,
     QT_TRANSLATE_NOOP("system error", "The file is in use: another open of it does not share it")},
    {kErrorNegativeSeek,
     QT_TRANSLATE_NOOP("system error", "The position would lie before the start of the file")},
};

// strerror_r comes in a GNU form (returns the text) and a POSIX form (fills the buffer).
[[maybe_unused]] const char* ErrnoTextOf(const char* text, const char*) {
  return text;
}
[[maybe_unused]] const char* ErrnoTextOf(int result, const char* buffer) {
  return result == 0 ? buffer : nullptr;
}

// The name with its trailing separators removed ("/" stays "/").
std::string WithoutTrailingSlashes(const std::string& name) {
  size_t end = name.size();
  while (end > 1 && name[end - 1] == '/') --end;
  return name.substr(0, end);
}

bool IsDirectory(const std::string& name) {
  struct stat st;
  return stat(name.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace

std::string ErrnoText(int err) {
  char buffer[256] = {};
  const char* text = ErrnoTextOf(strerror_r(err, buffer, sizeof buffer), buffer);
  return text ? text : "Unknown error " + std::to_string(err);
}

int32_t SystemErrorCode(int err, SystemCall call) {
  if (err <= 0) return 0;
  if (call == SystemCall::kSeek && err == EINVAL) return kErrorNegativeSeek;
  if (call == SystemCall::kCreateNew && err == EEXIST) return kErrorFileExists;
  if (err == EWOULDBLOCK || err == EAGAIN) return kErrorSharingViolation;
  for (const ErrnoTwin& twin : kTwins)
    if (twin.err == err) return twin.code;
  return kErrnoCodeBase + err;
}

int32_t SystemErrorCodeForName(int err, const std::string& name, SystemCall call) {
  if (err == ENOENT || err == ENOTDIR) {
    const std::string path = WithoutTrailingSlashes(name);
    if (err == ENOTDIR) {
      struct stat st;
      const bool exists = stat(path.c_str(), &st) == 0;
      return exists && !S_ISDIR(st.st_mode) ? kErrorDirectory : kErrorPathNotFound;
    }
    const size_t slash = path.rfind('/');
    const std::string parent =
        slash == std::string::npos ? "." : (slash == 0 ? "/" : path.substr(0, slash));
    return IsDirectory(parent) ? kErrorFileNotFound : kErrorPathNotFound;
  }
  return SystemErrorCode(err, call);
}

std::string FormatSystemError(int32_t code) {
  if (code > kErrnoCodeBase && code < kErrnoCodeBase + 4096)
    return ErrnoText(code - kErrnoCodeBase) + "\n";
  for (const OwnText& own : kOwnTexts)
    if (own.code == code) return Tr("system error", own.text) + "\n";
  if (code == kErrorFileExists) return ErrnoText(EEXIST) + "\n";  // only from an exclusive create
  for (const ErrnoTwin& twin : kTwins)
    if (twin.code == code) return ErrnoText(twin.err) + "\n";
  return "";
}

}  // namespace platform
