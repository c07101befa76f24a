#pragma once

#include <optional>
#include <string>

namespace platform {

// The directory of the running executable, ending in '/'. The settings file lives there.
std::string ProgramDirectory();

// A name as the user gave it, made absolute: a relative one is taken from the current directory.
std::string FromWorkingDirectory(const std::string& name);

// Tests point the program's directory at a temporary one; nullopt restores the real one.
void SetProgramDirectoryOverride(std::optional<std::string> directory);

}  // namespace platform
