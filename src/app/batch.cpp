#include "app/batch.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "app/app_state.h"
#include "app/settings.h"
#include "app/startup.h"
#include "app/terminal_progress.h"
#include "fileio/kernel_io.h"
#include "fileio/text_file_check.h"
#include "layout/layout_state.h"
#include "platform/app_dir.h"
#include "platform/app_error.h"
#include "platform/qt_printer_device.h"
#include "platform/signal_watch.h"
#include "print/file_printer.h"

namespace {

constexpr int kFailed = 1;
constexpr int kLinesBetweenSignalChecks = 256;

// A message on one line: the breaks the window's message boxes take become separators.
void Say(std::string text) {
  for (size_t at; (at = text.find("\r\r")) != std::string::npos;) text.replace(at, 2, ": ");
  for (char& c : text)
    if (c == '\r' || c == '\n') c = ' ';
  std::fprintf(stderr, "folvane: %s\n", text.c_str());
}

int UsageError(const std::string& text) {
  Say(text);
  std::fputs("Try 'folvane --help'.\n", stderr);
  return kUsageStatus;
}

bool SameFile(const std::string& a, const std::string& b) {
  struct stat sa {}, sb {};
  return stat(a.c_str(), &sa) == 0 && stat(b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev &&
         sa.st_ino == sb.st_ino;
}

std::string Pages(int count) { return std::to_string(count) + (count == 1 ? " page" : " pages"); }

enum class Result { Done, Failed, Ended };

// One file, one job. What went wrong is said on standard error.
Result PrintFile(const CommandLine& line, const std::string& file, platform::EndSignalWatch& end_signals,
                 TerminalProgress& progress) {
  const std::string name = platform::FromWorkingDirectory(file);
  cKernelIO reader;
  std::unique_ptr<platform::QtPrinterDevice> printer;
  try {
    const int32_t handle = OpenTextFile(reader, name);
    printer = std::make_unique<platform::QtPrinterDevice>(
        platform::PrinterChoice{line.printer, line.output.empty() ? "" : platform::FromWorkingDirectory(line.output),
                                line.copies},
        name);
    platform::SetUpForLayout(*printer, App.PaperSize, App.Orientation, App.FontName, App.FontSize,
                             App.FontBold, App.FontItalic);
    layout::SetPaperGeometry(App, printer->ScaleWidth(), printer->ScaleHeight(),
                             printer->TextHeight("A"));
    FilePrinter::PageFilter wanted;
    if (line.pages) wanted = [&line](int32_t page) { return line.pages->Contains(page); };
    FilePrinter paper(reader, handle, name, App, ProgramSettings(), *printer, wanted);
    FilePrinter::Step step = FilePrinter::Step::More;
    for (int lines = 1; step == FilePrinter::Step::More; ++lines) {
      step = paper.Next();
      if (lines % kLinesBetweenSignalChecks == 0 && end_signals.Poll()) break;
      progress.Update(file, paper.Position(), paper.Length(), paper.PagesLaidOut());
    }
    reader.Close_(-1);
    progress.Clear();
    if (end_signals.Poll()) {
      printer->AbortDoc();  // nothing of it reaches the queue or the output
      return Result::Ended;
    }
    if (step == FilePrinter::Step::Changed) {
      printer->AbortDoc();
      Say(name + ": the text file changed while it was printed; nothing was printed.");
      return Result::Failed;
    }
    if (paper.PagesDrawn() == 0) {
      printer->AbortDoc();
      Say(name + ": none of the pages " + line.pages_text + " is in its " +
          Pages(paper.PagesLaidOut()) + "; nothing was printed.");
      return Result::Failed;
    }
    printer->EndDoc();
    if (!line.quiet) {
      const std::string where =
          printer->IsPdfWriter()
              ? "written to " + printer->LastPdfFile()
              : "to queue " + printer->DeviceName() + " (job " +
                    std::to_string(printer->LastJobId()) + ")";
      std::fprintf(stderr, "%s: %s %s\n", file.c_str(), Pages(paper.PagesDrawn()).c_str(),
                   where.c_str());
    }
    return Result::Done;
  } catch (const AppError& e) {
    progress.Clear();
    if (printer) printer->AbortDoc();
    // The reader's and the device's messages name the file or the printer already.
    const bool named = e.Description.starts_with(name);
    Say(named ? e.Description : name + ": " + e.Description);
    return Result::Failed;
  }
}

}  // namespace

int RunBatch(const CommandLine& line, platform::EndSignalWatch& end_signals) {
  App.AppDir = platform::ProgramDirectory();
  std::string settings;
  if (!line.settings.empty()) {
    settings = platform::FromWorkingDirectory(line.settings);
    const int fd = open(settings.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    struct stat st {};
    const bool readable = fd >= 0 && fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    const int error = fd < 0 ? errno : EISDIR;
    if (fd >= 0) close(fd);
    if (!readable)
      return UsageError("Invalid value for --settings: " + settings + ": " + std::strerror(error) +
                        ".");
  }
  // Without --settings, the file the window uses, wherever it lives.
  UseSettingsReadOnly(settings.empty() ? FindSettingsFile(App.AppDir) : settings);
  if (line.mode == CommandLine::Mode::Export &&
      SameFile(platform::FromWorkingDirectory(line.output), platform::FromWorkingDirectory(line.files.front())))
    return UsageError("The PDF file " + platform::FromWorkingDirectory(line.output) + " is the text file itself.");

  ReadLayoutSettings();
  layout::ReadPageSwitches(App, ProgramSettings());
  if (line.paper) App.PaperSize = *line.paper;
  if (!App.PaperSize.empty() && !platform::PageSizeByName(App.PaperSize))
    Say("No paper is called " + App.PaperSize + "; the printer's own is used.");

  TerminalProgress progress(line.quiet);
  int status = 0;
  for (const std::string& file : line.files) {
    const Result result = PrintFile(line, file, end_signals, progress);
    if (result == Result::Ended) break;
    if (result == Result::Failed) status = kFailed;
  }
  return status;
}
