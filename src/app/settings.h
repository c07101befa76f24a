#pragma once

#include <chrono>
#include <string>

#include "platform/settings_access.h"

class WindowPlacementSource;

// The settings file FOLVANE.INI (in the program's directory or the user's configuration
// directory, see FindSettingsFile). Its keys, their defaults and bounds are the table of
// layout/settings_keys.h.
//
// The file is read once, when a key is first read after the file was chosen, into memory; every
// later read is a lookup there. A write replaces the file and takes what the file then holds as
// the copy in memory; a write that cannot be made leaves both as they were.

inline constexpr const char* kSettingsFileName = "FOLVANE.INI";

// The settings file of this run: the one chosen at start (UseSettingsFile), else FOLVANE.INI in
// the program's directory, unless a batch run reads another file.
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

// Drops the copy in memory: the next read reads the file again, once. Start-up's reading of the
// layout settings begins so, whatever was read or written before.
void RereadSettingsFile();

// The key's value, or `fallback` when it is missing or empty; values are cut to 249 bytes. From
// the file as it was read once (see above).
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

// Writes every key of a new file with its default (settings_keys.h), in the file's order and in
// one replace of the file; the window keys take the window's current place and size.
void WriteDefaultSettings(const WindowPlacementSource& window);

// The settings file as the window, the print job and the commands reach it: through
// ReadSetting and WriteSetting; a file gone since start-up comes back with the defaults, the
// window keys from the window it is given.
class ProgramSettingsFile : public platform::SettingsAccess {
 public:
  std::string Read(const std::string& section, const std::string& key,
                   const std::string& fallback) override;
  void Write(const std::string& section, const std::string& key, const std::string& value) override;
  void RestoreWhenMissing() override;

  // The window whose place and size a restored file takes; none restores nothing.
  void SetWindow(const WindowPlacementSource* window) { window_ = window; }

 private:
  const WindowPlacementSource* window_ = nullptr;
};
