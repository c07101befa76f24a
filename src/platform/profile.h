#pragma once

#include <chrono>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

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

// The file's whole content, read once, for lookups in memory (ProfileLookup): empty when the file
// is missing or cannot be read, as ReadProfileString takes it then.
std::string ReadProfileFile(const std::string& file);

// What a write did.
enum class ProfileWrite {
  Written,   // the file holds the value now (also when it held it already)
  ReadOnly,  // the user may not write the file (or, when it is new, its directory): untouched
  Failed,    // the write could not be made; the old file is whole
};

// Sets the key, creating the file, the section (at the end of the file) and the key (at the end
// of its section) as needed; existing lines stay in place and in order. The file is replaced in
// one step: the new one is written unnamed (O_TMPFILE) beside it, given a temporary name
// "<file>.~fvXXXXXX" once it is whole and at once renamed over it, so a failed or killed write
// leaves the old file whole and at most that name behind (a file system without O_TMPFILE gives
// the new file that name from the start). The new file keeps the old one's mode and, when
// we may give it, its owner. A symbolic link stays a link: its target is replaced (or, for a
// dangling link, created) in the target's directory. A write goes through a link only when it,
// and every link after it on the way, is the user's own or root's; through another user's link
// it is refused as ReadOnly and nothing is written or created. A file the user may not write
// is never replaced; for root, whom access checks never stop, that is a file without any write
// bit.
ProfileWrite WriteProfileString(const std::string& file, std::string_view section,
                                std::string_view key, std::string_view value);

// One key of several that a write sets.
struct ProfileEntry {
  std::string_view section, key, value;
};
// Sets the keys in the order given, each as WriteProfileString sets it, in one replace of the
// file: the file holds all of them or, when the write fails or is killed, none. `content`, when
// given, gets what the file holds after a write that succeeded (Written), for the copy in memory.
ProfileWrite WriteProfileStrings(const std::string& file, const std::vector<ProfileEntry>& entries,
                                 std::string* content = nullptr);

// Removes the temporary files "<file>.~fvXXXXXX" that killed writes left beside the file a
// write replaces (beside the target, for a link the writer would follow): regular files of
// the user's, by that name only, last written at least `min_age` ago, so that a write under way
// is not disturbed. Any other name, such as "<file>.backup", is the user's and stays.
void RemoveStaleTempFiles(const std::string& file, std::chrono::seconds min_age);

// Tests take the way of a file system without O_TMPFILE, where the new file has its temporary
// name from the start; false goes back to the unnamed file.
void SetNamedTempFilesOverride(bool named_only);

// The parsing behind ReadProfileString and WriteProfileString, on text in memory, for tests
// and the fuzzer.
std::string ProfileLookup(std::string_view content, std::string_view section, std::string_view key,
                          std::string_view fallback, size_t buffer_size = 250);
std::string ProfileUpdate(std::string_view content, std::string_view section, std::string_view key,
                          std::string_view value);

}  // namespace platform
