#pragma once

#include <cstdint>
#include <optional>
#include <string>

class QWidget;

namespace platform {

// The font dialog as the font command asks for it: the font to start from and the caption.
// The size comes twice, as the exchange record carries it: as a character height in screen
// pixels (negative, at `dpi`), which is what the dialog starts from, and in tenths of a point.
struct FontDialogRequest {
  QWidget* owner = nullptr;
  std::string title;
  std::string face;        // UTF-8
  int32_t height = 0;      // negative: character height, screen pixels at `dpi`
  int32_t dpi = 96;        // the screen's vertical resolution
  int32_t point_size = 0;  // tenths of a point
  int32_t weight = 400;    // 100 (thin) .. 900 (black); 400 normal, 700 bold
  bool italic = false;
};

// A confirmed choice.
struct FontDialogAnswer {
  std::string face;        // UTF-8
  int32_t point_size = 0;  // tenths of a point
  int32_t weight = 400;    // 100 .. 900
  bool italic = false;
};

// The seam of the font dialog; tests answer it without a window. nullopt is a cancel.
class FontDialogSeam {
 public:
  virtual ~FontDialogSeam() = default;
  virtual std::optional<FontDialogAnswer> Choose(const FontDialogRequest& request) = 0;
};

// Shows the font dialog, modal; nullopt when it was cancelled.
std::optional<FontDialogAnswer> ShowFontDialog(const FontDialogRequest& request);

// nullptr goes back to the real dialog.
void SetFontDialogSeam(FontDialogSeam* seam);

// A toolkit font weight (1..1000, Qt's scale) on the 100..900 scale of the exchange record.
int32_t WeightOnHundredScale(int toolkit_weight);

}  // namespace platform
