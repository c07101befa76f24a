#pragma once

#include <string>

#include "print/print_job.h"

// Export PDF... of the window: a save dialog offers the text's name with ".pdf" beside it, then
// the text is written as that PDF file with the layout the window shows and prints, as
// `folvane -o` writes it (the same pages on the same paper, the file replaced in one step),
// under the print job's progress dialog, whose Cancel leaves nothing written and an existing file
// as it was. While it runs, the window's Print, Font and Setup stay disabled.
void ExportPdfFromWindow(PrintJobContext& job);

// The export itself, to `pdf_file`; false when it was cancelled or failed (a failure is said in a
// message box).
bool ExportPdf(PrintJobContext& job, const std::string& pdf_file);
