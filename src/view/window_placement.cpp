#include "view/window_placement.h"

#include "platform/number_format.h"
#include "platform/settings_access.h"

void WriteWindowKeys(platform::SettingsAccess& settings, const WindowPlacementSource& window) {
  using platform::FormatReal;
  settings.Write("Window", "Left", FormatReal(window.WindowLeft()));
  settings.Write("Window", "Top", FormatReal(window.WindowTop()));
  settings.Write("Window", "Height", FormatReal(window.WindowHeight()));
  settings.Write("Window", "Width", FormatReal(window.WindowWidth()));
}

void SaveWindowPlacement(platform::SettingsAccess& settings, const WindowPlacementSource& window) {
  switch (window.WindowShowState()) {
    case WindowState::Normal:
      WriteWindowKeys(settings, window);
      settings.Write("Window", "Maximized", "no");
      break;
    case WindowState::Maximized: settings.Write("Window", "Maximized", "yes"); break;
    case WindowState::Minimized: break;
  }
}
