#include "app/command_line.h"

#include <QCommandLineParser>
#include <QStringList>
#include <utility>

#include "platform/application_info.h"
#include "platform/text_decode.h"

namespace {

constexpr int kMaxCopies = 999;

QCommandLineOption Option(QStringList names, const char* help, const char* value = nullptr) {
  return value ? QCommandLineOption(names, QString::fromUtf8(help), QString::fromUtf8(value))
               : QCommandLineOption(names, QString::fromUtf8(help));
}

std::string Text(const QString& text) { return text.toStdString(); }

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
         "  -P, --printer=QUEUE   print on this CUPS queue (default: the one the window would use)\n"
         "  -n, --copies=N        copies (1..999)\n"
         "      --pages=LIST      pages to print or export, e.g. 1-3,7,10- (page numbers of the\n"
         "                        layout)\n"
         "      --settings=FILE   read the layout settings from FILE instead of the program's\n"
         "                        FOLVANE.INI\n"
         "      --paper=NAME      paper for this run, e.g. A4, Letter, Legal (instead of PaperSize)\n"
         "  -q, --quiet           no progress\n"
         "  -h, --help            show this help and end\n"
         "  -V, --version         show the version and end\n"
         "\n"
         "-P, -n and --pages print (as -p) unless -o is given. The window and the batch modes read\n"
         "the same settings file and lay pages out alike; the batch modes never write it.\n"
         "A relative FILE is taken from the current directory. A second start with a FILE hands it\n"
         "to the window that is open.\n"
         "\n"
         "Keys in the window:\n"
         "  PageDown, PageUp      next, previous page (so does the wheel past a page's end)\n"
         "  Home, End             first, last page (also with Ctrl)\n"
         "  arrow keys            scroll the page; Shift+wheel scrolls across\n"
         "  Ctrl++, Ctrl+-        the next larger, smaller zoom (also Ctrl+wheel)\n"
         "  Ctrl+P                print\n"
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
  const QCommandLineOption printer = Option({"P", "printer"}, "printer", "QUEUE");
  const QCommandLineOption copies = Option({"n", "copies"}, "copies", "N");
  const QCommandLineOption pages = Option({"pages"}, "pages", "LIST");
  const QCommandLineOption settings = Option({"settings"}, "settings", "FILE");
  const QCommandLineOption paper = Option({"paper"}, "paper", "NAME");
  const QCommandLineOption quiet = Option({"q", "quiet"}, "quiet");
  const QCommandLineOption help = Option({"h", "help"}, "help");
  const QCommandLineOption version = Option({"V", "version"}, "version");
  parser.addOptions({print, output, printer, copies, pages, settings, paper, quiet, help, version});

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

  if (parser.isSet(output))
    line.mode = CommandLine::Mode::Export;
  else if (parser.isSet(print) || parser.isSet(printer) || parser.isSet(copies) ||
           parser.isSet(pages))
    line.mode = CommandLine::Mode::Print;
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
  if (line.Batch() && line.files.empty()) {
    error = "No text file given.";
    return std::nullopt;
  }
  if (line.mode == CommandLine::Mode::Export && line.files.size() != 1) {
    error = "-o writes one text file; " + std::to_string(line.files.size()) + " were given.";
    return std::nullopt;
  }
  return line;
}
