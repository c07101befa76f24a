#pragma once

#include <optional>
#include <string>

#include "print/print_job.h"
#include "ui/command_context.h"

class MainWindow;
namespace platform {
class EndSignalWatch;
}

// The program's main window, made on first use (built, not loaded) with the program's state,
// settings file and progress lines; its Print, Font and Setup buttons and Print... run the print
// job and the commands on the printer in use, and its close takes the print dialog away and
// stops a running job.
MainWindow& TheMainWindow();

// A print job and the Font and Setup commands on the program's state and the printer in use as
// it is now, with the main window.
PrintJobContext PrintJob();
CommandContext Commands();

// The printer kept in the settings file ([Setup] Printer, empty for the system's default)
// becomes the printer in use. One that the print system (which answers) does not have is said so,
// and the system's default is used meanwhile; the key stays as it is.
void UseKeptPrinter();

// A signal that asks the program to end closes it as its window's close would: the settings are
// written, a running job is stopped and its spool removed, dialogs still open are closed, and the
// event loop ends.
void CloseOnEndSignal(platform::EndSignalWatch& watch);

// Shows another text file (a full path) as a start with that name would: paginated again with
// the same settings, nothing written to the settings file. While a print job runs, the file
// waits until it has ended; a running pagination is stopped for it. A file that cannot be
// shown (missing, unreadable, a directory, binary) is refused with a message naming it and its
// cause, and the file shown stays as it was: false.
bool ShowTextFile(const std::string& path);

// The window to the front, out of its minimized state.
void BringWindowForward();

// Later starts of the program by the same user hand their file to this one, which comes to the
// front and shows it (once a running job has ended). Stopped by the window's close
// handling, which removes the socket.
void ServeLaterStarts();
void StopServingLaterStarts();

// A later start, while another instance holds the lock: hands `path` (a full path, or empty) to
// the running window, waiting as long as that window lives. The status to end with: 0 once it
// took the file (or a signal ended the wait), 1 with a line on standard error when the file
// cannot be handed over; nullopt when the running instance ended first and this start is to
// run as the window.
std::optional<int> HandToRunningWindow(const std::string& path);
