#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// The program's start: refuses a second instance, finds the text file (command line, else the
// settings file), reads every setting with its default and bounds, loads and places the main
// window, configures the printer, shows the window and builds the pages once.
//
// Returns the exit code when the program must end now, or nullopt when it goes on in the main
// window's event loop. `session`: the run's state, window and printer; `files`: the names given on
// the command line; the window shows the first.
class Session;
namespace layout {
struct LayoutState;
}
namespace platform {
class SettingsAccess;
}

std::optional<int> Main(Session& session, const std::vector<std::string>& files);

// Reads the layout settings into the state with their defaults and bounds: margins, font,
// zoom, orientation, header.
void ReadLayoutSettings(layout::LayoutState& layout, platform::SettingsAccess& settings);

// The desktop's work area (the screen less its panels), in pixels; right and bottom exclusive.
void GetWorkArea(int32_t& left, int32_t& top, int32_t& right, int32_t& bottom);

// The main window's place and size in twips from the stored values, kept inside the work area.
struct WindowPlacement {
  int32_t left, top, width, height;
};
WindowPlacement PlaceInWorkArea(WindowPlacement stored, int32_t twips_per_pixel_x,
                                int32_t twips_per_pixel_y, int32_t work_left, int32_t work_top,
                                int32_t work_right, int32_t work_bottom);
