/*
 * Turns the program's arguments into a CommandLine that says which mode to run and with what
 * values, or into one translated error text. Arguments are decoded for Qt's parser, and values
 * that may be file names are mapped back to their original bytes. Values are checked first, one
 * option at a time; then the mode is chosen, and last come the rules on which options and how many
 * files that mode takes. The first failed check ends the parse, so the order of the checks decides
 * which message the user sees. The help and version texts are built here too.
 */
#include "app/command_line.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QStringList>
#include <algorithm>
#include <cctype>
#include <utility>

#include "platform/application_info.h"
#include "platform/font_size.h"
#include "platform/qt_printer_device.h"
#include "platform/text_decode.h"
#include "platform/translations.h"

namespace {

// The upper bounds here and below are repeated as literal text in the error messages of
// ParseCommandLine and in UsageText, so a new limit has to be changed in all of these places.
constexpr int kMaxCopies = 999;
constexpr int kMaxColumns = 4;

// An option built without a value name is a plain switch to Qt; with one, it requires a value.
// List the long name last in `names`, because the window check in ParseCommandLine takes
// names().last() as the name to show.
QCommandLineOption Option(QStringList names, const char* help, const char* value = nullptr) {
  return value ? QCommandLineOption(names, QString::fromUtf8(help), QString::fromUtf8(value))
               : QCommandLineOption(names, QString::fromUtf8(help));
}

std::string Text(const QString& text) {
  return text.toStdString();
}

constexpr int kMaxTabSize = 16;

// The macro only marks the text for the translators and leaves it unchanged; the lookup happens
// where it is used, with the same "command line" context.
constexpr const char* kOutputRule = QT_TRANSLATE_NOOP(
    "command line", "-o takes a PDF file's name (NAME.pdf) or -; printer options go with --option");

// A name ending in ".pdf", in any case.
bool NamesPdfFile(const std::string& name) {
  // Keeps the subtraction below from wrapping around. A name of exactly four characters, ".pdf"
  // itself, passes.
  if (name.size() < 4) return false;
  std::string end = name.substr(name.size() - 4);
  // The cast to unsigned char is needed because std::tolower is undefined for negative values,
  // which bytes above 127 can be where char is signed. For "a.PDF" the end ".PDF" becomes ".pdf"
  // and matches.
  for (char& c : end) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return end == ".pdf";
}

// The parser works on decoded text; names go back to the bytes they were given as, so that a
// file name that is not UTF-8 still names its file.
class RawNames {
 public:
  // Records each argument whole, which covers files and values given as separate words, and also
  // the value part of one that carries its value. "--output=a=b.pdf" adds "a=b.pdf", as only the
  // first '=' splits; "-oOUT.pdf" adds "OUT.pdf". A lone "-" is too short to be split and is kept
  // whole.
  explicit RawNames(const std::vector<std::string>& arguments) {
    for (const std::string& argument : arguments) {
      Add(argument);
      if (const size_t equals = argument.find('=');
          argument.starts_with("--") && equals != std::string::npos)
        Add(argument.substr(equals + 1));
      else if (argument.size() > 2 && argument[0] == '-' && argument[1] != '-')
        Add(argument.substr(2));  // -oOUT.pdf
    }
  }
  // Searches the entries in the order they were added and returns the bytes of the first whose
  // decoded text is equal.
  std::string Of(const QString& decoded) const {
    for (const auto& [text, raw] : names_)
      if (text == decoded) return raw;
    // A text that was not recorded comes back as UTF-8.
    return Text(decoded);
  }

 private:
  // The key must come from the same decoding that ParseCommandLine applies to the arguments it
  // hands to the parser; otherwise the comparison in Of would not find the entry.
  void Add(const std::string& raw) { names_.emplace_back(platform::DecodeText(raw), raw); }
  std::vector<std::pair<QString, std::string>> names_;
};

}  // namespace

// Translates each paragraph by itself and joins them. The text is written by hand, not generated
// from the parser's options, so an option added to ParseCommandLine needs its lines here as well.
std::string UsageText() {
  // One text a paragraph, for the translators; the paragraphs are joined by blank lines.
  const char* const paragraphs[] = {
      QT_TRANSLATE_NOOP(
          "help",
          "Usage:\n"
          "  folvane [FILE]                        show FILE page by page as it will print\n"
          "  folvane -p [OPTION]... [FILE]...      print each FILE without a window\n"
          "  folvane -o OUT.pdf [OPTION]... [FILE]...\n"
          "                                        write the FILEs as one PDF without a window\n"
          "With -p or -o and no FILE, or for the FILE -, the text is read from standard input (a\n"
          "pipe or a redirect); -o - writes the PDF to standard output."),
      QT_TRANSLATE_NOOP(
          "help",
          "Options:\n"
          "  -p, --print           print without a window\n"
          "  -o, --output=OUT.pdf  write the PDF file OUT.pdf (replaced whole when it exists), or\n"
          "                        to standard output for -o -; each FILE begins a page of its "
          "own\n"
          "      --title=TEXT      the job's name, and the text's in messages and in the header\n"
          "                        ({file}); standard input's is stdin\n"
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
          "  -q, --quiet           no progress\n"
          "  -h, --help            show this help and end\n"
          "  -V, --version         show the version and end"),
      QT_TRANSLATE_NOOP(
          "help",
          "The layout of this run, over the settings file (which is never written):\n"
          "      --paper=NAME      paper, e.g. A4, Letter, Legal (instead of PaperSize)\n"
          "      --landscape, --portrait\n"
          "                        the paper across or upright (instead of Orientation)\n"
          "      --font=NAME       the body font, e.g. --font='DejaVu Sans Mono' (instead of "
          "Name)\n"
          "      --font-size=POINTS\n"
          "                        its size, 4 to 2160 points, e.g. 9.5 (instead of Size)\n"
          "      --bold, --no-bold, --italic, --no-italic\n"
          "                        its style (instead of Bold and Italic)\n"
          "      --margins=LEFT,TOP[,RIGHT,BOTTOM]\n"
          "                        margins in cm, e.g. 2,1.5 or 2,1,1.5,2 (without RIGHT and\n"
          "                        BOTTOM: as LEFT and TOP); with decimal commas, semicolons\n"
          "                        between them: 2;1,5\n"
          "      --header=TEXT     the header line (see below); --no-header: none\n"
          "      --page-numbers, --no-page-numbers\n"
          "                        page numbers at the right of the header line, or none\n"
          "      --wrap, --no-wrap wrap lines too long for the page, or cut them at its edge\n"
          "      --tab-size=N      a tab stop every N columns, 1 to 16 (instead of TabSize)\n"
          "      --line-numbers    number the lines of the text; --no-line-numbers: no numbers\n"
          "                        (instead of LineNumbers)\n"
          "      --columns=N       the text in N columns, 1 to 4 (instead of Columns)\n"
          "Of two opposite options the last one counts."),
      QT_TRANSLATE_NOOP(
          "help",
          "-P, -d, -n and --pages print (as -p) unless -o is given; -O and --wait print. The\n"
          "window and the batch modes read the same settings file and lay pages out alike; the\n"
          "batch modes never write it.\n"
          "A relative FILE is taken from the current directory. A second start with a FILE hands "
          "it\n"
          "to the window that is open."),
      QT_TRANSLATE_NOOP(
          "help",
          "Examples:\n"
          "  folvane -o report.pdf --landscape --font-size=9 report.txt\n"
          "  dmesg | folvane -o - --title=dmesg --header='{file} {page}/{pages}' | lp\n"
          "  folvane -o all.pdf --margins=1.5,1 --no-wrap a.txt b.txt"),
      QT_TRANSLATE_NOOP(
          "help",
          "In the header text (Header, --header), {file} and {path} are the text file's name and\n"
          "full path, {page} and {pages} the page's number and the page count, {date} and {time}\n"
          "the moment of printing, {modified} the file's modification time; any other text prints\n"
          "as typed."),
      QT_TRANSLATE_NOOP(
          "help",
          "Keys in the window:\n"
          "  PageDown, PageUp      next, previous page (so does the wheel past a page's end)\n"
          "  Home, End             first, last page (also with Ctrl)\n"
          "  arrow keys            scroll the page; Shift+wheel scrolls across\n"
          "  Ctrl++, Ctrl+-        the next larger, smaller zoom (also Ctrl+wheel)\n"
          "  Ctrl+0, Ctrl+9        the whole page, the page's width in the window\n"
          "  Ctrl+P                print\n"
          "  Ctrl+Shift+P          print with the print dialog: printer, copies, pages, "
          "two-sided,\n"
          "                        pages per sheet, the printer's properties (Print...)\n"
          "  Ctrl+O                open another file (or drop one on the window)\n"
          "  Ctrl+Shift+E          export the document as a PDF file\n"
          "  Alt+G                 type a page number into the page box, then Enter\n"
          "  Ctrl+Q, Ctrl+W, Esc   close"),
      QT_TRANSLATE_NOOP(
          "help",
          "Exit status: 0 when every file printed, 1 when one failed, 2 for a bad command line,\n"
          "130 or 143 when ended by SIGINT or SIGTERM.\n"),
  };
  std::string text;
  for (const char* paragraph : paragraphs) {
    // The text so far already ends in a newline, so one more makes the blank line between
    // paragraphs.
    if (!text.empty()) text += "\n";
    text += platform::Tr("help", paragraph);
    // The last paragraph brings its own newline, and this test keeps it from getting a second one.
    if (text.back() != '\n') text += "\n";
  }
  return text;
}

std::string VersionText() {
  return "folvane " + std::to_string(platform::VersionMajor()) + "." +
         std::to_string(platform::VersionMinor()) + "." +
         std::to_string(platform::VersionRevision());
}

// Returns nothing and fills `error` when the arguments are refused; otherwise `error` is left
// untouched. Help and version return as soon as they are seen, before any value is checked.
std::optional<CommandLine> ParseCommandLine(const std::vector<std::string>& arguments,
                                            std::string& error) {
  QCommandLineParser parser;
  // Letters after a single dash are read as short options: -pq is -p and -q, and -oOUT.pdf is -o
  // with its value.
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
  const QCommandLineOption title = Option({"title"}, "title", "TEXT");
  parser.addOptions({print, output, printer, copies, pages, settings, paper, quiet, help, version});
  parser.addOptions({job_option, wait, list_printers, title});
  // The layout of the run. A switch and its opposite take no value; of the two, the last counts.
  const QCommandLineOption font = Option({"font"}, "font", "NAME");
  const QCommandLineOption font_size = Option({"font-size"}, "font-size", "POINTS");
  const QCommandLineOption margins = Option({"margins"}, "margins", "LEFT,TOP[,RIGHT,BOTTOM]");
  const QCommandLineOption header = Option({"header"}, "header", "TEXT");
  const QCommandLineOption tab_size = Option({"tab-size"}, "tab-size", "N");
  const QCommandLineOption columns = Option({"columns"}, "columns", "N");
  parser.addOptions({font, font_size, margins, header, tab_size, columns});
  // This list registers the switches and is used again by the window check, which refuses them
  // without -p or -o. A new switch also needs its effect in the loop over optionNames below.
  const char* const switches[] = {"landscape",       "portrait",  "bold",      "no-bold",
                                  "italic",          "no-italic", "no-header", "page-numbers",
                                  "no-page-numbers", "wrap",      "no-wrap",   "line-numbers",
                                  "no-line-numbers"};
  for (const char* name : switches) parser.addOption(Option({name}, name));

  // Qt skips the first entry as the program's name, so without it the first real argument would be
  // lost.
  QStringList args{QStringLiteral("folvane")};
  for (const std::string& argument : arguments) args << platform::DecodeText(argument);
  // parse() reports failure to the caller, whereas process() would print the message and end the
  // program itself. Unknown options and missing values are caught here, even when --help is given
  // too.
  if (!parser.parse(args)) {
    error = Text(parser.errorText());
    return std::nullopt;
  }
  CommandLine line;
  // Help is tested before version and wins when both are given. Since no value has been checked
  // yet, "--help --copies=0" still shows the help.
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
  // Gives the last value in its original bytes: "-n 2 -n 3" yields "3". An option that was not
  // given yields an empty string just like one given an empty value, so the checks below ask
  // isSet() to tell the two apart.
  auto value = [&](const QCommandLineOption& option) {
    const QStringList values = parser.values(option);
    return values.isEmpty() ? std::string() : raw.Of(values.last());
  };
  // Fills `error` and returns nullopt, so that a check can report and leave the function in a
  // single return statement.
  auto invalid = [&error](const char* option, const std::string& given, const std::string& why) {
    error = platform::Fill(platform::Tr("command line", "Invalid value for --%1: '%2' (%3)."),
                           {option, given, why});
    return std::nullopt;
  };
  for (const QString& name : parser.positionalArguments()) line.files.push_back(raw.Of(name));
  line.printer = value(printer);
  line.output = value(output);
  line.settings = value(settings);
  line.quiet = parser.isSet(quiet);
  if (parser.isSet(paper)) {
    line.paper = value(paper);
    if (!platform::PageSizeByName(*line.paper))
      return invalid(
          "paper", *line.paper,
          platform::Tr("command line",
                       "a paper such as A4, A5, Letter or Legal, or its PWG name such as "
                       "iso_a5_148x210mm"));
  }
  // An empty title is refused here, so a title that is set always has text; the later checks only
  // need to ask whether it is set.
  if (parser.isSet(title)) {
    line.title = value(title);
    if (line.title->empty()) {
      error = platform::Tr("command line", "Invalid value for --title: an empty text.");
      return std::nullopt;
    }
  }
  // Unlike the other options with a value, every occurrence is kept, in the order given, rather
  // than just the last.
  for (const QString& given : parser.values(job_option)) {
    const std::string text = raw.Of(given);
    const size_t equals = text.find('=');
    // The split is at the first '=', so "a=b=c" becomes the name "a" and the value "b=c". A
    // missing '=' or an empty name is refused, while an empty value, as in "a=", is accepted.
    if (equals == std::string::npos || equals == 0)
      return invalid("option", text, platform::Tr("command line", "NAME=VALUE, as lp -o takes it"));
    line.options.emplace_back(text.substr(0, equals), text.substr(equals + 1));
  }
  line.wait = parser.isSet(wait);
  if (parser.isSet(copies)) {
    bool ok = false;
    const int n = QString::fromStdString(value(copies)).toInt(&ok);
    // `ok` is false for text that is not a whole number and for one too large for an int; the
    // range test then refuses numbers such as 0 and 1000.
    if (!ok || n < 1 || n > kMaxCopies)
      return invalid("copies", value(copies),
                     platform::Fill(platform::Tr("command line", "%1 to %2"), {"1", "999"}));
    line.copies = n;
  }
  if (parser.isSet(pages)) {
    // The text is kept next to the parsed ranges, and the error message quotes it as it was typed.
    line.pages_text = value(pages);
    line.pages = layout::PageRanges::Parse(line.pages_text);
    if (!line.pages)
      return invalid("pages", line.pages_text,
                     platform::Tr("command line", "a list such as 1-3,7,10-"));
  }

  RunLayout& run = line.layout;
  if (parser.isSet(font)) {
    run.font_name = value(font);
    // Trimming is only for the test: a name made of spaces alone is refused, but an accepted name
    // is stored with whatever spaces it was given.
    if (platform::DecodeText(*run.font_name).trimmed().isEmpty()) {
      error = platform::Tr("command line", "Invalid value for --font: an empty name.");
      return std::nullopt;
    }
  }
  if (parser.isSet(font_size)) {
    run.font_size_text = value(font_size);
    // The result is empty when the text is refused. The message names 4 as a literal but takes the
    // upper bound from platform::kMaxFontPoints.
    run.font_size = ParseFontSize(run.font_size_text);
    if (!run.font_size)
      return invalid(
          "font-size", value(font_size),
          platform::Fill(platform::Tr("command line", "%1 to %2 points, such as 9.5"),
                         {"4", std::to_string(static_cast<int>(platform::kMaxFontPoints))}));
  }
  if (parser.isSet(margins)) {
    run.margins_text = value(margins);
    run.margins = ParseMargins(run.margins_text);
    if (!run.margins)
      return invalid("margins", run.margins_text,
                     platform::Tr("command line",
                                  "LEFT,TOP or LEFT,TOP,RIGHT,BOTTOM in cm from 0 to 100, such as "
                                  "2,1.5; with decimal commas, semicolons between them: 2;1,5"));
  }
  if (parser.isSet(tab_size)) {
    bool ok = false;
    const int n = QString::fromStdString(value(tab_size)).toInt(&ok);
    if (!ok || n < 1 || n > kMaxTabSize)
      return invalid("tab-size", value(tab_size),
                     platform::Fill(platform::Tr("command line", "%1 to %2"), {"1", "16"}));
    // The range check above guarantees that the number fits the narrower type.
    run.tab_size = static_cast<int16_t>(n);
  }
  if (parser.isSet(columns)) {
    bool ok = false;
    const int n = QString::fromStdString(value(columns)).toInt(&ok);
    if (!ok || n < 1 || n > kMaxColumns)
      return invalid("columns", value(columns),
                     platform::Fill(platform::Tr("command line", "%1 to %2"), {"1", "4"}));
    run.columns = static_cast<int16_t>(n);
  }
  // The switches, and --header against --no-header, in the order given.
  const QStringList headers = parser.values(header);
  // Counts the --header values used so far. optionNames() lists an option once per occurrence, in
  // the order given, so the n-th "header" belongs to the n-th entry of `headers`.
  qsizetype next_header = 0;
  // Later names overwrite earlier ones, which is how the last of two opposites wins. With
  // "--header=A --no-header --header=B" the header becomes "A", then empty, then "B". Fields whose
  // switches were not given are not assigned here.
  for (const QString& name : parser.optionNames()) {
    if (name == u"landscape") run.orientation = 2;
    if (name == u"portrait") run.orientation = 1;
    if (name == u"bold" || name == u"no-bold") run.bold = name == u"bold";
    if (name == u"italic" || name == u"no-italic") run.italic = name == u"italic";
    if (name == u"header" && next_header < headers.size())
      run.header = raw.Of(headers[next_header++]);
    if (name == u"no-header") run.header = "";
    if (name == u"page-numbers" || name == u"no-page-numbers")
      run.page_numbers = name == u"page-numbers";
    if (name == u"wrap" || name == u"no-wrap") run.wrap = name == u"wrap";
    if (name == u"line-numbers" || name == u"no-line-numbers")
      run.line_numbers = name == u"line-numbers";
  }

  // isSet() is needed because line.settings is also empty when the option was not given, which is
  // allowed.
  if (parser.isSet(settings) && line.settings.empty()) {
    error = platform::Tr("command line", "Invalid value for --settings: an empty name.");
    return std::nullopt;
  }
  if (parser.isSet(printer) && line.printer.empty()) {
    error = platform::Tr("command line", "Invalid value for --printer: an empty name.");
    return std::nullopt;
  }
  // A PDF file's name, or standard output: never lp's -o NAME=VALUE, nor another kind of file
  // written as a PDF without a word.
  if (parser.isSet(output) && line.output != kStandardStream && !NamesPdfFile(line.output)) {
    error = platform::Tr("command line", kOutputRule);
    return std::nullopt;
  }
  // Must come before the mode is chosen, because -P is allowed here but would otherwise select
  // printing.
  if (parser.isSet(list_printers)) {
    // Lists what is refused rather than what is allowed, so a new option is accepted with
    // --list-printers until it is added here or is counted by run.Any().
    if (!line.files.empty() || parser.isSet(print) || parser.isSet(output) ||
        parser.isSet(copies) || parser.isSet(pages) || parser.isSet(job_option) || line.wait ||
        line.title || line.paper || run.Any()) {
      error = platform::Tr("command line",
                           "--list-printers takes no text file and no option but -P, -d, "
                           "--settings and -q.");
      return std::nullopt;
    }
    line.mode = CommandLine::Mode::ListPrinters;
    return line;
  }
  // -o is tested first, so "-o a.pdf -n 2" exports, while "-n 2 a.txt" prints although -p was not
  // given. The combinations of -o that make no sense are refused just below.
  if (parser.isSet(output))
    line.mode = CommandLine::Mode::Export;
  else if (parser.isSet(print) || parser.isSet(printer) || parser.isSet(copies) ||
           parser.isSet(pages) || parser.isSet(job_option) || line.wait)
    line.mode = CommandLine::Mode::Print;
  if (line.mode == CommandLine::Mode::Export && (parser.isSet(job_option) || line.wait)) {
    // When both options were given, the message names --wait.
    error = platform::Fill(
        platform::Tr("command line", "%1 is for printing (-p), not for writing a PDF (-o)."),
        {line.wait ? "--wait" : "--option"});
    return std::nullopt;
  }
  if (line.mode == CommandLine::Mode::Export && parser.isSet(print)) {
    error = platform::Tr("command line", "Options -p and -o cannot be given together.");
    return std::nullopt;
  }
  // The mode is still Window when none of the options above chose another. Layout options are
  // refused here instead of being ignored without a word.
  if (line.mode == CommandLine::Mode::Window) {
    // The first option given that only a run without a window takes.
    const QCommandLineOption* batch_only[] = {&settings,  &quiet,   &paper,  &title,    &font,
                                              &font_size, &margins, &header, &tab_size, &columns};
    // Walks the options in the order typed, so the message names the first one that does not fit.
    // A name appears as it was typed: "q" is found among the names of `quiet` and reported by its
    // long form, "quiet".
    for (const QString& name : parser.optionNames()) {
      QString long_name;
      for (const QCommandLineOption* option : batch_only)
        if (option->names().contains(name)) long_name = option->names().last();
      for (const char* switch_name : switches)
        if (name == QLatin1String(switch_name)) long_name = name;
      if (!long_name.isEmpty()) {
        error = platform::Fill(
            platform::Tr("command line",
                         "--%1 is for printing or writing a PDF without a window (-p or -o)."),
            {Text(long_name)});
        return std::nullopt;
      }
    }
    // The window run returns with the files as given, perhaps none; the standard input default and
    // the limits on the number of files below are only for runs without a window.
    return line;
  }
  // Without a FILE the text comes from standard input, as a filter's does.
  if (line.files.empty()) {
    line.files.push_back(kStandardStream);
    // Lets the caller tell standard input taken by default from a "-" that the user typed.
    line.input_implied = true;
  }
  const auto from_input = std::count(line.files.begin(), line.files.end(), kStandardStream);
  // Standard input is used up by the first read, so a second "-" would have no text left. "- a.txt
  // -" counts 2 and is refused.
  if (from_input > 1) {
    error = platform::Fill(
        platform::Tr("command line", "Standard input (-) is read once; it was given %1 times."),
        {std::to_string(from_input)});
    return std::nullopt;
  }
  // Runs after standard input was filled in, so a title without any FILE counts one file and is
  // accepted.
  if (line.title && line.files.size() > 1) {
    error =
        platform::Fill(platform::Tr("command line", "--title names one text file; %1 were given."),
                       {std::to_string(line.files.size())});
    return std::nullopt;
  }
  // Only the export is limited to one file here; a print run with --pages may still name several.
  if (line.mode == CommandLine::Mode::Export && line.pages && line.files.size() > 1) {
    error = platform::Fill(
        platform::Tr("command line", "--pages picks the pages of one text file; -o was given %1."),
        {std::to_string(line.files.size())});
    return std::nullopt;
  }
  return line;
}
