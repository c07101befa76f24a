#pragma once

// The whole program: the command line read, then the window, or a batch run without one. The
// process's exit status; a run ended by SIGINT, SIGTERM or SIGHUP ends by that signal instead.
int RunProgram(int argc, char** argv);
