#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/print_system.h"

class QWidget;

namespace platform {

// The print dialog of Print...: Qt's, on the print system's queues. It opens on the printer in
// use, on the paper and in the orientation of the layout, and offers every queue with its state,
// the copies and their collation, the pages (all, the page shown, a list), two-sided printing,
// pages per sheet and the printer's own properties. Nothing is printed by it: what comes back is
// what the user chose, for the program's own job.
struct PrintDialogRequest {
  QWidget* owner = nullptr;
  std::string printer;      // the printer in use ("name" or "name/instance")
  std::string paper;        // Qt's page-size key of the layout's paper; empty: the printer's own
  int16_t orientation = 1;  // 1 portrait, 2 landscape
  int32_t page_count = 1;   // the document's pages, within which a range is offered
  int32_t current_page = 1;
};

struct PrintDialogAnswer {
  enum class Range { All, CurrentPage, Pages };
  enum class PageSet { All, Odd, Even };
  std::string printer;  // the queue chosen
  Range range = Range::All;
  std::string pages;                // for Range::Pages: a list such as "1-3,7"
  PageSet page_set = PageSet::All;  // of the pages chosen, by their page numbers
  // Everything else, as CUPS job options: copies and collate, sides, number-up, media, and what
  // the printer's own properties set (its driver's options by their keywords). Which pages are
  // printed is never among them: the program's layout picks them.
  JobOptions options;
};

// The seam of the dialog; tests answer it without a window. nullopt is a cancel.
class PrintDialogSeam {
 public:
  virtual ~PrintDialogSeam() = default;
  virtual std::optional<PrintDialogAnswer> Ask(const PrintDialogRequest& request) = 0;
};

// Shows the dialog, modal; nullopt when it was cancelled.
std::optional<PrintDialogAnswer> ShowPrintDialog(const PrintDialogRequest& request);

// nullptr goes back to the real dialog.
void SetPrintDialogSeam(PrintDialogSeam* seam);

}  // namespace platform
