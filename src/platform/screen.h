#pragma once

#include <optional>

namespace platform {

// The primary screen as the layout sees it: twips per pixel (1440 / logical dots per inch), the
// desktop work area (the screen less its panels) and the whole screen, in pixels.
struct ScreenInfo {
  double twips_per_pixel_x = 15;
  double twips_per_pixel_y = 15;
  int work_left = 0, work_top = 0, work_right = 0, work_bottom = 0;
  int width_pixels = 0, height_pixels = 0;
};

ScreenInfo CurrentScreen();

// Tests fix the screen; nullopt goes back to the real one.
void SetScreenOverride(std::optional<ScreenInfo> screen);

// The screen's mouse pointer: the hourglass while busy, the default otherwise.
void SetBusyPointer(bool busy);

}  // namespace platform
