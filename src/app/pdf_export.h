#pragma once

#include <functional>
#include <stop_token>
#include <string>

#include "print/print_job.h"

class MainWindow;
struct ViewState;

// Export PDF... of the window: a save dialog offers the text's name with ".pdf" beside it, then
// the text is written as that PDF file with the layout the window shows and prints, as
// `folvane -o` writes it (the same pages on the same paper, the file replaced in one step),
// under the print job's progress dialog, whose Cancel leaves nothing written and an existing file
// as it was. While it runs, the window's Print, Font and Setup stay disabled. The pages are laid
// out and written on a thread of their own: this returns once the export has begun, and `ended`
// hears on the window's thread whether it wrote the file (also when nothing was exported).
// `window` owns the dialogs; `view` says whether it closed while the save dialog was up.
void ExportPdfFromWindow(PrintJobContext& job, MainWindow& window, const ViewState& view,
                         std::function<void(bool written)> ended = {});
// Whether an export of the window runs.
bool WindowExportRunning();
// Asks a running export of the window to stop at its next line (the window's close).
void StopWindowExport();
// Stops a running export of the window and waits for its thread (the program's end).
void EndWindowExport();

// The export itself, to `pdf_file`, to its end on the calling thread; false when it failed (a
// failure is said in a message box).
bool ExportPdf(PrintJobContext& job, const std::string& pdf_file);

// Tests: called on the export's thread before each line.
void SetExportSeam(std::function<void(const std::stop_token& stop)> before_line);
