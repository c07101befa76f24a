/*
 * Writes the main window's place, size and maximized flag to the settings, choosing the keys by
 * the window's show state.
 */
#include "view/window_placement.h"

#include "layout/settings_keys.h"
#include "platform/settings_access.h"

void WriteWindowKeys(platform::SettingsAccess& settings, const WindowPlacementSource& window) {
  using layout::Setting;
  const auto write = [&](Setting key, float twips) {
    layout::WriteKey(settings, key, layout::FormatKey(key, twips));
  };
  write(Setting::Left, window.WindowLeft());
  write(Setting::Top, window.WindowTop());
  write(Setting::Height, window.WindowHeight());
  write(Setting::Width, window.WindowWidth());
}

void SaveWindowPlacement(platform::SettingsAccess& settings, const WindowPlacementSource& window) {
  using layout::Setting;
  switch (window.WindowShowState()) {
    case WindowState::Normal:
      WriteWindowKeys(settings, window);
      layout::WriteKey(settings, Setting::Maximized, layout::FormatKey(Setting::Maximized, 0));
      break;
    // The place and size keys are left alone, so they keep the last normal place instead of the
    // maximized one.
    case WindowState::Maximized:
      layout::WriteKey(settings, Setting::Maximized, layout::FormatKey(Setting::Maximized, 1));
      break;
    // No key is touched, so Maximized too keeps its earlier value.
    case WindowState::Minimized:
      break;
  }
}
