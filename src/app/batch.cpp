#include "app/batch.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/run_layout.h"
#include "app/settings.h"
#include "app/standard_input.h"
#include "app/startup.h"
#include "app/terminal_progress.h"
#include "fileio/file_access.h"
#include "fileio/text_file_check.h"
#include "layout/layout_state.h"
#include "platform/app_dir.h"
#include "platform/app_error.h"
#include "platform/font_size.h"
#include "platform/number_format.h"
#include "platform/print_system.h"
#include "platform/qt_printer_device.h"
#include "platform/setting_values.h"
#include "platform/shell_quote.h"
#include "platform/signal_watch.h"
#include "platform/system_error.h"
#include "platform/translations.h"
#include "platform/units.h"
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
  std::fprintf(stderr, "%s\n", platform::Tr("command line", "Try 'folvane --help'.").c_str());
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
  return platform::Fill(
      count == 1 ? platform::Tr("batch", "%1 page") : platform::Tr("batch", "%1 pages"),
      {std::to_string(count)});
}

// What every text of the run is laid out with: the settings file's layout under the command
// line's, the settings file it came from, and the printer in use ([Setup] Printer), which a
// device without a queue of its own prints on.
struct RunState {
  layout::LayoutState layout;
  ProgramSettingsFile settings;
  std::string printer_in_use;
};

// A value of the settings file that the printer cannot lay pages out with. It is the same for
// every file of the run, so it is said once, naming the setting, and ends the run.
struct SettingRefused {
  const char* section;
  const char* key;
  std::string cause;
};

// A value of the command line's layout that the printer cannot lay pages out with: a usage
// error, said once, naming the option and its value.
struct OptionRefused {
  std::string option;
  std::string value;
  std::string cause;
};

// Puts the layout on the printer and derives the page geometry from it; what the printer refuses
// is blamed on the option or the setting that asked for it.
void SetUpPaper(layout::LayoutState& layout, platform::QtPrinterDevice& printer,
                const RunLayout& run) {
  try {
    platform::SetUpForLayout(printer, layout.PaperSize, layout.Orientation, layout.FontName,
                             layout.FontSize, layout.FontBold, layout.FontItalic);
  } catch (const platform::LayoutSettingRefused& e) {
    if (e.setting == platform::LayoutSetting::Orientation)
      throw SettingRefused{
          "Setup", "Orientation",
          platform::Tr("batch", "the printer takes 1 (portrait) or 2 (landscape)")};
    if (e.setting == platform::LayoutSetting::FontSize) {
      const std::string cause = platform::Fill(
          platform::Tr("batch", "the printer cannot use this font size (at most %1 points)"),
          {std::to_string(static_cast<int>(platform::kMaxFontPoints))});
      if (run.font_size) throw OptionRefused{"font-size", run.font_size_text, cause};
      throw SettingRefused{"Font", "Size", cause};
    }
    throw;
  }
  // Margins of the command line that leave no room for a line: said as such; the settings
  // file's are laid out as the window lays them out.
  const auto no_room = [&printer, &run] {
    const auto cm = [](double points) {
      return platform::FormatReal(static_cast<float>(std::round(points / kPointsPerCm * 10) / 10));
    };
    if (run.margins)
      return OptionRefused{"margins", run.margins_text,
                           platform::Fill(platform::Tr("batch",
                                                       "they leave no room on the paper, whose "
                                                       "printable area is %1 by %2 cm"),
                                          {cm(printer.ScaleWidth()), cm(printer.ScaleHeight())})};
    return OptionRefused{"font-size", run.font_size_text,
                         platform::Tr("batch", "not one line of it fits on the page")};
  };
  try {
    layout::SetPaperGeometry(layout, printer.ScaleWidth(), printer.ScaleHeight(),
                             printer.TextHeight("A"));
  } catch (const AppError& e) {
    if (e.Number != kErrOverflow) throw;
    if (run.margins) throw no_room();
    // The lines a page holds overflow only when the margins are far beyond the paper: the larger
    // one is to blame, the bottom one only where its own key gives it.
    throw SettingRefused{"Margins",
                         layout.MarginBottom > layout.MarginTopBottom ? "Bottom" : "TopBottom",
                         platform::Tr("batch", "the margins are larger than the paper")};
  }
  const double across_cm = printer.ScaleWidth() / kPointsPerCm;
  if ((run.margins || run.font_size) &&
      (layout.LinesPerPage < 1 ||
       (run.margins && run.margins->left + run.margins->right >= across_cm)))
    throw no_room();
}

enum class Result { Done, Failed, Ended, BadSetting, BadOption };

// A text closed with one full stop, also when it has its own, as CUPS's texts do.
std::string EndingIn(const std::string& text) {
  return text.ends_with('.') ? text : text + ".";
}

// The line "report.txt: waiting for the printer (job 17, printing)" on a terminal, redrawn as
// the job's state changes, gone when the wait ends.
class WaitingLine {
 public:
  explicit WaitingLine(bool quiet) : enabled_(!quiet && isatty(STDERR_FILENO)) {}
  ~WaitingLine() { Clear(); }
  WaitingLine(const WaitingLine&) = delete;
  WaitingLine& operator=(const WaitingLine&) = delete;
  void Show(const std::string& file, int job, const std::string& state) {
    if (!enabled_) return;
    std::fprintf(stderr, "\r%s: waiting for the printer (job %d, %s)\033[K",
                 platform::QuotedName(file).c_str(), job, state.c_str());
    std::fflush(stderr);
    shown_ = true;
  }
  void Clear() {
    if (!shown_) return;
    std::fputs("\r\033[K", stderr);
    std::fflush(stderr);
    shown_ = false;
  }

 private:
  bool enabled_;
  bool shown_ = false;
};

constexpr int kJobPollsPerSecond = 4;
constexpr int kSignalChecksPerPoll = 5;

// --wait: the job is asked after until the print system has done with it. Completed is done;
// aborted, cancelled or stopped fail with the state and the reason the print system gives. A
// signal ends the wait (the job, sent whole, stays with the print system).
Result FollowJob(const CommandLine& line, const std::string& file, const std::string& queue,
                 int job, platform::EndSignalWatch& end_signals) {
  const std::string shown = Shown(file);
  const std::string named = platform::Fill(platform::Tr("batch", "job %1 on the printer %2"),
                                           {std::to_string(job), queue});
  WaitingLine waiting(line.quiet);
  for (;;) {
    std::string cause;
    const std::optional<platform::JobStatus> status = platform::GetJobStatus(job, cause);
    if (!status) {
      waiting.Clear();
      Say(platform::Fill(platform::Tr("batch", "%1: what became of %2 cannot be told: %3"),
                         {shown, named, EndingIn(cause)}));
      return Result::Failed;
    }
    if (status->Ended()) {
      waiting.Clear();
      const std::string state = platform::JobStateWord(status->state);
      if (status->state == platform::JobStatus::State::Completed) {
        // The state is CUPS's own word, as --list-printers shows it.
        if (!line.quiet)
          std::fprintf(stderr, "%s\n",
                       platform::Fill(platform::Tr("batch", "%1: job %2 %3"),
                                      {platform::QuotedName(file), std::to_string(job), state})
                           .c_str());
        return Result::Done;
      }
      std::string why =
          status->reasons.empty() ? platform::Tr("batch", "no reason given") : status->reasons;
      if (!status->message.empty())
        why = platform::Fill(platform::Tr("batch", "%1 (%2)"), {status->message, why});
      Say(platform::Fill(platform::Tr("batch", "%1: %2 was %3: %4"),
                         {shown, named, state, EndingIn(why)}));
      return Result::Failed;
    }
    waiting.Show(file, job, platform::JobStateWord(status->state));
    for (int i = 0; i < kSignalChecksPerPoll; ++i) {
      if (end_signals.Poll()) return Result::Ended;
      usleep(1000000 / (kJobPollsPerSecond * kSignalChecksPerPoll));
    }
  }
}

// Before the first file is read: a print system that does not answer, or has no printer at all,
// ends the run with its cause, and so does a queue that takes no jobs; a stopped one is said so.
// A printer in use that the print system does not have gives its default, with a word. The
// status to end with, or nullopt to print.
std::optional<int> CheckPrinter(const CommandLine& line, const std::string& kept,
                                const std::string& settings_file) {
  // One list of the queues for every question here.
  const std::vector<platform::PrinterInfo> printers =
      platform::ListPrinters().value_or(std::vector<platform::PrinterInfo>{});
  if (printers.empty()) {
    if (const std::string cause = platform::NoPrinterCause(); !cause.empty()) {
      Say(platform::Fill(platform::Tr("batch", "no printer: %1"), {cause}));
      return kFailed;
    }
  }
  std::optional<platform::PrinterInfo> target;
  if (!line.printer.empty()) {
    target = platform::FindPrinter(printers, line.printer);
  } else {
    target = platform::FindPrinter(printers, kept);
    if (!target && !kept.empty()) {
      target = platform::FindPrinter(printers, "");
      if (target)
        Say(platform::Fill(platform::Tr("batch",
                                        "the printer %1 of %2 ([Setup] Printer) is not there; "
                                        "printing on %3."),
                           {kept, Shown(settings_file), target->name}));
    }
  }
  if (!target) return std::nullopt;  // each file says what is missing, with CUPS's own words
  if (!target->accepting) {
    Say(platform::Fill(
        platform::Tr("batch", "the printer %1 does not accept jobs; nothing was printed."),
        {target->name}));
    return kFailed;
  }
  if (target->state == platform::PrinterInfo::State::Stopped)
    Say(platform::Fill(
        platform::Tr("batch", "the printer %1 is stopped; the job will wait until it is started."),
        {target->name}));
  return std::nullopt;
}

// --list-printers: one queue a line, the columns aligned: its name, its state, whether it is the
// system's default and the printer in use, and its description.
int ListQueues(const CommandLine& line, const std::string& kept) {
  const std::optional<std::vector<platform::PrinterInfo>> queues = platform::ListPrinters();
  if (!queues) {
    Say(platform::Fill(platform::Tr("batch", "no printer: %1"), {platform::NoPrinterCause()}));
    return kFailed;
  }
  if (queues->empty()) {
    Say(platform::NoPrinterCause() + ".");
    return 0;
  }
  // The printer in use, as a print would choose it.
  const std::string wanted = !line.printer.empty() ? line.printer : kept;
  std::optional<platform::PrinterInfo> in_use = platform::FindPrinter(*queues, wanted);
  if (!in_use && line.printer.empty()) in_use = platform::FindPrinter(*queues, "");
  struct Row {
    std::string name, state, marks, description;
  };
  std::vector<Row> rows;
  size_t widths[3] = {0, 0, 0};
  for (const platform::PrinterInfo& queue : *queues) {
    Row row{queue.name, platform::StateWord(queue), "", queue.description};
    if (queue.is_default) row.marks = "default";
    if (in_use && in_use->name == queue.name)
      row.marks += std::string(row.marks.empty() ? "" : ", ") + "in use";
    widths[0] = std::max(widths[0], row.name.size());
    widths[1] = std::max(widths[1], row.state.size());
    widths[2] = std::max(widths[2], row.marks.size());
    rows.push_back(row);
  }
  for (const Row& row : rows) {
    std::string text;
    for (const auto& [cell, width] :
         {std::pair{&row.name, widths[0]}, {&row.state, widths[1]}, {&row.marks, widths[2]}}) {
      text += *cell + std::string(width - cell->size(), ' ') + "  ";
    }
    text += row.description;
    while (!text.empty() && text.back() == ' ') text.pop_back();
    std::printf("%s\n", text.c_str());
  }
  if (!line.printer.empty() && !in_use)
    Say(platform::Fill(platform::Tr("batch", "the printer %1 is not among them."), {line.printer}));
  return 0;
}

// A text of the run: a file, or standard input's copy, named as the user knows it.
struct Text {
  std::string file;    // as given; "-" for standard input
  std::string title;   // --title, or "stdin" for standard input; empty: the file's own name
  std::string opened;  // the name it was opened by, once it is open
  bool FromInput() const { return file == kStandardStream; }
  // In messages: the title, or the file in full; quoted when it holds a control character.
  std::string Shown() const { return title.empty() ? ::Shown(file) : platform::QuotedName(title); }
  // In the progress line and the summary: the title, or the file as given.
  std::string Named() const { return title.empty() ? file : title; }
};

constexpr const char* kStandardInputTitle = "stdin";

// What a step of a job raised (called from its catch block), said on standard error: a refused
// setting or option once for the run, anything else naming the text.
Result SayFailure(const std::string& settings_file, const Text& text) {
  try {
    throw;
  } catch (const SettingRefused& refused) {
    Say(platform::Fill(
        platform::Tr("batch", "%1: [%2] %3=%4: %5."),
        {Shown(settings_file), refused.section, refused.key,
         platform::QuotedName(ReadSetting(refused.section, refused.key, "")), refused.cause}));
    return Result::BadSetting;
  } catch (const OptionRefused& refused) {
    UsageError(platform::Fill(platform::Tr("command line", "Invalid value for --%1: '%2' (%3)."),
                              {refused.option, refused.value, refused.cause}));
    return Result::BadOption;
  } catch (const AppError& e) {
    // The reader's and the device's messages name the file or the printer already.
    Say(NamedInFull(e.Description, text.opened.empty() ? text.file : text.opened, text.Shown()));
    return Result::Failed;
  }
}

// Lays one text out and draws its pages on the printer, whose document stays open for the caller
// to end or throw away; with `continues`, the text begins a new page of a document that holds
// others already. Standard input is copied first. What went wrong is said on standard error.
Result LayOutText(RunState& state, const CommandLine& line, Text& text,
                  platform::QtPrinterDevice& printer, bool continues,
                  platform::EndSignalWatch& end_signals, TerminalProgress& progress,
                  int32_t& drawn) {
  StandardInputCopy input;  // kept while the reader reads it
  text.opened = text.file;
  if (text.FromInput()) {
    std::string cause;
    const StandardInputCopy::Outcome copied =
        input.Copy([&end_signals] { return end_signals.Poll(); },
                   [&](double bytes) { progress.Reading(text.Named(), bytes); }, cause);
    progress.Clear();
    if (copied == StandardInputCopy::Outcome::Ended) return Result::Ended;
    if (copied == StandardInputCopy::Outcome::Failed) {
      Say(text.Shown() + ": " + cause);
      return Result::Failed;
    }
    text.opened = input.Name();
  }
  FileAccess reader;
  const int32_t handle = OpenTextFile(reader, text.opened);
  if (continues) printer.NewPage();
  FilePrinter::PageFilter wanted;
  if (line.pages) wanted = [&line](int32_t page) { return line.pages->Contains(page); };
  FilePrinter paper(reader, handle, text.opened, state.layout, state.settings, printer, wanted);
  if (!text.title.empty()) paper.ShowAs(text.title, !text.FromInput());
  paper.LayOutAhead();
  int lines = 0;
  const FilePrinter::Step step = PrintLines(
      paper, [&] { return ++lines % kLinesBetweenSignalChecks == 0 && end_signals.Poll(); },
      [&] {
        progress.Update(text.Named(), paper.Position(), paper.Length(), paper.PagesLaidOut());
      });
  reader.Close(-1);
  progress.Clear();
  if (end_signals.Poll()) return Result::Ended;
  const bool exporting = line.mode == CommandLine::Mode::Export;
  if (step == FilePrinter::Step::Changed) {
    Say(platform::Fill(
        exporting ? platform::Tr("batch",
                                 "%1: the text file changed while it was written; nothing was "
                                 "written.")
                  : platform::Tr("batch",
                                 "%1: the text file changed while it was printed; nothing was "
                                 "printed."),
        {text.Shown()}));
    return Result::Failed;
  }
  if (paper.PagesDrawn() == 0) {
    Say(platform::Fill(
        exporting
            ? platform::Tr("batch", "%1: none of the pages %2 is in its %3; nothing was written.")
            : platform::Tr("batch", "%1: none of the pages %2 is in its %3; nothing was printed."),
        {text.Shown(), line.pages_text, Pages(paper.PagesLaidOut())}));
    return Result::Failed;
  }
  drawn = paper.PagesDrawn();
  return Result::Done;
}

// One text, one job. What went wrong is said on standard error.
Result PrintText(RunState& state, const CommandLine& line, Text& text,
                 const std::string& settings_file, platform::EndSignalWatch& end_signals,
                 TerminalProgress& progress) {
  std::unique_ptr<platform::QtPrinterDevice> printer;
  try {
    // The printer first: a setting it refuses is no fault of the file's. A print never falls
    // back to a PDF file: that would be no print at all.
    platform::PrinterChoice choice{line.printer, "", line.copies, line.options, false, text.title};
    choice.in_use = state.printer_in_use;
    printer = std::make_unique<platform::QtPrinterDevice>(choice, text.file);
    SetUpPaper(state.layout, *printer, line.layout);
    int32_t drawn = 0;
    const Result laid =
        LayOutText(state, line, text, *printer, false, end_signals, progress, drawn);
    if (laid != Result::Done) {
      printer->AbortDoc();  // nothing of it reaches the queue
      return laid;
    }
    printer->EndDoc();
    if (!line.quiet)
      std::fprintf(stderr, "%s\n",
                   platform::Fill(platform::Tr("batch", "%1: %2 to queue %3 (job %4)"),
                                  {platform::QuotedName(text.Named()), Pages(drawn),
                                   printer->DeviceName(), std::to_string(printer->LastJobId())})
                       .c_str());
    if (line.wait)
      return FollowJob(line, text.Named(), printer->DeviceName(), printer->LastJobId(),
                       end_signals);
    return Result::Done;
  } catch (...) {
    progress.Clear();
    if (printer) printer->AbortDoc();
    return SayFailure(settings_file, text);
  }
}

// Every text into one PDF file (or standard output), each from a page of its own and laid out as
// it would be alone: its own page numbers, header and page count. The file is written only when
// every text went into it; until then an existing one stays as it was.
Result ExportTexts(RunState& state, const CommandLine& line, std::vector<Text>& texts,
                   const std::string& settings_file, platform::EndSignalWatch& end_signals,
                   TerminalProgress& progress) {
  std::unique_ptr<platform::QtPrinterDevice> pdf;
  std::vector<int32_t> drawn(texts.size(), 0);
  size_t at = 0;
  try {
    // The PDF's title: the texts' names.
    std::string title;
    for (const Text& text : texts)
      title += (title.empty() ? "" : ", ") +
               (text.title.empty() ? text.file.substr(text.file.rfind('/') + 1) : text.title);
    platform::PrinterChoice choice{line.printer, line.output, 1, {}, true, title};
    choice.give_up = [&end_signals] { return end_signals.Poll(); };
    choice.in_use = state.printer_in_use;
    pdf = std::make_unique<platform::QtPrinterDevice>(choice, texts.front().file);
    SetUpPaper(state.layout, *pdf, line.layout);
    for (; at < texts.size(); ++at) {
      const Result laid =
          LayOutText(state, line, texts[at], *pdf, at > 0, end_signals, progress, drawn[at]);
      if (laid != Result::Done) {
        pdf->AbortDoc();
        return laid;
      }
    }
    at = texts.size() - 1;
    pdf->EndDoc();
  } catch (...) {
    progress.Clear();
    if (pdf) pdf->AbortDoc();
    if (end_signals.Poll()) return Result::Ended;  // a write to standard output given up
    return SayFailure(settings_file, texts[std::min(at, texts.size() - 1)]);
  }
  if (!line.quiet) {
    const std::string where = line.output == kStandardStream
                                  ? platform::Tr("batch", "standard output")
                                  : platform::QuotedName(pdf->LastPdfFile());
    for (size_t i = 0; i < texts.size(); ++i)
      std::fprintf(stderr, "%s\n",
                   platform::Fill(platform::Tr("batch", "%1: %2 written to %3"),
                                  {platform::QuotedName(texts[i].Named()), Pages(drawn[i]), where})
                       .c_str());
  }
  return Result::Done;
}

}  // namespace

int RunBatch(const CommandLine& line, platform::EndSignalWatch& end_signals) {
  RunState state;
  const std::string program_directory = platform::ProgramDirectory();
  if (!line.settings.empty()) {
    const std::string fault = SettingsFileFault(line.settings);
    if (!fault.empty())
      return UsageError(
          platform::Fill(platform::Tr("batch", "Invalid value for --settings: %1: %2."),
                         {Shown(line.settings), fault}));
  }
  const bool to_output = line.mode == CommandLine::Mode::Export && line.output == kStandardStream;
  if (to_output && isatty(STDOUT_FILENO))
    return UsageError(platform::Tr("batch",
                                   "-o - writes the PDF to standard output, which is a terminal: "
                                   "redirect it (-o - >NAME.pdf) or pipe it on."));
  if (line.input_implied && isatty(STDIN_FILENO))
    return UsageError(
        platform::Tr("batch", "No text file given, and standard input is a terminal."));
  // Without --settings, the file the window uses, wherever it lives.
  const std::string settings =
      line.settings.empty() ? FindSettingsFile(program_directory) : line.settings;
  UseSettingsReadOnly(settings);
  // The printer in use is the window's, from the same key; -P and -d choose another.
  const std::string kept = TrimSpaces(ReadSetting("Setup", "Printer", ""));
  state.printer_in_use = kept;
  if (line.mode == CommandLine::Mode::ListPrinters) return ListQueues(line, kept);
  if (line.mode == CommandLine::Mode::Export && !to_output)
    for (const std::string& file : line.files)
      if (file != kStandardStream && SameFile(line.output, file))
        return UsageError(
            platform::Fill(platform::Tr("batch", "The PDF file %1 is the text file itself."),
                           {Shown(line.output)}));
  if (line.layout.font_name)
    if (const std::string stand_in = FontStandIn(*line.layout.font_name); !stand_in.empty())
      return UsageError(platform::Fill(
          platform::Tr("batch",
                       "Invalid value for --font: '%1' (the system has no such font; it would "
                       "give %2 instead)."),
          {*line.layout.font_name, stand_in}));
  if (line.mode == CommandLine::Mode::Print)
    if (const std::optional<int> end = CheckPrinter(line, kept, settings)) return *end;

  // The settings file, then the run's own layout over it.
  ReadLayoutSettings(state.layout, state.settings);
  layout::ReadPageSwitches(state.layout, state.settings);
  if (line.paper) state.layout.PaperSize = *line.paper;
  ApplyRunLayout(line.layout, state.layout);
  if (!line.paper && !state.layout.PaperSize.empty() &&
      !platform::PageSizeByName(state.layout.PaperSize))
    Say(platform::Fill(platform::Tr("batch",
                                    "No paper is called %1 (%2, [Setup] PaperSize); the "
                                    "printer's own is used."),
                       {platform::QuotedName(state.layout.PaperSize), Shown(settings)}));

  // A closed pipe is a write error to say, not a signal to die by.
  if (to_output) signal(SIGPIPE, SIG_IGN);
  std::vector<Text> texts;
  for (const std::string& file : line.files)
    texts.push_back(Text{file,
                         line.title                ? *line.title
                         : file == kStandardStream ? kStandardInputTitle
                                                   : "",
                         ""});
  TerminalProgress progress(line.quiet);
  auto status_of = [](Result result) {
    return result == Result::BadOption ? kUsageStatus : result == Result::Done ? 0 : kFailed;
  };
  if (line.mode == CommandLine::Mode::Export)
    return status_of(ExportTexts(state, line, texts, settings, end_signals, progress));
  int status = 0;
  for (Text& text : texts) {
    const Result result = PrintText(state, line, text, settings, end_signals, progress);
    if (result == Result::Ended) break;
    // Every other file would fail alike.
    if (result == Result::BadSetting || result == Result::BadOption) return status_of(result);
    if (result == Result::Failed) status = kFailed;
  }
  return status;
}
