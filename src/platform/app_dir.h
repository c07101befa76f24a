#pragma once

#include <optional>
#include <string>

namespace platform {

// The directory of the running executable, ending in '/'. The settings file lives there.
std::string ProgramDirectory();

// Tests point the program's directory at a temporary one; nullopt restores the real one.
void SetProgramDirectoryOverride(std::optional<std::string> directory);

}  // namespace platform
