#include "app/batch.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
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
#include "platform/font_size.h"
#include "platform/qt_printer_device.h"
#include "platform/shell_quote.h"
#include "platform/signal_watch.h"
#include "platform/system_error.h"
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

// Names are opened as the user gave them, a relative one from the working directory however deep
// it lies; only messages name them in full, quoted when they hold a control character.
std::string Shown(const std::string& name) {
  return platform::QuotedName(platform::FromWorkingDirectory(name));
}

// The reader's messages begin with the name it opened; the message names the file in full.
std::string NamedInFull(const std::string& description, const std::string& opened,
                        const std::string& shown) {
  if (description.starts_with(opened) && description.size() > opened.size() &&
      (description[opened.size()] == ':' || description[opened.size()] == '\r'))
    return shown + description.substr(opened.size());
  return shown + ": " + description;
}

bool SameFile(const std::string& a, const std::string& b) {
  struct stat sa {};
  struct stat sb {};
  return stat(a.c_str(), &sa) == 0 && stat(b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev &&
         sa.st_ino == sb.st_ino;
}

// Why --settings cannot be read, "" when it names a regular file we may read. The kind is looked
// at through a descriptor that reads nothing, so that a device or a FIFO is never opened.
std::string SettingsFileFault(const std::string& name) {
  const int path = open(name.c_str(), O_PATH | O_CLOEXEC);
  if (path < 0) return platform::ErrnoText(errno);
  struct stat st {};
  const int error = fstat(path, &st) == 0 ? 0 : errno;
  close(path);
  if (error != 0) return platform::ErrnoText(error);
  if (S_ISDIR(st.st_mode)) return platform::ErrnoText(EISDIR);
  if (!S_ISREG(st.st_mode)) {
    const char* kind = S_ISFIFO(st.st_mode)                         ? "a pipe"
                       : S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode) ? "a device"
                       : S_ISSOCK(st.st_mode)                       ? "a socket"
                                                                    : "something";
    return std::string(kind) + ", not a regular file";
  }
  const int fd = open(name.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) return platform::ErrnoText(errno);
  close(fd);
  return "";
}

std::string Pages(int count) {
  return std::to_string(count) + (count == 1 ? " page" : " pages");
}

// A value of the settings file that the printer cannot lay pages out with. It is the same for
// every file of the run, so it is said once, naming the setting, and ends the run.
struct SettingRefused {
  const char* section;
  const char* key;
  std::string cause;
};

// Puts the layout on the printer and derives the page geometry from it; what the printer refuses
// is blamed on the setting that asked for it.
void SetUpPaper(platform::QtPrinterDevice& printer) {
  try {
    platform::SetUpForLayout(printer, App.PaperSize, App.Orientation, App.FontName, App.FontSize,
                             App.FontBold, App.FontItalic);
  } catch (const platform::LayoutSettingRefused& e) {
    if (e.setting == platform::LayoutSetting::Orientation)
      throw SettingRefused{"Setup", "Orientation",
                           "the printer takes 1 (portrait) or 2 (landscape)"};
    if (e.setting == platform::LayoutSetting::FontSize)
      throw SettingRefused{"Font", "Size",
                           "the printer cannot use this font size (at most " +
                               std::to_string(static_cast<int>(platform::kMaxFontPoints)) +
                               " points)"};
    throw;
  }
  try {
    layout::SetPaperGeometry(App, printer.ScaleWidth(), printer.ScaleHeight(),
                             printer.TextHeight("A"));
  } catch (const AppError& e) {
    if (e.Number != kErrOverflow) throw;
    // The lines a page holds overflow only when the margins are far beyond the paper: the larger
    // one is to blame, the bottom one only where its own key gives it.
    throw SettingRefused{"Margins", App.MarginBottom > App.MarginTopBottom ? "Bottom" : "TopBottom",
                         "the margins are larger than the paper"};
  }
}

enum class Result { Done, Failed, Ended, BadSetting };

// One file, one job. What went wrong is said on standard error.
Result PrintFile(const CommandLine& line, const std::string& file, const std::string& settings_file,
                 platform::EndSignalWatch& end_signals, TerminalProgress& progress) {
  const std::string shown = Shown(file);
  cKernelIO reader;
  std::unique_ptr<platform::QtPrinterDevice> printer;
  try {
    // The printer first: a setting it refuses is no fault of the file's.
    printer = std::make_unique<platform::QtPrinterDevice>(
        platform::PrinterChoice{line.printer, line.output, line.copies}, file);
    SetUpPaper(*printer);
    const int32_t handle = OpenTextFile(reader, file);
    FilePrinter::PageFilter wanted;
    if (line.pages) wanted = [&line](int32_t page) { return line.pages->Contains(page); };
    FilePrinter paper(reader, handle, file, App, ProgramSettings(), *printer, wanted);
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
      Say(shown + ": the text file changed while it was printed; nothing was printed.");
      return Result::Failed;
    }
    if (paper.PagesDrawn() == 0) {
      printer->AbortDoc();
      Say(shown + ": none of the pages " + line.pages_text + " is in its " +
          Pages(paper.PagesLaidOut()) + "; nothing was printed.");
      return Result::Failed;
    }
    printer->EndDoc();
    if (!line.quiet) {
      const std::string where = printer->IsPdfWriter()
                                    ? "written to " + platform::QuotedName(printer->LastPdfFile())
                                    : "to queue " + printer->DeviceName() + " (job " +
                                          std::to_string(printer->LastJobId()) + ")";
      std::fprintf(stderr, "%s: %s %s\n", platform::QuotedName(file).c_str(),
                   Pages(paper.PagesDrawn()).c_str(), where.c_str());
    }
    return Result::Done;
  } catch (const SettingRefused& refused) {
    progress.Clear();
    Say(Shown(settings_file) + ": [" + refused.section + "] " + refused.key + "=" +
        platform::QuotedName(ReadSetting(refused.section, refused.key, "")) + ": " + refused.cause +
        ".");
    return Result::BadSetting;
  } catch (const AppError& e) {
    progress.Clear();
    if (printer) printer->AbortDoc();
    // The reader's and the device's messages name the file or the printer already.
    Say(NamedInFull(e.Description, file, shown));
    return Result::Failed;
  }
}

}  // namespace

int RunBatch(const CommandLine& line, platform::EndSignalWatch& end_signals) {
  App.AppDir = platform::ProgramDirectory();
  if (!line.settings.empty()) {
    const std::string fault = SettingsFileFault(line.settings);
    if (!fault.empty())
      return UsageError("Invalid value for --settings: " + Shown(line.settings) + ": " + fault +
                        ".");
  }
  // Without --settings, the file the window uses, wherever it lives.
  const std::string settings = line.settings.empty() ? FindSettingsFile(App.AppDir) : line.settings;
  UseSettingsReadOnly(settings);
  if (line.mode == CommandLine::Mode::Export && SameFile(line.output, line.files.front()))
    return UsageError("The PDF file " + Shown(line.output) + " is the text file itself.");

  ReadLayoutSettings();
  layout::ReadPageSwitches(App, ProgramSettings());
  if (line.paper) App.PaperSize = *line.paper;
  if (!App.PaperSize.empty() && !platform::PageSizeByName(App.PaperSize))
    Say("No paper is called " + platform::QuotedName(App.PaperSize) +
        "; the printer's own is used.");

  TerminalProgress progress(line.quiet);
  int status = 0;
  for (const std::string& file : line.files) {
    const Result result = PrintFile(line, file, settings, end_signals, progress);
    if (result == Result::Ended) break;
    if (result == Result::BadSetting) return kFailed;  // every other file would fail alike
    if (result == Result::Failed) status = kFailed;
  }
  return status;
}
