// Text Folvane: shows a text file page by page as the printer will print it, and prints it.
#include "app/program.h"

int main(int argc, char** argv) { return RunProgram(argc, argv); }
