#pragma once

#include <string>

// The settings file FOLVANE.INI in the program's directory (App.AppDir) and its keys:
//
//   [CommandLine] File, Path          text file to show when the command line is empty
//   [Margins]     LeftRight, TopBottom margins, cm (real)
//   [Font]        Name, Size, Bold, Italic
//   [Window]      Left, Top, Height, Width (twips, real), Maximized (yes/no)
//   [Setup]       Orientation (1/2), Zoom ("0.0##"), Header, HeaderSize (points), NumberPage

inline constexpr const char* kSettingsFileName = "FOLVANE.INI";

// App.AppDir followed by FOLVANE.INI.
std::string SettingsFilePath();

// The key's value, or `fallback` when it is missing or empty; values are cut to 249 bytes.
std::string ReadSetting(const std::string& section, const std::string& key,
                        const std::string& fallback);

// Writes one key, creating the file, section and key as needed. A write that cannot be made
// is not reported (the program goes on with its values in memory) and leaves the file as it was.
void WriteSetting(const std::string& section, const std::string& key, const std::string& value);

// True when the name names an existing file that is not a directory.
bool ExistFile(const std::string& name);

enum class WindowState { Normal, Minimized, Maximized };

// What the settings need of the main window: its place and size in twips and its state.
class WindowPlacementSource {
 public:
  virtual ~WindowPlacementSource() = default;
  virtual float WindowLeft() const = 0;
  virtual float WindowTop() const = 0;
  virtual float WindowWidth() const = 0;
  virtual float WindowHeight() const = 0;
  virtual WindowState WindowShowState() const = 0;
};

// Writes all eighteen keys with their defaults, in the file's order; the window keys take the
// window's current place and size.
void WriteDefaultSettings(const WindowPlacementSource& window);

// Normal state: Left, Top, Height, Width, then Maximized "no"; maximized: only Maximized "yes";
// minimized: nothing.
void SaveWindowPlacement(const WindowPlacementSource& window);

// "yes" or "no".
inline const char* YesNo(bool value) { return value ? "yes" : "no"; }
