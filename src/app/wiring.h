#pragma once

#include "print/print_job.h"
#include "ui/command_context.h"

class Form1;

// The program's main window, made on first use (built, not loaded) with the program's state,
// settings file and progress lines; its Print, Font and Setup buttons run the print job and the
// commands on the system's printer, and its close takes the print dialog away and stops a
// running job.
Form1& MainWindow();

// A print job and the Font and Setup commands on the program's state and the system's printer
// as it is now, with the main window.
PrintJobContext PrintJob();
CommandContext Commands();
