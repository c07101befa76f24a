#pragma once

#include <string>
#include <string_view>

// The small file steps that the settings writer, the printer device and the PDF writer share.
namespace platform {

// Writes all of `data`, going on after interrupted writes; false with errno set on failure.
bool WriteAll(int fd, std::string_view data);

// The directory a file name lies in: "." for a bare name, "/" for one at the root.
std::string DirectoryOf(const std::string& path);

// Gives an unnamed file (O_TMPFILE) the name `name`, never replacing what is there: linked from
// its descriptor through /proc, which needs no privilege. False with errno set (EEXIST when the
// name is taken).
bool NameUnnamedFile(int fd, const std::string& name);

// `length` letters and digits that nobody can guess beforehand (from the kernel's random
// source), for names another user must not be able to take first.
std::string RandomNameChars(size_t length);

// The user's runtime directory (XDG_RUNTIME_DIR) when it is a directory of theirs, and with
// `private_only` one that nobody else may enter; else "".
std::string UserRuntimeDirectory(bool private_only);

// Where the program keeps files of its own that nobody else may read (a print job's document,
// standard input's copy): the user's runtime directory when it is theirs alone, else TMPDIR,
// else /tmp.
std::string PrivateSpoolDirectory();

// A new file without a name in `dir`, readable and writable by the user alone, gone once its
// descriptor is closed (where the file system has no unnamed files, a named one removed at
// once). The descriptor, or -1 with errno set.
int OpenUnnamedFile(const std::string& dir);

// Whether two open descriptors are the same file (device and inode), as a file opened again by
// its name must be to read what the first one reads.
bool SameFile(int fd_a, int fd_b);

}  // namespace platform
