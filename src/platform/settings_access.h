#pragma once

#include <string>

namespace platform {

// The program's settings file as the window, the print job and the commands reach it: one key
// at a time, each read and write opening and closing the file. A missing or empty key reads as
// the fallback; a write that cannot be made is not reported.
class SettingsAccess {
 public:
  virtual ~SettingsAccess() = default;
  virtual std::string Read(const std::string& section, const std::string& key,
                           const std::string& fallback) = 0;
  virtual void Write(const std::string& section, const std::string& key,
                     const std::string& value) = 0;
  // The file gone since start-up comes back whole, with every key's default.
  virtual void RestoreWhenMissing() = 0;
};

}  // namespace platform
