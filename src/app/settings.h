#pragma once

#include <chrono>
#include <string>

#include "platform/settings_access.h"

class WindowPlacementSource;

// The settings file FOLVANE.INI (in the program's directory or the user's configuration
// directory, see FindSettingsFile) and its keys:
//
//   [CommandLine] File, Path          text file to show when the command line is empty
//   [Margins]     LeftRight, TopBottom margins, cm (real)
//   [Font]        Name, Size, Bold, Italic
//   [Window]      Left, Top, Height, Width (twips, real), Maximized (yes/no)
//   [Setup]       Orientation (1/2), Zoom ("0.0##"), Header, HeaderSize (points), NumberPage,
//                 TabSize (1..16), Wrap (yes/no), LineNumbers (yes/no), Columns (1..4),
//                 Printer (the CUPS queue in use; empty for the system's default)

inline constexpr const char* kSettingsFileName = "FOLVANE.INI";

// The settings file of this run: the one chosen at start (UseSettingsFile), else App.AppDir
// followed by FOLVANE.INI, unless a batch run reads another file.
std::string SettingsFilePath();

// Where the program keeps its settings: FOLVANE.INI in its own directory when that file exists
// there (a portable set-up), or when the directory is writable and is no installation's (a build
// tree, a copy unpacked into a folder); else $XDG_CONFIG_HOME/folvane/FOLVANE.INI
// (~/.config/folvane/ when XDG_CONFIG_HOME is unset or not absolute). An installation's directory
// is a bin/ whose parent holds share/applications/io.github.folvane.TextFolvane.desktop.
std::string FindSettingsFile(const std::string& program_directory);
// The settings file for the rest of the run; its directory is made (0700) when it is missing.
void UseSettingsFile(const std::string& file);

// For a batch run: the settings are read from `file` (the program's own when it is empty) and
// never written.
void UseSettingsReadOnly(const std::string& file);

// The key's value, or `fallback` when it is missing or empty; values are cut to 249 bytes.
std::string ReadSetting(const std::string& section, const std::string& key,
                        const std::string& fallback);

// Writes one key, creating the file, section and key as needed. A write that cannot be made
// leaves the file as it was and the program goes on with its values in memory. It is not
// reported, except that the first write refused because the user may not write the file says
// once per run that changes are kept only until the program ends.
void WriteSetting(const std::string& section, const std::string& key, const std::string& value);

// Tests start each case as a new run: the next refused write says so again.
void ResetReadOnlyNotice();

// Removes the temporary files that killed writes left beside the settings file, those last
// written at least `min_age` ago.
void RemoveStaleSettingsTempFiles(std::chrono::seconds min_age);

// True when the name names an existing file that is not a directory.
bool ExistFile(const std::string& name);

// Writes all twenty-three keys with their defaults, in the file's order; the window keys take the
// window's current place and size.
void WriteDefaultSettings(const WindowPlacementSource& window);

// The settings file as the window, the print job and the commands reach it: through
// ReadSetting and WriteSetting; a file gone since start-up comes back with the defaults, the
// window keys from the main window.
platform::SettingsAccess& ProgramSettings();
