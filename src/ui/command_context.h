#pragma once

#include "layout/layout_state.h"

class MainWindow;

namespace platform {
class PrinterDevice;
class SettingsAccess;
}  // namespace platform

// What the Font and Setup commands work with: the layout settings they change, the settings
// file they write them to, the printer they apply them to and the window whose pages they
// rebuild.
struct CommandContext {
  layout::LayoutState& layout;
  platform::SettingsAccess& settings;
  platform::PrinterDevice& printer;
  MainWindow& window;
};
