#include "print/print_job.h"

#include <QPushButton>
#include <memory>
#include <string>

#include "app/app_state.h"
#include "app/setting_values.h"
#include "app/settings.h"
#include "fileio/kernel_io.h"
#include "platform/app_error.h"
#include "platform/event_loop.h"
#include "platform/message_box.h"
#include "platform/printer_device.h"
#include "print/progress_dialog.h"
#include "view/main_window.h"
#include "view/page_geometry.h"
#include "view/text_file_check.h"

namespace {

bool job_running = false;

constexpr double kGraceSeconds = 2;
constexpr double kLastChanceSeconds = 5;

void RestorePrinterFont(platform::PrinterDevice& printer) {
  try {
    printer.SetFontName(App.FontName);
    printer.SetFontSize(App.FontSize);
    printer.SetFontBold(App.FontBold);
    printer.SetFontItalic(App.FontItalic);
  } catch (const std::exception&) {
  }
}

// Yields until `seconds` have passed or a cancel arrives; true when it arrived.
bool WaitForCancel(double seconds) {
  const double start = platform::ElapsedSeconds();
  while (!App.PrintCancelled && platform::ElapsedSeconds() - start < seconds) platform::DoEvents();
  return App.PrintCancelled;
}

// Clears job_running on every way out of the job.
struct RunningJob {
  RunningJob() { job_running = true; }
  ~RunningJob() { job_running = false; }
};

}  // namespace

bool PrintJobRunning() {
  return job_running;
}

void PrintPageHeader(float left, int32_t page, int32_t& lines) {
  platform::PrinterDevice& printer = platform::Printer();
  const std::string number = "- " + std::to_string(page) + " -";
  auto number_x = [&] {
    return printer.ScaleWidth() - printer.TextWidth(number) - printer.TextWidth("XXX");
  };
  try {
    if (!App.HeaderText.empty()) {
      printer.SetFontName("Times New Roman");
      printer.SetFontItalic(false);
      if (page == 1) {
        printer.SetFontSize(ParseNumber(ReadSetting("Setup", "HeaderSize", "11")));
        printer.SetFontBold(true);
        printer.SetCurrentX(left);
        printer.Print(App.HeaderText, false);
        if (!App.ShowPageNumbers) {
          printer.Print("", true);
          printer.Print("", true);
          lines = 3;
        }
      } else {
        printer.SetFontSize(6);
        printer.SetFontBold(false);
        printer.SetCurrentX(left);
        printer.Print(App.HeaderText, false);
        if (App.ShowPageNumbers) {
          printer.SetFontSize(App.FontSize);
          printer.SetFontBold(true);
          printer.SetCurrentX(number_x());
          printer.Print(number, false);
        }
        printer.Print("", true);
        printer.Print("", true);
        lines = 3;
      }
    }
    if (App.ShowPageNumbers && (page == 1 || App.HeaderText.empty())) {
      printer.SetFontName("Times New Roman");
      printer.SetFontSize(App.FontSize);
      printer.SetFontBold(true);
      printer.SetFontItalic(false);
      printer.SetCurrentX(number_x());
      printer.Print(number, false);
      printer.Print("", true);
      printer.Print("", true);
      lines = 3;
    }
  } catch (const std::exception&) {
    // A header the printer refuses (a size, say) is left as far as it got.
  }
  RestorePrinterFont(printer);
}

void AbortPrintJob() {
  App.PrintCancelled = false;
  platform::PrinterDevice& printer = platform::Printer();
  try {
    printer.AbortDoc();
  } catch (const std::exception&) {
  }
  try {
    printer.EndDoc();
  } catch (const std::exception&) {
  }
  RestorePrinterFont(printer);
}

void PrintDocument() {
  RunningJob running;
  std::shared_ptr<cKernelIO> reader;  // the job's own, whatever happens to App.FileIO
  platform::PrinterDevice& printer = platform::Printer();
  try {
    Stamp::ShowStamp();
    platform::DoEvents();
    if (WaitForCancel(kGraceSeconds)) {
      App.PrintCancelled = false;
      Stamp::CloseStamp();
      return;  // nothing has been printed
    }

    const std::string name = App.TextFilePath + App.TextFileName;
    RefuseUnreadableKinds(name);
    reader = std::make_shared<cKernelIO>();
    App.FileIO = reader;
    // Read sharing: a pagination started during the job reads the same file.
    const int32_t handle = reader->Open_(name, 1, 1, 2);
    App.TextFileHandle = handle;

    const float left = App.MarginLeftRight * kPointsPerCm;
    const float top = App.MarginTopBottom * kPointsPerCm;
    printer.SetCurrentY(top);
    int32_t page = 0;
    int32_t lines = 0;
    bool new_page_pending = true;
    bool break_pending = false;
    float body_top = 0;  // page 1's, after its header; every later page's body starts there
    std::string line;
    bool at_end = false;  // the reader's own end report; a text line "$EOF" is printed

    while (!reader->EOF_(handle) && !App.PrintCancelled && !at_end) {
      int32_t bytes = 0;
      reader->Line_Input(handle, line, bytes, true, &at_end, kMaxLineBytes);
      if (break_pending) {
        if (at_end && reader->EOF_(handle)) break;  // no page for the end marker
        printer.NewPage();
        break_pending = false;
      }
      if (new_page_pending) {
        ++page;
        printer.SetCurrentY(top);
        PrintPageHeader(left, page, lines);
        if (page == 1) {
          body_top = static_cast<float>(printer.CurrentY());
        } else {
          printer.SetCurrentY(body_top);
        }
        new_page_pending = false;
      }
      if (!at_end) {
        printer.SetCurrentX(left);
        printer.Print(line, true);
        ++lines;
      }
      if (PageIsFull(lines, App.LinesPerPage) && !reader->EOF_(handle)) {
        lines = 0;
        break_pending = true;
        new_page_pending = true;
      }
      platform::DoEvents();
    }

    reader->Close_(-1);
    if (WaitForCancel(kLastChanceSeconds)) {
      AbortPrintJob();
    } else {
      printer.EndDoc();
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
      printer.AbortDoc();
    } catch (const std::exception&) {
    }
    RestorePrinterFont(printer);
  }
  if (App.FileIO == reader) App.FileIO.reset();
  reader.reset();
  Stamp::CloseStamp();
}

void cmdPrint_Click() {
  Form1& form = Form1::Get();
  form.cmdPrint->setEnabled(false);
  form.cmdSetup->setEnabled(false);
  form.cmdFont->setEnabled(false);
  PrintDocument();
  form.cmdPrint->setEnabled(true);
  form.cmdSetup->setEnabled(true);
  form.cmdFont->setEnabled(true);
}
