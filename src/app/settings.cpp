#include "app/settings.h"

#include <sys/stat.h>

#include "app/app_state.h"
#include "platform/number_format.h"
#include "platform/profile.h"

std::string SettingsFilePath() { return App.AppDir + kSettingsFileName; }

std::string ReadSetting(const std::string& section, const std::string& key,
                        const std::string& fallback) {
  return platform::ReadProfileString(SettingsFilePath(), section, key, fallback, 250);
}

void WriteSetting(const std::string& section, const std::string& key, const std::string& value) {
  platform::WriteProfileString(SettingsFilePath(), section, key, value);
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

namespace {

void WriteWindowKeys(const WindowPlacementSource& window) {
  using platform::FormatReal;
  WriteSetting("Window", "Left", FormatReal(window.WindowLeft()));
  WriteSetting("Window", "Top", FormatReal(window.WindowTop()));
  WriteSetting("Window", "Height", FormatReal(window.WindowHeight()));
  WriteSetting("Window", "Width", FormatReal(window.WindowWidth()));
}

}  // namespace

void WriteDefaultSettings(const WindowPlacementSource& window) {
  WriteSetting("CommandLine", "File", "");
  WriteSetting("CommandLine", "Path", "");
  WriteSetting("Margins", "LeftRight", "2");
  WriteSetting("Margins", "TopBottom", "1");
  WriteSetting("Font", "Name", "Courier New");
  WriteSetting("Font", "Size", "11");
  WriteSetting("Font", "Bold", "no");
  WriteSetting("Font", "Italic", "no");
  WriteWindowKeys(window);
  WriteSetting("Window", "Maximized", "no");
  WriteSetting("Setup", "Orientation", "1");
  WriteSetting("Setup", "Zoom", "40");
  WriteSetting("Setup", "Header", "");
  WriteSetting("Setup", "HeaderSize", "11");
  WriteSetting("Setup", "NumberPage", "yes");
}

void SaveWindowPlacement(const WindowPlacementSource& window) {
  switch (window.WindowShowState()) {
    case WindowState::Normal:
      WriteWindowKeys(window);
      WriteSetting("Window", "Maximized", "no");
      break;
    case WindowState::Maximized: WriteSetting("Window", "Maximized", "yes"); break;
    case WindowState::Minimized: break;
  }
}
