#include "print/print_job.h"

#include <memory>
#include <string>

#include "fileio/kernel_io.h"
#include "fileio/text_file_check.h"
#include "layout/page_rules.h"
#include "layout/paper_measure.h"
#include "platform/app_error.h"
#include "platform/event_loop.h"
#include "platform/message_box.h"
#include "platform/printer_device.h"
#include "print/page_printer.h"
#include "print/progress_dialog.h"

namespace {

constexpr double kGraceSeconds = 2;
constexpr double kLastChanceSeconds = 5;

void RestorePrinterFont(PrintJobContext& job) {
  try {
    job.printer.SetFontName(job.layout.FontName);
    job.printer.SetFontSize(job.layout.FontSize);
    job.printer.SetFontBold(job.layout.FontBold);
    job.printer.SetFontItalic(job.layout.FontItalic);
  } catch (const std::exception&) {
  }
}

// Waits in the event loop until `seconds` have passed or a cancel arrives; true when it arrived.
bool WaitForCancel(PrintState& print, double seconds) {
  const double start = platform::ElapsedSeconds();
  while (!print.PrintCancelled) {
    const double left = seconds - (platform::ElapsedSeconds() - start);
    if (left <= 0) break;
    platform::WaitForEvents(left);
  }
  return print.PrintCancelled;
}

}  // namespace

void PrintPageHeader(PrintJobContext& job, layout::PageCursor& page, int32_t page_number,
                     int32_t& lines) {
  layout::LayOutPageHeader(page, layout::CurrentHeader(job.layout, job.settings, page_number),
                           page_number, lines);
}

void AbortPrintJob(PrintJobContext& job) {
  job.print.PrintCancelled = false;
  try {
    job.printer.AbortDoc();
  } catch (const std::exception&) {
  }
  try {
    job.printer.EndDoc();
  } catch (const std::exception&) {
  }
  RestorePrinterFont(job);
}

void PrintDocument(PrintJobContext& job) {
  std::shared_ptr<cKernelIO> reader;  // the job's own, whatever happens to the shared slot
  PrintState& print = job.print;
  try {
    Stamp::ShowStamp(print, job.printer, job.files.TextFileName);
    platform::DoEvents();
    if (WaitForCancel(print, kGraceSeconds)) {
      print.PrintCancelled = false;
      Stamp::CloseStamp();
      return;  // nothing has been printed
    }

    const std::string name = job.files.TextFileFullName();
    RefuseUnreadableKinds(name);
    reader = std::make_shared<cKernelIO>();
    job.files.FileIO = reader;
    // Read sharing: a pagination started during the job reads the same file.
    const int32_t handle = reader->Open_(name, 1, 1, 2);
    job.files.TextFileHandle = handle;

    PagePrinter paper(job.printer, job.layout.BodyFont());
    layout::PaperMeasure breaks;  // where lines wrap is decided as for the page view
    layout::PageLayout laid(layout::PaperPage(job.layout, job.printer.ScaleWidth()), paper,
                            [&job](layout::PageCursor& page, int32_t number, int32_t& lines) {
                              PrintPageHeader(job, page, number, lines);
                            },
                            &breaks);
    std::string line;
    bool at_end = false;  // the reader's own end report; a text line "$EOF" is printed
    while (!reader->EOF_(handle) && !print.PrintCancelled && !at_end) {
      int32_t bytes = 0;
      reader->Line_Input(handle, line, bytes, true, &at_end, layout::kMaxLineBytes);
      laid.AddLine(line, at_end, !reader->EOF_(handle));
      while (std::optional<layout::Page> page = laid.TakeFinishedPage()) paper.PrintPage(*page);
      platform::DoEvents();
    }
    if (!print.PrintCancelled) {
      laid.Finish();
      while (std::optional<layout::Page> page = laid.TakeFinishedPage()) paper.PrintPage(*page);
    }

    reader->Close_(-1);
    if (WaitForCancel(print, kLastChanceSeconds)) {
      AbortPrintJob(job);
    } else {
      job.printer.EndDoc();
    }
  } catch (const std::exception& e) {
    const auto* app_error = dynamic_cast<const AppError*>(&e);
    std::string text;
    if (app_error && app_error->Number == kErrPrinter) {
      text = "Printer not installed or not plugged in.";
    } else if (app_error) {
      text = "Warning! " + app_error->Description + " (" + std::to_string(app_error->Number) + ")";
    } else {
      text = std::string("Warning! ") + e.what() + " (0)";
    }
    platform::ShowMessage(text, platform::MessageIcon::Exclamation, "Print");
    // Pages already produced must not stay in the device's open document, where the next job
    // would go on from them.
    try {
      job.printer.AbortDoc();
    } catch (const std::exception&) {
    }
    RestorePrinterFont(job);
  }
  if (job.files.FileIO == reader) job.files.FileIO.reset();
  reader.reset();
  Stamp::CloseStamp();
}

void cmdPrint_Click(PrintJobContext& job) {
  if (job.observer) job.observer->PrintJobStarted();
  PrintDocument(job);
  if (job.observer) job.observer->PrintJobEnded();
}
