#pragma once

#include <cstdint>
#include <optional>
#include <string>

class QWidget;

namespace platform {

// The print-setup dialog as the printer commands ask for it. It shows the system's current
// printer; only an orientation comes back, so paper or margins changed in the dialog do not
// reach the device.
struct PageSetupRequest {
  QWidget* owner = nullptr;
  std::string printer_name;            // the current printer's device name
  std::optional<int16_t> orientation;  // 1 portrait, 2 landscape; none: the printer's default
  bool setup_dialog = true;            // the page-setup dialog; false: the print dialog
  bool allow_selection = false;        // the print dialog offers printing the selection
};

// A confirmation. A dialog that gives no orientation leaves `orientation` empty.
struct PageSetupAnswer {
  std::optional<int16_t> orientation;  // 1 portrait, 2 landscape
};

// The seam of the dialog; tests answer it without a window. nullopt is a cancel.
class PageSetupDialogSeam {
 public:
  virtual ~PageSetupDialogSeam() = default;
  virtual std::optional<PageSetupAnswer> Ask(const PageSetupRequest& request) = 0;
};

// Shows the dialog, modal; nullopt when it was cancelled.
std::optional<PageSetupAnswer> ShowPageSetupDialog(const PageSetupRequest& request);

// nullptr goes back to the real dialog.
void SetPageSetupDialogSeam(PageSetupDialogSeam* seam);

}  // namespace platform
