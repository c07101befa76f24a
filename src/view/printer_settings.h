#pragma once

#include "layout/layout_state.h"

class MainWindow;

namespace platform {
class PrinterDevice;
}

// Brings the printer in line with the layout settings (points, orientation, body font), makes
// it the window's printer and derives the page geometry from its printable area. False after it
// has shown its message.
bool ApplyPrinterSettings(platform::PrinterDevice& printer, layout::LayoutState& layout,
                          MainWindow& window);
