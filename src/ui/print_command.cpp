#include "ui/print_command.h"

#include <algorithm>
#include <exception>
#include <optional>
#include <string>

#include "layout/page_ranges.h"
#include "platform/message_box.h"
#include "platform/print_dialog.h"
#include "platform/print_system.h"
#include "platform/printer_device.h"
#include "platform/settings_access.h"
#include "platform/translations.h"
#include "view/main_window.h"
#include "view/printer_settings.h"
#include "view/view_state.h"

namespace {

std::string Title() {
  return platform::Tr("print job", "Print");
}

// The pages shown are the printer's pages: a new printer lays them out again. False when the
// printer configuration failed (it said why) or the window is closing.
bool LayOutAgain(PrintDialogCommand& command) {
  if (!ApplyPrinterSettings(command.job.printer, command.job.layout, command.window)) return false;
  command.window.BuildPages();
  return !command.view.Closing;
}

// The pages chosen as a filter of page numbers, and as the user would write them; false after a
// message when the list is none.
bool ChosenPages(const platform::PrintDialogAnswer& answer, int32_t current_page,
                 FilePrinter::PageFilter& filter, std::string& text) {
  using Answer = platform::PrintDialogAnswer;
  switch (answer.range) {
    case Answer::Range::All:
      break;
    case Answer::Range::CurrentPage:
      filter = [current_page](int32_t page) { return page == current_page; };
      text = std::to_string(current_page);
      break;
    case Answer::Range::Pages: {
      const std::optional<layout::PageRanges> ranges = layout::PageRanges::Parse(answer.pages);
      if (!ranges) {
        platform::ShowMessage(
            platform::Fill(platform::Tr("print job",
                                        "The pages %1 are no list of pages such as 1-3,7; nothing "
                                        "was printed."),
                           {answer.pages}),
            platform::MessageIcon::Exclamation, Title());
        return false;
      }
      filter = [ranges = *ranges](int32_t page) { return ranges.Contains(page); };
      text = answer.pages;
      break;
    }
  }
  if (answer.page_set != Answer::PageSet::All) {
    const int32_t parity = answer.page_set == Answer::PageSet::Odd ? 1 : 0;
    filter = [inner = std::move(filter), parity](int32_t page) {
      return page % 2 == parity && (!inner || inner(page));
    };
    const std::string only = parity == 1 ? platform::Tr("print job", "odd pages only")
                                         : platform::Tr("print job", "even pages only");
    text = text.empty() ? only : platform::Fill(platform::Tr("print job", "%1, %2"), {text, only});
  }
  return true;
}

}  // namespace

void OnPrintDialogClicked(PrintDialogCommand& command) {
  PrintJobContext& job = command.job;
  platform::PrinterDevice& printer = job.printer;
  if (printer.PrintsToFile()) {
    // The print system may have come since the printer was chosen.
    command.printers.SetQueue(command.printers.Queue());
    if (printer.PrintsToFile()) {
      std::string cause = platform::NoPrinterCause();
      if (cause.empty()) cause = platform::Tr("print job", "the print system has no printer");
      platform::ShowMessage(
          platform::Fill(platform::Tr("print job", "There is no printer: %1."), {cause}),
          platform::MessageIcon::Exclamation, Title());
      return;
    }
    if (!LayOutAgain(command)) return;
  }

  platform::PrintDialogRequest request;
  request.owner = &command.window;
  request.printer = printer.DeviceName();
  request.paper = printer.PaperSize();
  request.orientation = job.layout.Orientation;
  request.page_count = std::max(1, command.window.PageCount());
  request.current_page = std::max(1, command.view.CurrentPage);
  std::optional<platform::PrintDialogAnswer> answer;
  try {
    answer = platform::ShowPrintDialog(request);
  } catch (const std::exception&) {
    // A dialog that cannot be shown counts as cancelled: nothing is printed.
  }
  // The window may have been closed meanwhile (an end signal).
  if (!answer || command.view.Closing) return;

  if (!answer->printer.empty() && answer->printer != printer.DeviceName()) {
    const std::string before = command.printers.Queue();
    command.printers.SetQueue(answer->printer);
    if (!LayOutAgain(command)) {
      // A printer the layout cannot be put on (it said why) is not kept: the pages go back to
      // the one they were on, and nothing is printed.
      if (command.view.Closing) return;
      command.printers.SetQueue(before);
      LayOutAgain(command);
      return;
    }
    job.settings.Write("Setup", "Printer", answer->printer);
  }

  PrintJobContext chosen = job;
  if (!ChosenPages(*answer, std::max(1, command.view.CurrentPage), chosen.pages, chosen.pages_text))
    return;
  chosen.options = answer->options;  // for this job alone
  OnPrintClicked(chosen);
}
