#pragma once

class WindowPrintJob;

// What the rest of the program sees of the window's printing: the print job running now (set
// and cleared by the job itself; a close of the window cancels it), and the cancel request of
// the window's PDF export, set by its progress dialog and by the window's close.
struct PrintState {
  WindowPrintJob* RunningJob = nullptr;
  bool PrintCancelled = false;
};
