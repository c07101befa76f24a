#include "app/settings.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

#include "layout/settings_keys.h"
#include "platform/app_dir.h"
#include "platform/message_box.h"
#include "platform/number_format.h"
#include "platform/profile.h"
#include "platform/translations.h"
#include "view/window_placement.h"

namespace {

std::string batch_file;   // the file a batch run reads instead of the program's own
bool writes_off = false;  // a batch run never writes the settings file
std::string chosen_file;  // where this run keeps its settings, once start-up has chosen

// The file's content as it was read once, and as the writes since have left it.
struct Copy {
  std::string file;  // whose content it is; empty: not read yet
  std::string content;
};
Copy copy;

}  // namespace

std::string SettingsFilePath() {
  if (!batch_file.empty()) return batch_file;
  if (!chosen_file.empty()) return chosen_file;
  std::string directory = platform::ProgramDirectory();
  if (!directory.empty() && directory.back() != '/') directory += '/';
  return directory + kSettingsFileName;
}

namespace {

// The desktop entry that an installation puts below its prefix.
constexpr const char* kInstalledDesktopEntry =
    "share/applications/io.github.folvane.TextFolvane.desktop";

// An installed program: its directory is a bin/ whose parent holds the desktop entry. `dir` ends
// in '/'.
bool IsInstalledProgramDirectory(const std::string& dir) {
  size_t end = dir.size();
  while (end > 1 && dir[end - 1] == '/') --end;
  const size_t slash = dir.rfind('/', end - 1);
  if (slash == std::string::npos || dir.compare(slash + 1, end - slash - 1, "bin") != 0)
    return false;
  const std::string entry = dir.substr(0, slash + 1) + kInstalledDesktopEntry;
  return access(entry.c_str(), F_OK) == 0;
}

}  // namespace

std::string FindSettingsFile(const std::string& program_directory) {
  std::string dir = program_directory;
  if (!dir.empty() && dir.back() != '/') dir += '/';
  const std::string own = dir + kSettingsFileName;
  // A file beside the program is always the one; an installed program never makes one there,
  // even where it could (root, or a prefix of the user's own such as ~/.local).
  if (access(own.c_str(), F_OK) == 0) return own;
  if (!IsInstalledProgramDirectory(dir) && access(dir.c_str(), W_OK) == 0) return own;
  std::string config;
  if (const char* xdg = getenv("XDG_CONFIG_HOME"); xdg && *xdg == '/') {
    config = xdg;
  } else {
    const char* home = getenv("HOME");
    config = std::string(home && *home ? home : "") + "/.config";
  }
  return config + "/folvane/" + kSettingsFileName;
}

void UseSettingsFile(const std::string& file) {
  chosen_file = file;
  batch_file.clear();  // a batch run's reading ends where a file is chosen for the run
  writes_off = false;
  copy = {};  // read anew, once, at the next read
  // Its directory, with the parents it needs, for the user alone.
  const size_t slash = file.rfind('/');
  if (slash == std::string::npos || slash == 0) return;
  const std::string dir = file.substr(0, slash);
  for (size_t at = 1; at != std::string::npos; at = dir.find('/', at + 1))
    mkdir(dir.substr(0, at).c_str(), 0700);
  mkdir(dir.c_str(), 0700);
}

void UseSettingsReadOnly(const std::string& file) {
  batch_file = file;
  writes_off = true;
  copy = {};
}

void RereadSettingsFile() {
  copy = {};
}

namespace {

const std::string& Content() {
  const std::string file = SettingsFilePath();
  if (copy.file != file) copy = {file, platform::ReadProfileFile(file)};
  return copy.content;
}

bool read_only_told = false;

// Sets the keys in one replace of the file; the copy in memory becomes what the file holds.
void WriteSettings(const std::vector<platform::ProfileEntry>& entries) {
  if (writes_off) return;
  const std::string file = SettingsFilePath();
  std::string content;
  const platform::ProfileWrite written = platform::WriteProfileStrings(file, entries, &content);
  if (written == platform::ProfileWrite::Written) copy = {file, std::move(content)};
  if (written != platform::ProfileWrite::ReadOnly || read_only_told) return;
  read_only_told = true;
  platform::ShowMessage(
      platform::Fill(platform::Tr("settings file",
                                  "The settings file %1 is read-only; changes are kept until the "
                                  "program ends."),
                     {file}),
      platform::MessageIcon::Information);
}

}  // namespace

std::string ReadSetting(const std::string& section, const std::string& key,
                        const std::string& fallback) {
  return platform::ProfileLookup(Content(), section, key, fallback, 250);
}

void WriteSetting(const std::string& section, const std::string& key, const std::string& value) {
  WriteSettings({platform::ProfileEntry{section, key, value}});
}

void ResetReadOnlyNotice() {
  read_only_told = false;
}

void RemoveStaleSettingsTempFiles(std::chrono::seconds min_age) {
  platform::RemoveStaleTempFiles(SettingsFilePath(), min_age);
}

bool ExistFile(const std::string& name) {
  if (name.find_first_not_of(' ') == std::string::npos) return false;
  // A name ending in the separator is cut before it ("/tmp/dir/" asks about "/tmp/dir").
  const size_t len = name.back() == '/' ? name.size() - 1 : name.size();
  const std::string probe = len == 0 ? std::string(1, '/') : name.substr(0, len);
  struct stat st {};
  if (stat(probe.c_str(), &st) != 0) return false;
  return !S_ISDIR(st.st_mode);
}

void WriteDefaultSettings(const WindowPlacementSource& window) {
  using layout::Setting;
  std::vector<std::string> values;  // the window's, kept while the entries refer to them
  values.reserve(layout::SettingKeys().size());
  std::vector<platform::ProfileEntry> entries;
  for (const layout::SettingKey& key : layout::SettingKeys()) {
    if (key.from_window) {
      const float twips = key.id == Setting::Left     ? window.WindowLeft()
                          : key.id == Setting::Top    ? window.WindowTop()
                          : key.id == Setting::Height ? window.WindowHeight()
                                                      : window.WindowWidth();
      values.push_back(platform::FormatReal(twips));
      entries.push_back({key.section, key.key, values.back()});
    } else if (key.written) {
      entries.push_back({key.section, key.key, key.written});
    }
  }
  WriteSettings(entries);
}

std::string ProgramSettingsFile::Read(const std::string& section, const std::string& key,
                                      const std::string& fallback) {
  return ReadSetting(section, key, fallback);
}

void ProgramSettingsFile::Write(const std::string& section, const std::string& key,
                                const std::string& value) {
  WriteSetting(section, key, value);
}

void ProgramSettingsFile::RestoreWhenMissing() {
  if (window_ && !ExistFile(SettingsFilePath())) WriteDefaultSettings(*window_);
}
