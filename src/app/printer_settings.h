#pragma once

// Brings the system's printer in line with the state (points, orientation, body font) and
// derives the page geometry from its printable area. False after it has shown its message.
bool ApplyPrinterSettings();
