#pragma once

#include <cstdint>
#include <optional>
#include <string>

class QWidget;

namespace platform {

class PrinterDevice;

// The four margins of the text, cm.
struct PageMargins {
  float left = 0, top = 0, right = 0, bottom = 0;
  bool operator==(const PageMargins&) const = default;
};

// The print-setup dialog as the printer commands ask for it. It shows the system's current
// printer, on the paper and with the margins given; what comes back is the orientation and, from
// the setup dialog, the paper and the margins. Controls that nothing would honour (pages per
// sheet, the reversed orientations) are not shown.
struct PageSetupRequest {
  QWidget* owner = nullptr;
  std::string printer_name;            // the current printer's device name
  PrinterDevice* printer = nullptr;    // the printer in use, whose setup the dialog starts from
  std::optional<int16_t> orientation;  // 1 portrait, 2 landscape; none: the printer's default
  bool setup_dialog = true;            // the page-setup dialog; false: the print dialog
  bool allow_selection = false;        // the print dialog offers printing the selection
  std::string paper;                   // Qt's page-size key; empty: the printer's own
  std::optional<PageMargins> margins;  // shown in the dialog's own unit
};

// A confirmation. A dialog that gives no orientation leaves `orientation` empty.
struct PageSetupAnswer {
  std::optional<int16_t> orientation;  // 1 portrait, 2 landscape
  std::optional<std::string> paper;    // Qt's page-size key
  std::optional<PageMargins> margins;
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
