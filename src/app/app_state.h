#pragma once

#include <cstdint>
#include <memory>
#include <string>

class cKernelIO;
class clsProgressLine;

// The program's whole working state: one set of process-wide variables, read and written
// directly by every part of the program. Everything starts as zero, empty, false or none.
// Paths end in '/'; twips are 1440 per inch, points 72 per inch.
struct AppState {
  // Files and directories.
  std::string TextFileName;  // bare name, or the full path the command line gave
  std::string TextFilePath;  // directory of the text file ending in '/', or empty
  std::string AppDir;        // the program's directory, ending in '/'

  // Screen: twips per pixel, rounded.
  int32_t TwipsPerPixelX = 0;
  int32_t TwipsPerPixelY = 0;

  // Layout settings, from the settings file.
  float ZoomPercent = 0;      // per cent, 40..100
  float MarginLeftRight = 0;  // left margin of the text lines, cm
  float MarginTopBottom = 0;  // top and bottom margin, cm
  int16_t Orientation = 0;    // 1 portrait, 2 landscape
  bool ShowPageNumbers = false;
  std::string HeaderText;     // empty: no header
  std::string FontName;
  float FontSize = 0;         // points
  bool FontBold = false;
  bool FontItalic = false;

  // Page geometry, derived from the printer.
  float PageAspect = 0;       // printable height / printable width
  int16_t LinesPerPage = 0;   // body lines between the top and bottom margins
  float PageWidth = 0;        // page picture at the current zoom, twips
  float PageHeight = 0;
  float FullPageWidth = 0;    // page picture at 100 per cent, twips

  // View state and requests.
  int32_t CurrentPage = 0;    // 1-based page shown; 0 before the first pagination
  bool UpdatingControls = false;
  bool PrintCancelled = false;
  bool Closing = false;

  // The reader of the operation that reads the text file now, and its handle; a pagination and
  // a print job each hold their own reference for their whole run.
  std::shared_ptr<cKernelIO> FileIO;
  int32_t TextFileHandle = 0;
  std::shared_ptr<clsProgressLine> ProgressLine;
};

extern AppState App;

// Puts every variable back to its starting value (tests do this between cases).
void ResetAppState();
