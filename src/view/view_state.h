#pragma once

#include <cstdint>
#include <memory>

class ProgressIndicator;

// The page view's own state: the screen's units, the page shown, and that the window is closing.
struct ViewState {
  int32_t TwipsPerPixelX = 0;  // twips per screen pixel, rounded
  int32_t TwipsPerPixelY = 0;
  int32_t CurrentPage = 0;  // 1-based page shown; 0 before the first pagination
  bool Closing = false;     // the window's close handling has run
  // The progress line of the running pagination, if one runs.
  std::shared_ptr<ProgressIndicator> ProgressLine;
};
