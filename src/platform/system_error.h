#pragma once

#include <cstdint>
#include <string>

// The codes of the operating-system failures the file class tells apart (2 file not found,
// 5 access denied, 32 sharing violation, ...): the numbers its errors and messages are built on.
// errno becomes one of these codes here and nowhere else; FormatSystemError gives a code's
// message. An errno without a code of its own becomes kErrnoCodeBase + errno (bit 29, which no
// code uses), so its own message is not lost.
namespace platform {

inline constexpr int32_t kErrorFileNotFound = 2;
inline constexpr int32_t kErrorPathNotFound = 3;
inline constexpr int32_t kErrorTooManyOpenFiles = 4;
inline constexpr int32_t kErrorAccessDenied = 5;
inline constexpr int32_t kErrorInvalidHandle = 6;
inline constexpr int32_t kErrorNotEnoughMemory = 8;
inline constexpr int32_t kErrorCurrentDirectory = 16;
inline constexpr int32_t kErrorNotSameDevice = 17;
inline constexpr int32_t kErrorWriteProtect = 19;
inline constexpr int32_t kErrorSharingViolation = 32;
inline constexpr int32_t kErrorFileExists = 80;
inline constexpr int32_t kErrorInvalidParameter = 87;
inline constexpr int32_t kErrorDiskFull = 112;
inline constexpr int32_t kErrorNegativeSeek = 131;
inline constexpr int32_t kErrorSeekOnDevice = 132;
inline constexpr int32_t kErrorDirNotEmpty = 145;
inline constexpr int32_t kErrorBusy = 170;
inline constexpr int32_t kErrorAlreadyExists = 183;
inline constexpr int32_t kErrorFilenameTooLong = 206;
inline constexpr int32_t kErrorFileTooLarge = 223;
inline constexpr int32_t kErrorDirectory = 267;
inline constexpr int32_t kErrorIoDevice = 1117;
inline constexpr int32_t kErrorCantResolveFilename = 1921;
inline constexpr int32_t kErrnoCodeBase = 0x20000000;

// The call that left the errno, where an errno means something narrower.
enum class SystemCall {
  kOther,
  kSeek,       // EINVAL from lseek: the new position would lie before the start
  kCreateNew,  // EEXIST from an exclusive create: the file exists
};

// The code for `err` (an errno value; 0 gives 0).
int32_t SystemErrorCode(int err, SystemCall call = SystemCall::kOther);

// The same for a call on `name`, which tells a missing file from a missing path, so that a
// message says which is gone: ENOENT is a missing path when the name's directory is missing,
// and ENOTDIR means the name itself is no directory when it exists, else a missing path.
int32_t SystemErrorCodeForName(int err, const std::string& name,
                               SystemCall call = SystemCall::kOther);

// The C library's text for an errno.
std::string ErrnoText(int err);

// The message for a code, ending in a line break: the C library's text for the errno the code
// stands for, or our own wording for a code without one; "" for 0 and for a code it does not
// know.
std::string FormatSystemError(int32_t code);

}  // namespace platform
