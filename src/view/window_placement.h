#pragma once

namespace platform {
class SettingsAccess;
}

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

// The keys Left, Top, Height and Width of section Window from the window's place and size.
void WriteWindowKeys(platform::SettingsAccess& settings, const WindowPlacementSource& window);

// Normal state: Left, Top, Height, Width, then Maximized "no"; maximized: only Maximized "yes";
// minimized: nothing.
void SaveWindowPlacement(platform::SettingsAccess& settings, const WindowPlacementSource& window);
