#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// Private-profile (INI) files: "[Section]" lines, then "key=value" lines.
//
// Rules, kept the same for every reader and writer of the settings file:
// - section and key names compare without regard to (ASCII) case; blanks (spaces, tabs) around
//   names and values are dropped; a value enclosed in a matching pair of quotes loses them;
// - lines end in LF or CR LF and read alike; a write keeps the file's own line ends;
// - lines starting with ';' or '#' are comments; a '[' line without ']' is no section header;
// - a section given twice counts only where it first appears, and a key given twice in it
//   reads (and is written) where it first appears;
// - a value stops at a NUL byte and is cut to at most buffer_size - 1 bytes, never inside a
//   UTF-8 character.
namespace platform {

// The value of the key, or `fallback` when the file, the section or the key is missing or the
// value is empty; either cut as above. A file that cannot be read counts as missing.
std::string ReadProfileString(const std::string& file, std::string_view section,
                              std::string_view key, std::string_view fallback,
                              size_t buffer_size = 250);

// Sets the key, creating the file, the section (at the end of the file) and the key (at the end
// of its section) as needed; existing lines stay in place and in order. The file is replaced in
// one step (a new file beside it, renamed over it), so a failed or interrupted write leaves the
// old file whole. Returns false when the write could not be made.
bool WriteProfileString(const std::string& file, std::string_view section, std::string_view key,
                        std::string_view value);

// The parsing behind both, on text in memory, for tests and the fuzzer.
std::string ProfileLookup(std::string_view content, std::string_view section,
                          std::string_view key, std::string_view fallback,
                          size_t buffer_size = 250);
std::string ProfileUpdate(std::string_view content, std::string_view section,
                          std::string_view key, std::string_view value);

}  // namespace platform
