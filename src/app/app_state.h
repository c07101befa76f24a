#pragma once

#include <string>

#include "fileio/text_file_state.h"
#include "layout/layout_state.h"
#include "print/print_state.h"
#include "view/view_state.h"

// The program's whole working state: the text file and its reader slot, the layout settings
// and page geometry, the page view's state and the print job's cancel request, and the
// program's directory. The program's session holds it and start-up fills it; each part of the
// program is handed the pieces it works with. Everything starts as zero, empty, false or none.
// Paths end in '/'.
struct AppState : TextFileState, layout::LayoutState, ViewState, PrintState {
  std::string AppDir;  // the program's directory, ending in '/'
};
