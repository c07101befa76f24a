/*
 * Checks the way from an errno to an error code and on to a message. One errno can give different
 * codes, by the call or the name it failed on; the errno values are passed in, so no call has to
 * fail.
 */
#include "platform/system_error.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "support/temp_dir.h"

using namespace platform;

namespace {

// The C library's own words plus a line feed, so the checks hold whatever the platform's wording.
std::string Text(int err) {
  return std::string(strerror(err)) + "\n";
}

TEST(SystemErrorTest, ErrnoBecomesTheCodeTheFileClassTellsApart) {
  struct Case {
    int err;
    SystemCall call;
    int32_t code;
  };
  // EEXIST and EINVAL stand twice because the call decides their code. EISDIR is carried as
  // kErrnoCodeBase plus the errno, from which its message is found again.
  const Case cases[] = {
      {0, SystemCall::kOther, 0},
      {ENOENT, SystemCall::kOther, kErrorFileNotFound},
      {EACCES, SystemCall::kOther, kErrorAccessDenied},
      {EPERM, SystemCall::kOther, kErrorAccessDenied},
      {EEXIST, SystemCall::kOther, kErrorAlreadyExists},
      {EEXIST, SystemCall::kCreateNew, kErrorFileExists},
      {ENOTEMPTY, SystemCall::kOther, kErrorDirNotEmpty},
      {EWOULDBLOCK, SystemCall::kOther, kErrorSharingViolation},
      {EINVAL, SystemCall::kOther, kErrorInvalidParameter},
      {EINVAL, SystemCall::kSeek, kErrorNegativeSeek},
      {ESPIPE, SystemCall::kSeek, kErrorSeekOnDevice},
      {EXDEV, SystemCall::kOther, kErrorNotSameDevice},
      {EISDIR, SystemCall::kOther, kErrnoCodeBase + EISDIR},
  };
  for (const Case& c : cases) EXPECT_EQ(SystemErrorCode(c.err, c.call), c.code) << c.err;
}

TEST(SystemErrorTest, MissingFileOrMissingPathByTheName) {
  TempDir dir;
  const std::string file = dir.Write("f", "x");
  EXPECT_EQ(SystemErrorCodeForName(ENOENT, dir.File("missing")), kErrorFileNotFound);
  // ENOENT does not tell which part is missing: here it is the directory "none", above only the
  // last part.
  EXPECT_EQ(SystemErrorCodeForName(ENOENT, dir.File("none/missing")), kErrorPathNotFound);
  EXPECT_EQ(SystemErrorCodeForName(ENOENT, "missing-here"), kErrorFileNotFound);
  // With a bare slash the regular file is still the last part named; with "/x" it stands where a
  // directory must.
  EXPECT_EQ(SystemErrorCodeForName(ENOTDIR, file + "/"), kErrorDirectory);
  EXPECT_EQ(SystemErrorCodeForName(ENOTDIR, file + "/x"), kErrorPathNotFound);
  EXPECT_EQ(SystemErrorCodeForName(EACCES, file), kErrorAccessDenied);
}

TEST(SystemErrorTest, MessagesComeFromTheErrnoOrOurOwnWording) {
  EXPECT_EQ(FormatSystemError(0), "");
  EXPECT_EQ(FormatSystemError(kErrorFileNotFound), Text(ENOENT));
  EXPECT_EQ(FormatSystemError(kErrorAccessDenied), Text(EACCES));
  EXPECT_EQ(FormatSystemError(kErrorFileExists), Text(EEXIST));
  EXPECT_EQ(FormatSystemError(kErrnoCodeBase + EISDIR), Text(EISDIR));
  EXPECT_EQ(FormatSystemError(SystemErrorCode(ENAMETOOLONG)), Text(ENAMETOOLONG));
  // Only the length and the final line feed are checked, which leaves the wording free to change.
  for (int32_t code :
       {kErrorPathNotFound, kErrorSharingViolation, kErrorCurrentDirectory, kErrorNegativeSeek}) {
    const std::string text = FormatSystemError(code);
    EXPECT_GT(text.size(), 10u) << code;
    EXPECT_EQ(text.back(), '\n') << code;
  }
  EXPECT_EQ(FormatSystemError(99999), "") << "a code it does not know";
}

}  // namespace
