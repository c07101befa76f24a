// Operations by name: attributes, delete, rename or move, copy, and the directories.
#include <fcntl.h>
#include <stdio.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <initializer_list>
#include <vector>

#include "fileio/file_access.h"
#include "platform/system_error.h"

using platform::SystemCall;
using platform::SystemErrorCode;
using platform::SystemErrorCodeForName;

namespace {

bool StartsWith(const std::string& s, const char* prefix) {
  return s.rfind(prefix, 0) == 0;
}

// Hidden is a name whose last part starts with "." ("." and ".." themselves are not).
bool IsHiddenName(const std::string& name) {
  size_t end = name.find_last_not_of('/');
  if (end == std::string::npos) return false;
  const size_t slash = name.rfind('/', end);
  const std::string leaf = name.substr(slash == std::string::npos ? 0 : slash + 1,
                                       end - (slash == std::string::npos ? 0 : slash + 1) + 1);
  return leaf.size() > 0 && leaf[0] == '.' && leaf != "." && leaf != "..";
}

bool IsCurrentDirectory(const std::string& name) {
  struct stat dir, here;
  return stat(name.c_str(), &dir) == 0 && stat(".", &here) == 0 && dir.st_dev == here.st_dev &&
         dir.st_ino == here.st_ino;
}

class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  ~Descriptor() {
    if (fd_ >= 0) close(fd_);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int get() const { return fd_; }
  int Release() {  // closes now and reports how it went
    const int r = close(fd_);
    fd_ = -1;
    return r;
  }

 private:
  int fd_;
};

bool WriteAll(int fd, const char* data, size_t size) {
  while (size > 0) {
    const ssize_t put = write(fd, data, size);
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) return false;
    data += put;
    size -= static_cast<size_t>(put);
  }
  return true;
}

// Copies a regular file's bytes, permissions and modification time; 0 or the error code. The
// source is opened sharing and the target locked, as Open does, so a file that an open holds for
// itself is neither read nor overwritten. A copy that fails part-way is removed.
int32_t CopyRegularFile(const std::string& from, const std::string& to, bool fail_exists) {
  Descriptor in(open(from.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
  if (in.get() < 0) return SystemErrorCodeForName(errno, from);
  struct stat st;
  if (fstat(in.get(), &st) != 0) return SystemErrorCode(errno);
  if (S_ISDIR(st.st_mode)) return SystemErrorCode(EISDIR);
  if (!S_ISREG(st.st_mode)) return SystemErrorCode(EINVAL);
  if (flock(in.get(), LOCK_SH | LOCK_NB) != 0 && errno == EWOULDBLOCK)
    return platform::kErrorSharingViolation;

  // Not emptied on opening: the target may turn out to be the source itself, or held.
  Descriptor out(open(
      to.c_str(),
      O_WRONLY | O_CREAT | O_CLOEXEC | O_NOCTTY | O_NONBLOCK | (fail_exists ? O_EXCL : 0), 0600));
  if (out.get() < 0)
    return SystemErrorCodeForName(errno, to,
                                  fail_exists ? SystemCall::kCreateNew : SystemCall::kOther);
  struct stat target;
  if (fstat(out.get(), &target) != 0) return SystemErrorCode(errno);
  if (target.st_dev == st.st_dev && target.st_ino == st.st_ino)
    return platform::kErrorSharingViolation;
  if (flock(out.get(), LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK)
    return platform::kErrorSharingViolation;

  int err = 0;
  if (ftruncate(out.get(), 0) != 0) err = errno;
  std::vector<char> block(128 * 1024);
  while (err == 0) {
    const ssize_t got = read(in.get(), block.data(), block.size());
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) err = errno;
    if (got <= 0) break;
    if (!WriteAll(out.get(), block.data(), static_cast<size_t>(got))) err = errno;
  }
  const struct timespec times[2] = {st.st_atim, st.st_mtim};
  if (err == 0 && fchmod(out.get(), st.st_mode & 07777) != 0) err = errno;
  if (err == 0 && futimens(out.get(), times) != 0) err = errno;
  if (out.Release() != 0 && err == 0) err = errno;
  if (err == 0) return 0;
  unlink(to.c_str());
  return SystemErrorCode(err);
}

// rename() that refuses to replace an existing name: a rename never destroys another file.
int RenameNoReplace(const std::string& from, const std::string& to) {
  if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
  if (errno != EINVAL && errno != ENOSYS) return -1;
  struct stat st;  // a file system that cannot refuse by itself
  if (lstat(to.c_str(), &st) == 0) {
    errno = EEXIST;
    return -1;
  }
  return rename(from.c_str(), to.c_str());
}

// Moves a file; to another file system by copying it and deleting the original. 0 or the code.
int32_t MoveFile(const std::string& from, const std::string& to) {
  if (RenameNoReplace(from, to) == 0) return 0;
  if (errno != EXDEV) return SystemErrorCodeForName(errno, to);
  if (const int32_t code = CopyRegularFile(from, to, true)) return code;
  if (unlink(from.c_str()) == 0) return 0;
  const int32_t code = SystemErrorCodeForName(errno, from);
  unlink(to.c_str());  // the file stays where it was, and only there
  return code;
}

struct CodeToNumber {
  int32_t code;
  int32_t number;
};

// What an operation raises for a code: the number its column of the error table gives the code,
// or the system's message.
int32_t NumberFor(int32_t code, std::initializer_list<CodeToNumber> column) {
  for (const CodeToNumber& entry : column)
    if (entry.code == code) return entry.number;
  return ErrSystemMessage;
}

}  // namespace

int32_t FileAccess::Attributes(const std::string& file_name, bool Silent) {
  if (NoName(file_name)) return 0;
  struct stat st;
  if (stat(file_name.c_str(), &st) != 0) {
    const int32_t code = SystemErrorCodeForName(errno, file_name);
    if (Silent || code <= 0) return 0;
    RaiseSystem(code);
  }
  // System (4) and archive (32) have no counterpart here and stay 0.
  int32_t bits = 0;
  if (!(st.st_mode & S_IWUSR)) bits |= 1;
  if (IsHiddenName(file_name)) bits |= 2;
  if (S_ISDIR(st.st_mode)) bits |= 16;
  return bits;
}

bool FileAccess::SetAttributes(const std::string& file_name, int32_t attributes, bool Silent) {
  if (NoName(file_name)) return false;
  // Only read-only has a counterpart here, the write permission. Hidden (a leading "." of the
  // name), system and archive cannot be set, and the directory bit is dropped as ever.
  const bool read_only = (attributes & 1) != 0;
  struct stat st;
  if (stat(file_name.c_str(), &st) == 0) {
    const mode_t mode =
        read_only ? st.st_mode & ~(S_IWUSR | S_IWGRP | S_IWOTH) : st.st_mode | S_IWUSR;
    if (chmod(file_name.c_str(), mode & 07777) == 0) return true;
  }
  const int32_t code = SystemErrorCodeForName(errno, file_name);
  if (Silent || code <= 0) return false;
  RaiseSystem(code);
}

FileKind FileAccess::KindOf(const std::string& name) {
  struct stat st;
  if (stat(name.c_str(), &st) != 0) return FileKind::Missing;
  if (S_ISREG(st.st_mode)) return FileKind::Regular;
  if (S_ISDIR(st.st_mode)) return FileKind::Directory;
  if (S_ISFIFO(st.st_mode)) return FileKind::Fifo;
  if (S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode)) return FileKind::Device;
  return FileKind::Other;
}

void FileAccess::Remove(const std::string& file_name, bool Silent) {
  if (NoName(file_name)) return;
  // Asked without Silent: a missing name is reported whatever Silent says here.
  if (Attributes(file_name, false) & 1) {
    if (Silent) return;
    Raise(ErrPathFileAccess);
  }
  if (unlink(file_name.c_str()) == 0 || Silent) return;
  const int32_t code = SystemErrorCodeForName(errno, file_name);
  Raise(NumberFor(code, {{platform::kErrorFileNotFound, ErrFileNotFound},
                         {platform::kErrorPathNotFound, ErrPathNotFound},
                         {platform::kErrorAccessDenied, ErrPermissionDenied}}),
        code);
}

void FileAccess::Rename(const std::string& file_name, const std::string& new_name, bool Silent) {
  if (NoName(file_name) || NoName(new_name)) return;
  // The old name must be a full one; network names are left alone. Neither is reported.
  if (file_name[0] != '/' || StartsWith(file_name, "//") || StartsWith(new_name, "//")) return;
  if (Attributes(file_name, false) & 16) {
    // A directory keeps to its file system, and its new name must be a full one.
    if (new_name[0] != '/') {
      if (Silent) return;
      Raise(ErrRenameAcrossDrives);
    }
    if (RenameNoReplace(file_name, new_name) == 0 || Silent) return;
    if (errno == EXDEV) Raise(ErrRenameAcrossDrives);
    const int32_t code = SystemErrorCodeForName(errno, new_name);
    Raise(NumberFor(code, {{platform::kErrorPathNotFound, ErrPathNotFound},
                           {platform::kErrorAlreadyExists, ErrFileExists}}),
          code);
  }
  // A file's new name that is not a full one is taken from the old name's directory.
  const std::string target = new_name[0] == '/'
                                 ? new_name
                                 : file_name.substr(0, file_name.rfind('/') + 1) + new_name;
  const int32_t code = MoveFile(file_name, target);
  if (code == 0 || Silent) return;
  Raise(NumberFor(code, {{platform::kErrorFileNotFound, ErrFileNotFound},
                         {platform::kErrorPathNotFound, ErrPathNotFound},
                         {platform::kErrorAlreadyExists, ErrFileExists}}),
        code);
}

std::string FileAccess::CurrentDirectory() {
  char* here = getcwd(nullptr, 0);
  if (!here) return "";
  std::string dir(here);
  free(here);
  return dir;
}

void FileAccess::ChangeDirectory(const std::string& path_name, bool Silent) {
  if (NoName(path_name)) return;
  const std::string path = path_name.back() == '/' ? path_name : path_name + "/";
  if (chdir(path.c_str()) == 0 || Silent) return;
  const int32_t code = SystemErrorCodeForName(errno, path_name);
  Raise(NumberFor(code, {{platform::kErrorPathNotFound, ErrPathNotFound},
                         {platform::kErrorAccessDenied, ErrPathFileAccess}}),
        code);
}

void FileAccess::MakeDirectory(const std::string& path_name, bool Silent) {
  if (NoName(path_name)) return;
  if (mkdir(path_name.c_str(), 0777) == 0 || Silent) return;
  const int32_t code = SystemErrorCodeForName(errno, path_name);
  Raise(NumberFor(code, {{platform::kErrorPathNotFound, ErrPathNotFound},
                         {platform::kErrorAccessDenied, ErrPathFileAccess},
                         {platform::kErrorAlreadyExists, ErrFileExists}}),
        code);
}

void FileAccess::RemoveDirectory(const std::string& path_name, bool Silent) {
  if (NoName(path_name)) return;
  // The current directory is not removed (Linux would): the process would be left in a
  // directory that no longer exists.
  int32_t code = platform::kErrorCurrentDirectory;
  if (!IsCurrentDirectory(path_name)) {
    if (rmdir(path_name.c_str()) == 0) return;
    code = SystemErrorCodeForName(errno, path_name);
  }
  if (Silent) return;
  Raise(NumberFor(code, {{platform::kErrorPathNotFound, ErrPathNotFound},
                         {platform::kErrorAccessDenied, ErrPathFileAccess},
                         {platform::kErrorCurrentDirectory, ErrDirIsCurrent},
                         {platform::kErrorDirNotEmpty, ErrDirNotEmpty}}),
        code);
}

bool FileAccess::CopyFile(const std::string& file_name, const std::string& new_name,
                          bool fail_if_exists, bool Silent) {
  if (NoName(file_name) || NoName(new_name)) return false;
  const int32_t code = CopyRegularFile(file_name, new_name, fail_if_exists);
  if (code == 0) return true;
  if (Silent) return false;
  Raise(NumberFor(code, {{platform::kErrorFileNotFound, ErrFileNotFound},
                         {platform::kErrorPathNotFound, ErrPathNotFound},
                         {platform::kErrorAlreadyExists, ErrFileExists}}),
        code);
}
