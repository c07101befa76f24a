#pragma once

#include <cstdint>

// Prints the whole text file on the system's printer with the layout of the page view: the
// same lines on every page, the header and the page numbers. Shows the progress dialog, waits
// two seconds in which a cancel prints nothing, prints line by line, then leaves five seconds
// in which a cancel still throws the whole document away.
void PrintDocument();

// The header block at the top of one printed page; `lines` becomes 3 when one was printed.
void PrintPageHeader(float left, int32_t page, int32_t& lines);

// Throws the printer's document away.
void AbortPrintJob();

// The Print button: its buttons stay disabled while the job runs.
void cmdPrint_Click();

// True while a print job runs; a pagination started meanwhile leaves the buttons disabled.
bool PrintJobRunning();
