#pragma once

#include <optional>
#include <string>

class Session;
namespace platform {
class EndSignalWatch;
}

// The printer kept in the settings file ([Setup] Printer, empty for the system's default)
// becomes the printer in use. One that the print system (which answers) does not have is said so,
// and the system's default is used meanwhile; the key stays as it is.
void UseKeptPrinter(Session& session);

// A signal that asks the program to end closes it as its window's close would: the settings are
// written, a running job is stopped and its spool removed, dialogs still open are closed, and the
// event loop ends.
void CloseOnEndSignal(Session& session, platform::EndSignalWatch& watch);

// Shows another text file (a full path) as a start with that name would: paginated again with
// the same settings, nothing written to the settings file. While a print job runs, the file
// waits until it has ended; a running pagination is stopped for it. A file that cannot be
// shown (missing, unreadable, a directory, binary) is refused with a message naming it and its
// cause, and the file shown stays as it was: false.
bool ShowTextFile(Session& session, const std::string& path);

// The window to the front, out of its minimized state.
void BringWindowForward(Session& session);

// Later starts of the program by the same user hand their file to this one, which comes to the
// front and shows it (once a running job has ended). Stopped by the window's close
// handling, which removes the socket.
void ServeLaterStarts(Session& session);
void StopServingLaterStarts(Session& session);

// A later start, while another instance holds the lock: hands `path` (a full path, or empty) to
// the running window, waiting as long as that window lives. The status to end with: 0 once it
// took the file (or a signal ended the wait), 1 with a line on standard error when the file
// cannot be handed over; nullopt when the running instance ended first and this start is to
// run as the window.
std::optional<int> HandToRunningWindow(const std::string& path);
