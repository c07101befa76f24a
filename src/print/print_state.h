#pragma once

// The request that stops a running print job: set by the progress dialog's cancel and by the
// main window's close, cleared by the job when it acts on it.
struct PrintState {
  bool PrintCancelled = false;
};
