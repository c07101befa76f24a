#pragma once

#include "app/command_line.h"

namespace platform {
class EndSignalWatch;
}

// Prints each file of the command line (-p) or writes it as a PDF (-o) without a window: the
// settings read as the window reads them (never written), the pages laid out as the window's
// print job lays them out, each file one job that goes to the queue when its last page is
// drawn. Messages and the progress go to standard error; they name files in full, quoted when a
// name holds a control character, while the files are opened by the names given (a relative one
// from the working directory, however deep). A setting the printer refuses is said once, naming
// the setting, its value and its file, and ends the run. The status: 0 when every file went, 1
// when one failed (or a setting was refused), 2 for a bad --settings or an OUT that is the text
// file. A SIGINT or SIGTERM (read from `end_signals`) throws the current job away and ends the
// run; the caller then ends by the signal.
int RunBatch(const CommandLine& line, platform::EndSignalWatch& end_signals);
