#include "app/command_line.h"

#include <QCommandLineParser>
#include <QStringList>
#include <cctype>
#include <utility>

#include "platform/application_info.h"
#include "platform/text_decode.h"

namespace {

constexpr int kMaxCopies = 999;
constexpr int kMaxColumns = 4;

QCommandLineOption Option(QStringList names, const char* help, const char* value = nullptr) {
  return value ? QCommandLineOption(names, QString::fromUtf8(help), QString::fromUtf8(value))
               : QCommandLineOption(names, QString::fromUtf8(help));
}

std::string Text(const QString& text) { return text.toStdString(); }

// NAME=VALUE, as `lp -o sides=two-sided-long-edge` writes a job option, and no PDF file's name.
bool LooksLikeJobOption(const std::string& name) {
  const size_t equals = name.find('=');
  if (equals == std::string::npos || !std::isalpha(static_cast<unsigned char>(name[0])))
    return false;
  for (size_t i = 0; i < equals; ++i)
    if (!std::isalnum(static_cast<unsigned char>(name[i])) && name[i] != '-' && name[i] != '_')
      return false;
  return !platform::DecodeText(name).endsWith(QStringLiteral(".pdf"), Qt::CaseInsensitive);
}

// The parser works on decoded text; names go back to the bytes they were given as, so that a
// file name that is not UTF-8 still names its file.
class RawNames {
 public:
  explicit RawNames(const std::vector<std::string>& arguments) {
    for (const std::string& argument : arguments) {
      Add(argument);
      if (const size_t equals = argument.find('='); argument.starts_with("--") &&
                                                    equals != std::string::npos)
        Add(argument.substr(equals + 1));
      else if (argument.size() > 2 && argument[0] == '-' && argument[1] != '-')
        Add(argument.substr(2));  // -oOUT.pdf
    }
  }
  std::string Of(const QString& decoded) const {
    for (const auto& [text, raw] : names_)
      if (text == decoded) return raw;
    return Text(decoded);
  }

 private:
  void Add(const std::string& raw) { names_.emplace_back(platform::DecodeText(raw), raw); }
  std::vector<std::pair<QString, std::string>> names_;
};

}  // namespace

std::string UsageText() {
  return "Usage:\n"
         "  folvane [FILE]                       show FILE page by page as it will print\n"
         "  folvane -p [OPTION]... FILE...       print each FILE without a window\n"
         "  folvane -o OUT.pdf [OPTION]... FILE  write FILE as a PDF without a window\n"
         "\n"
         "Options:\n"
         "  -p, --print           print without a window\n"
         "  -o, --output=OUT.pdf  write the PDF file OUT.pdf (replaced whole when it exists)\n"
         "  -P, -d, --printer=QUEUE\n"
         "                        print on this CUPS queue (default: the printer in use, Printer\n"
         "                        of the settings file, else the system's default)\n"
         "  -O, --option=NAME=VALUE\n"
         "                        a job option for CUPS, as lp -o gives it (repeatable):\n"
         "                        sides=two-sided-long-edge, number-up=2, media=A4, ...\n"
         "      --wait            after sending each job, wait until the printer has printed it\n"
         "      --list-printers   list the queues: name, state, default and in use, description\n"
         "  -n, --copies=N        copies (1..999)\n"
         "      --pages=LIST      pages to print or export, e.g. 1-3,7,10- (page numbers of the\n"
         "                        layout)\n"
         "      --settings=FILE   read the layout settings from FILE instead of the program's\n"
         "                        FOLVANE.INI\n"
         "      --paper=NAME      paper for this run, e.g. A4, Letter, Legal (instead of PaperSize)\n"
         "      --line-numbers    number the lines of the text; --no-line-numbers: no numbers\n"
         "                        (instead of LineNumbers)\n"
         "      --columns=N       the text in N columns, 1 to 4 (instead of Columns)\n"
         "  -q, --quiet           no progress\n"
         "  -h, --help            show this help and end\n"
         "  -V, --version         show the version and end\n"
         "\n"
         "-P, -d, -n and --pages print (as -p) unless -o is given; -O and --wait print. The\n"
         "window and the batch modes read the same settings file and lay pages out alike; the\n"
         "batch modes never write it.\n"
         "A relative FILE is taken from the current directory. A second start with a FILE hands it\n"
         "to the window that is open.\n"
         "\n"
         "In the header text (Header), {file} and {path} are the text file's name and full path,\n"
         "{page} and {pages} the page's number and the page count, {date} and {time} the moment\n"
         "of printing, {modified} the file's modification time; any other text prints as typed.\n"
         "\n"
         "Keys in the window:\n"
         "  PageDown, PageUp      next, previous page (so does the wheel past a page's end)\n"
         "  Home, End             first, last page (also with Ctrl)\n"
         "  arrow keys            scroll the page; Shift+wheel scrolls across\n"
         "  Ctrl++, Ctrl+-        the next larger, smaller zoom (also Ctrl+wheel)\n"
         "  Ctrl+P                print\n"
         "  Ctrl+Shift+P          print with the print dialog: printer, copies, pages, two-sided,\n"
         "                        pages per sheet, the printer's properties (Print...)\n"
         "  Ctrl+O                open another file (or drop one on the window)\n"
         "  Ctrl+Shift+E          export the document as a PDF file\n"
         "  Alt+G                 type a page number into the page box, then Enter\n"
         "  Ctrl+Q, Ctrl+W, Esc   close\n"
         "\n"
         "Exit status: 0 when every file printed, 1 when one failed, 2 for a bad command line,\n"
         "130 or 143 when ended by SIGINT or SIGTERM.\n";
}

std::string VersionText() {
  return "folvane " + std::to_string(platform::VersionMajor()) + "." +
         std::to_string(platform::VersionMinor()) + "." +
         std::to_string(platform::VersionRevision());
}

std::optional<CommandLine> ParseCommandLine(const std::vector<std::string>& arguments,
                                            std::string& error) {
  QCommandLineParser parser;
  parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsCompactedShortOptions);
  const QCommandLineOption print = Option({"p", "print"}, "print");
  const QCommandLineOption output = Option({"o", "output"}, "output", "OUT.pdf");
  const QCommandLineOption printer = Option({"P", "d", "printer"}, "printer", "QUEUE");
  const QCommandLineOption job_option = Option({"O", "option"}, "option", "NAME=VALUE");
  const QCommandLineOption wait = Option({"wait"}, "wait");
  const QCommandLineOption list_printers = Option({"list-printers"}, "list-printers");
  const QCommandLineOption copies = Option({"n", "copies"}, "copies", "N");
  const QCommandLineOption pages = Option({"pages"}, "pages", "LIST");
  const QCommandLineOption settings = Option({"settings"}, "settings", "FILE");
  const QCommandLineOption paper = Option({"paper"}, "paper", "NAME");
  const QCommandLineOption quiet = Option({"q", "quiet"}, "quiet");
  const QCommandLineOption help = Option({"h", "help"}, "help");
  const QCommandLineOption version = Option({"V", "version"}, "version");
  parser.addOptions({print, output, printer, copies, pages, settings, paper, quiet, help, version});
  parser.addOptions({job_option, wait, list_printers});
  const QCommandLineOption line_numbers = Option({"line-numbers"}, "line-numbers");
  const QCommandLineOption no_line_numbers = Option({"no-line-numbers"}, "no-line-numbers");
  const QCommandLineOption columns = Option({"columns"}, "columns", "N");
  parser.addOptions({line_numbers, no_line_numbers, columns});

  QStringList args{QStringLiteral("folvane")};
  for (const std::string& argument : arguments) args << platform::DecodeText(argument);
  if (!parser.parse(args)) {
    error = Text(parser.errorText());
    return std::nullopt;
  }
  CommandLine line;
  if (parser.isSet(help)) {
    line.mode = CommandLine::Mode::Help;
    return line;
  }
  if (parser.isSet(version)) {
    line.mode = CommandLine::Mode::Version;
    return line;
  }
  // An option given twice takes its last value, as most programs do.
  const RawNames raw(arguments);
  auto value = [&](const QCommandLineOption& option) {
    const QStringList values = parser.values(option);
    return values.isEmpty() ? std::string() : raw.Of(values.last());
  };
  for (const QString& name : parser.positionalArguments()) line.files.push_back(raw.Of(name));
  line.printer = value(printer);
  line.output = value(output);
  line.settings = value(settings);
  line.quiet = parser.isSet(quiet);
  if (parser.isSet(paper)) line.paper = value(paper);
  for (const QString& given : parser.values(job_option)) {
    const std::string text = raw.Of(given);
    const size_t equals = text.find('=');
    if (equals == std::string::npos || equals == 0) {
      error = "Invalid value for --option: '" + text + "' (NAME=VALUE, as lp -o takes it).";
      return std::nullopt;
    }
    line.options.emplace_back(text.substr(0, equals), text.substr(equals + 1));
  }
  line.wait = parser.isSet(wait);
  if (parser.isSet(copies)) {
    bool ok = false;
    const int n = QString::fromStdString(value(copies)).toInt(&ok);
    if (!ok || n < 1 || n > kMaxCopies) {
      error = "Invalid value for --copies: '" + value(copies) + "' (1 to 999).";
      return std::nullopt;
    }
    line.copies = n;
  }
  if (parser.isSet(pages)) {
    line.pages_text = value(pages);
    line.pages = layout::PageRanges::Parse(line.pages_text);
    if (!line.pages) {
      error = "Invalid value for --pages: '" + line.pages_text + "' (a list such as 1-3,7,10-).";
      return std::nullopt;
    }
  }
  // Of --line-numbers and --no-line-numbers, the last one given counts.
  for (const QString& name : parser.optionNames()) {
    if (line_numbers.names().contains(name)) line.line_numbers = true;
    if (no_line_numbers.names().contains(name)) line.line_numbers = false;
  }
  if (parser.isSet(columns)) {
    bool ok = false;
    const int n = QString::fromStdString(value(columns)).toInt(&ok);
    if (!ok || n < 1 || n > kMaxColumns) {
      error = "Invalid value for --columns: '" + value(columns) + "' (1 to 4).";
      return std::nullopt;
    }
    line.columns = n;
  }
  if (parser.isSet(output) && line.output.empty()) {
    error = "Invalid value for --output: an empty name.";
    return std::nullopt;
  }
  if (parser.isSet(settings) && line.settings.empty()) {
    error = "Invalid value for --settings: an empty name.";
    return std::nullopt;
  }
  if (parser.isSet(printer) && line.printer.empty()) {
    error = "Invalid value for --printer: an empty name.";
    return std::nullopt;
  }

  if (parser.isSet(output) && LooksLikeJobOption(line.output)) {
    // lp's -o: a PDF named after a job option is never what was meant.
    error = "-o writes a PDF file; '" + line.output + "' looks like a job option: give it with " +
            "-O (--option), or name the PDF ./" + line.output + ".";
    return std::nullopt;
  }
  if (parser.isSet(list_printers)) {
    if (!line.files.empty() || parser.isSet(print) || parser.isSet(output) ||
        parser.isSet(copies) || parser.isSet(pages) || parser.isSet(job_option) || line.wait) {
      error = "--list-printers takes no text file and no option but -P, -d, --settings and -q.";
      return std::nullopt;
    }
    line.mode = CommandLine::Mode::ListPrinters;
    return line;
  }
  if (parser.isSet(output))
    line.mode = CommandLine::Mode::Export;
  else if (parser.isSet(print) || parser.isSet(printer) || parser.isSet(copies) ||
           parser.isSet(pages) || parser.isSet(job_option) || line.wait)
    line.mode = CommandLine::Mode::Print;
  if (line.mode == CommandLine::Mode::Export && (parser.isSet(job_option) || line.wait)) {
    error = std::string(line.wait ? "--wait" : "--option") +
            " is for printing (-p), not for writing a PDF (-o).";
    return std::nullopt;
  }
  if (line.mode == CommandLine::Mode::Export && parser.isSet(print)) {
    error = "Options -p and -o cannot be given together.";
    return std::nullopt;
  }
  if (line.mode == CommandLine::Mode::Window &&
      (parser.isSet(settings) || line.quiet || parser.isSet(paper))) {
    error = std::string(parser.isSet(settings) ? "--settings"
                        : parser.isSet(paper)  ? "--paper"
                                               : "--quiet") +
            " is for printing or writing a PDF without a window (-p or -o).";
    return std::nullopt;
  }
  if (line.mode == CommandLine::Mode::Window && (line.line_numbers || line.columns)) {
    error = std::string(line.columns         ? "--columns"
                        : *line.line_numbers ? "--line-numbers"
                                             : "--no-line-numbers") +
            " is for printing or writing a PDF without a window (-p or -o).";
    return std::nullopt;
  }
  if ((line.mode == CommandLine::Mode::Print || line.mode == CommandLine::Mode::Export) &&
      line.files.empty()) {
    error = "No text file given.";
    return std::nullopt;
  }
  if (line.mode == CommandLine::Mode::Export && line.files.size() != 1) {
    error = "-o writes one text file; " + std::to_string(line.files.size()) + " were given.";
    return std::nullopt;
  }
  return line;
}
