#pragma once

#include <string>
#include <string_view>

// A fresh directory under the system's temporary directory, removed with its contents at the
// end of the test. Path() ends in '/'.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::string& Path() const { return path_; }
  std::string File(std::string_view name) const { return path_ + std::string(name); }

  // Writes bytes to a file in the directory and returns its full name.
  std::string Write(std::string_view name, std::string_view bytes) const;

 private:
  std::string path_;
};

// The whole content of a file, or "" when it cannot be read.
std::string ReadFileBytes(const std::string& name);
