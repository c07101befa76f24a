#include "print/print_job.h"

#include <memory>
#include <string>

#include "fileio/file_access.h"
#include "fileio/text_file_check.h"
#include "platform/app_error.h"
#include "platform/event_loop.h"
#include "platform/message_box.h"
#include "platform/print_system.h"
#include "platform/printer_device.h"
#include "platform/shell_quote.h"
#include "print/file_printer.h"
#include "print/progress_dialog.h"

namespace {

constexpr const char* kTitle = "Print";
constexpr double kGraceSeconds = 2;
constexpr double kLastChanceSeconds = 5;
constexpr const char* kChangedMessage =
    "Warning! The text file changed while it was printed; nothing was printed.";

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

// What the print system says of the printer, before anything is begun: false when nothing is to
// be printed.
bool PrinterTakesJobs(platform::PrinterDevice& printer) {
  const std::optional<platform::PrinterInfo> queue = printer.QueueInfo();
  if (!queue) return true;  // no queue, or no answer: the job says what went wrong
  if (!queue->accepting) {
    platform::ShowMessage(
        "The printer " + printer.DeviceName() + " does not accept jobs; nothing was printed.",
        platform::MessageIcon::Exclamation, kTitle);
    return false;
  }
  if (queue->state == platform::PrinterInfo::State::Stopped)
    platform::ShowMessage("The printer " + printer.DeviceName() +
                              " is stopped; the job will wait until it is started.",
                          platform::MessageIcon::Exclamation, kTitle);
  return true;
}

std::string Pages(int32_t count) {
  return std::to_string(count) + (count == 1 ? " page" : " pages");
}

}  // namespace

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
  std::shared_ptr<FileAccess> reader;  // the job's own, whatever happens to the shared slot
  PrintState& print = job.print;
  if (!PrinterTakesJobs(job.printer)) return;
  try {
    ProgressDialog::ShowStamp(print, job.printer, job.files.TextFileName);
    // The file prints as it is when Print is pressed: opened now, printed up to the length it
    // has now, so a log that grows meanwhile prints as it stood.
    reader = std::make_shared<FileAccess>();
    job.files.FileIO = reader;
    const std::string name = job.files.TextFileFullName();
    const int32_t handle = OpenTextFile(*reader, name);
    job.files.TextFileHandle = handle;
    platform::DoEvents();
    if (WaitForCancel(print, kGraceSeconds)) {
      print.PrintCancelled = false;
      if (job.files.FileIO == reader) job.files.FileIO.reset();
      ProgressDialog::CloseStamp();
      return;  // nothing has been printed
    }

    FilePrinter paper(*reader, handle, name, job.layout, job.settings, job.printer, job.pages);
    FilePrinter::Step step = FilePrinter::Step::More;
    while (!print.PrintCancelled && step == FilePrinter::Step::More) {
      step = paper.Next();
      platform::DoEvents();
    }
    const bool changed = step == FilePrinter::Step::Changed;
    reader->Close(-1);
    if (changed) {
      // Pages of another text than the one asked for must not reach the printer.
      AbortPrintJob(job);
      platform::ShowMessage(kChangedMessage, platform::MessageIcon::Exclamation, kTitle);
    } else if (step == FilePrinter::Step::Done && job.pages && paper.PagesDrawn() == 0) {
      AbortPrintJob(job);
      platform::ShowMessage("None of the pages " + job.pages_text + " is in the document's " +
                                Pages(paper.PagesLaidOut()) + "; nothing was printed.",
                            platform::MessageIcon::Exclamation, kTitle);
    } else if (WaitForCancel(print, kLastChanceSeconds)) {
      AbortPrintJob(job);
    } else {
      job.printer.EndDoc();
      if (const std::string pdf = job.printer.LastPdfFile(); !pdf.empty()) {
        std::string cause = platform::NoPrinterCause();
        if (cause.empty()) cause = "the print system has no printer";
        platform::ShowMessage("There is no printer: " + cause +
                                  ".\r\rThe document was written to the PDF file " +
                                  platform::QuotedName(pdf) + ".",
                              platform::MessageIcon::Information, kTitle);
      }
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
    platform::ShowMessage(text, platform::MessageIcon::Exclamation, kTitle);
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
  ProgressDialog::CloseStamp();
}

void OnPrintClicked(PrintJobContext& job) {
  if (job.observer) job.observer->PrintJobStarted();
  PrintDocument(job);
  if (job.observer) job.observer->PrintJobEnded();
}
