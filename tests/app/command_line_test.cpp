/*
 * Runs argument lists, given without the program's name, through ParseCommandLine and checks what
 * comes back. An accepted list yields a CommandLine whose mode, files and values are compared; a
 * refused one yields nothing and leaves its reason in error, which is searched for a given text or
 * compared whole. Tables of rows hold the cases where many lists share one check.
 */
#include "app/command_line.h"

#include <gtest/gtest.h>

namespace {

struct ModeCase {
  std::vector<std::string> args;
  CommandLine::Mode mode;
  std::vector<std::string> files;
};

}  // namespace

// -P, -n and --pages print unless -o is given; names are one per argument, never joined, and
// keep the bytes they were given as.
TEST(CommandLine, OptionsChooseTheMode) {
  using Mode = CommandLine::Mode;
  // In -qo the q takes no value and the o takes the next argument. After -- a name may begin with
  // a dash, so -a.txt is a file. --help counts even after a file name, and the file list then
  // comes back empty.
  const ModeCase cases[] = {
      {{"a.txt"}, Mode::Window, {"a.txt"}},
      {{}, Mode::Window, {}},
      {{"-p", "a.txt", "b c.txt"}, Mode::Print, {"a.txt", "b c.txt"}},
      {{"-P", "Office", "a.txt"}, Mode::Print, {"a.txt"}},
      {{"--copies=2", "a.txt"}, Mode::Print, {"a.txt"}},
      {{"--pages", "1-2", "a.txt"}, Mode::Print, {"a.txt"}},
      {{"-o", "x.pdf", "-n", "2", "a.txt"}, Mode::Export, {"a.txt"}},
      {{"-qo", "x.pdf", "a.txt"}, Mode::Export, {"a.txt"}},
      {{"-p", "--", "-a.txt"}, Mode::Print, {"-a.txt"}},
      {{"-p", "caf\xe9.txt"}, Mode::Print, {"caf\xe9.txt"}},  // Latin-1 bytes, not UTF-8
      {{"-V"}, Mode::Version, {}},
      {{"a.txt", "--help"}, Mode::Help, {}},
  };
  for (const ModeCase& c : cases) {
    std::string error;
    const std::optional<CommandLine> line = ParseCommandLine(c.args, error);
    // One row has no arguments, and front() on an empty vector is undefined.
    const std::string what = c.args.empty() ? "(nothing)" : c.args.front();
    // ASSERT leaves the whole test at the first refused row, because line is dereferenced right
    // below; the EXPECT checks let the other rows run.
    ASSERT_TRUE(line) << what << ": " << error;
    EXPECT_EQ(line->mode, c.mode) << what;
    EXPECT_EQ(line->files, c.files) << what;
  }
}

// A value may be the next argument or follow = in the same one; both forms are mixed here, with
// the file name last.
TEST(CommandLine, ValuesAreTaken) {
  std::string error;
  const auto line = ParseCommandLine({"--printer", "Office/duplex", "-n", "12", "--pages=2,4-",
                                      "--settings", "my.ini", "-q", "-p", "a.txt"},
                                     error);
  ASSERT_TRUE(line) << error;
  EXPECT_EQ(line->printer, "Office/duplex");
  EXPECT_EQ(line->copies, 12);
  EXPECT_EQ(line->settings, "my.ini");
  EXPECT_TRUE(line->quiet);
  ASSERT_TRUE(line->pages);
  // 2,4- means page 2 and every page from 4 on, so 4 is in and 3 falls in the gap.
  EXPECT_TRUE(line->pages->Contains(4));
  EXPECT_FALSE(line->pages->Contains(3));
}

TEST(CommandLine, FaultsAreNamed) {
  // The message names an option by its long form even when the short one was given: -n x is
  // reported as --copies, an empty -P as --printer. --pages and --title each go with a single text
  // file, and - may stand once in the list. -p and -o exclude each other, although -n and -o may
  // be combined.
  const std::pair<std::vector<std::string>, std::string> cases[] = {
      {{"--frob"}, "frob"},
      {{"-n", "x", "a"}, "--copies"},
      {{"--copies=0", "a"}, "--copies"},
      {{"--pages=0", "a"}, "--pages"},
      {{"-o", "x.pdf", "--pages=1", "a", "b"}, "--pages picks the pages of one text file"},
      {{"-p", "--title=T", "a", "b"}, "--title names one text file; 2 were given"},
      {{"-p", "-", "a", "-"}, "Standard input (-) is read once; it was given 2 times"},
      {{"--paper=Elephant", "-p", "a"}, "--paper: 'Elephant'"},
      {{"--title=", "-p", "a"}, "--title"},
      {{"-p", "-o", "x.pdf", "a"}, "-p and -o"},
      {{"--settings=s.ini", "a"}, "--settings"},
      {{"-P", "", "a"}, "--printer"},
  };
  for (const auto& [args, named] : cases) {
    std::string error;
    EXPECT_FALSE(ParseCommandLine(args, error)) << args.front();
    // A part of the message is enough, so the wording around the named option may change without
    // breaking the row.
    EXPECT_NE(error.find(named), std::string::npos) << args.front() << ": " << error;
  }
}

// lp's ways: -d is -P, -O hands job options in the order given (and prints, as -n does), --wait
// prints and follows each job, --list-printers lists the queues.
TEST(CommandLine, PrinterOptionsAreTaken) {
  std::string error;
  // The option is given in its three forms: -O with the next argument, --option, and -O with the
  // value attached. The name ends at the first =, so note=a=b gives the name note and the value
  // a=b.
  auto line = ParseCommandLine({"-d", "Office", "-O", "sides=two-sided-long-edge", "--option",
                                "number-up=2", "-Omedia=A4", "-O", "note=a=b", "--wait", "a.txt"},
                               error);
  ASSERT_TRUE(line) << error;
  EXPECT_EQ(line->mode, CommandLine::Mode::Print);
  EXPECT_EQ(line->printer, "Office");
  EXPECT_TRUE(line->wait);
  using Options = std::vector<std::pair<std::string, std::string>>;
  // A vector of pairs is compared, so the order counts as well as the content.
  const Options expected = {
      {"sides", "two-sided-long-edge"}, {"number-up", "2"}, {"media", "A4"}, {"note", "a=b"}};
  EXPECT_EQ(line->options, expected);
  // Neither list has -p: each of the two options must choose printing by itself.
  for (const std::vector<std::string>& args : {std::vector<std::string>{"-O", "copies=2", "a.txt"},
                                               std::vector<std::string>{"--wait", "a.txt"}}) {
    line = ParseCommandLine(args, error);
    ASSERT_TRUE(line) << args.front() << ": " << error;
    EXPECT_EQ(line->mode, CommandLine::Mode::Print) << args.front();
  }
  // Listing needs no file, yet it counts as a batch mode, so --settings and -q are accepted with
  // it.
  line = ParseCommandLine({"--list-printers", "-P", "Office", "--settings=my.ini", "-q"}, error);
  ASSERT_TRUE(line) << error;
  EXPECT_EQ(line->mode, CommandLine::Mode::ListPrinters);
  EXPECT_TRUE(line->Batch());
  EXPECT_EQ(line->printer, "Office");
  EXPECT_EQ(line->settings, "my.ini");
}

// -o takes a PDF file's name, in any case, or - for standard output; anything else (lp's -o
// NAME=VALUE, another kind of file) is refused with one rule, whatever it looks like.
TEST(CommandLine, OutputIsAPdfFileOrStandardOutput) {
  // Just the ending decides: a=b.pdf passes in spite of its =, and .pdf passes with nothing before
  // the dot.
  for (const char* out : {"a.pdf", "A.PDF", "dir/x.Pdf", "a=b.pdf", ".pdf", "-", "caf\xe9.pdf"}) {
    std::string error;
    const auto line = ParseCommandLine({"-o", out, "a.txt"}, error);
    ASSERT_TRUE(line) << out << ": " << error;
    EXPECT_EQ(line->output, out);
    EXPECT_EQ(line->mode, CommandLine::Mode::Export) << out;
  }
  // pdf lacks the dot and a.pdf.txt ends in something else. The -- here is the value of -o, not
  // the end of the options, so it is refused by the same rule.
  for (const char* out : {"a.ps", "sides=two-sided-long-edge", "./sides=one-sided", "dir/x=y",
                          "pdf", "a.pdf.txt", "", "--"}) {
    // Starting from a text of its own shows that the parser has replaced it.
    std::string error = "none";
    EXPECT_FALSE(ParseCommandLine({"-o", out, "a.txt"}, error)) << out;
    EXPECT_EQ(error, "-o takes a PDF file's name (NAME.pdf) or -; printer options go with --option")
        << out;
  }
}

// Without a FILE, -p and -o read standard input, as - does; -o OUT takes several files.
TEST(CommandLine, StandardStreamsAndSeveralFiles) {
  struct Case {
    std::vector<std::string> args;
    std::vector<std::string> files;
    bool implied;
  };
  // implied is true just where no file was named and - was filled in; a - written by the user
  // gives the same list with false. In -o - the dash is the output's value, so the input is still
  // implied.
  const Case cases[] = {
      {{"-p"}, {"-"}, true},
      {{"-o", "x.pdf"}, {"-"}, true},
      {{"-o", "-"}, {"-"}, true},
      {{"-qo", "-", "--landscape"}, {"-"}, true},
      {{"-o", "x.pdf", "-"}, {"-"}, false},
      {{"-p", "a", "-", "b"}, {"a", "-", "b"}, false},
      {{"-o", "x.pdf", "a", "b", "c"}, {"a", "b", "c"}, false},
      {{"-o", "x.pdf", "--", "-"}, {"-"}, false},
  };
  for (const Case& c : cases) {
    std::string error;
    const auto line = ParseCommandLine(c.args, error);
    ASSERT_TRUE(line) << c.args.back() << ": " << error;
    EXPECT_EQ(line->files, c.files) << c.args.back();
    EXPECT_EQ(line->input_implied, c.implied) << c.args.back();
  }
  std::string error;
  // Standard input counts as one text file, so --title may go with it.
  const auto titled = ParseCommandLine({"-p", "--title", "Monthly report", "-"}, error);
  ASSERT_TRUE(titled) << error;
  EXPECT_EQ(titled->title, "Monthly report");
}

// The run's own layout: each option's value taken, of two opposite options the last one, and
// nothing set that was not given.
TEST(CommandLine, LayoutOptionsAreTaken) {
  std::string error;
  // A comma can be the decimal sign: 9,5 is read as 9.5. In 2;1,5 the semicolon therefore parts
  // the two margins, 2 and 1.5.
  auto line = ParseCommandLine(
      {"-o", "x.pdf", "--landscape", "--font=DejaVu Sans Mono", "--font-size=9,5", "--bold",
       "--no-italic", "--margins=2;1,5", "--header", "{file} {page}", "--no-page-numbers", "--wrap",
       "--tab-size=4", "--line-numbers", "--columns=3", "a.txt"},
      error);
  ASSERT_TRUE(line) << error;
  const RunLayout& run = line->layout;
  EXPECT_EQ(run.orientation, 2);
  EXPECT_EQ(run.font_name, "DejaVu Sans Mono");
  EXPECT_EQ(run.font_size, 9.5f);
  EXPECT_EQ(run.bold, true);
  EXPECT_EQ(run.italic, false);
  ASSERT_TRUE(run.margins);
  // Two margins serve four sides: the first is left and right, the second top and bottom.
  EXPECT_EQ(run.margins->left, 2.0f);
  EXPECT_EQ(run.margins->top, 1.5f);
  EXPECT_EQ(run.margins->right, 2.0f);
  EXPECT_EQ(run.margins->bottom, 1.5f);
  EXPECT_EQ(run.header, "{file} {page}");
  EXPECT_EQ(run.page_numbers, false);
  EXPECT_EQ(run.wrap, true);
  EXPECT_EQ(run.tab_size, 4);
  EXPECT_EQ(run.line_numbers, true);
  EXPECT_EQ(run.columns, 3);

  // Each pair ends on the option that must win, so --no-wrap, --wrap, --no-wrap gives false.
  // --no-header works as an empty header, which replaces the text set before it.
  line = ParseCommandLine(
      {"-p", "--portrait", "--landscape", "--no-bold", "--bold", "--italic", "--no-italic",
       "--header=one", "--no-header", "--no-wrap", "--wrap", "--no-wrap", "--page-numbers", "a"},
      error);
  ASSERT_TRUE(line) << error;
  EXPECT_EQ(line->layout.orientation, 2);
  EXPECT_EQ(line->layout.bold, true);
  EXPECT_EQ(line->layout.italic, false);
  EXPECT_EQ(line->layout.header, "");
  EXPECT_EQ(line->layout.wrap, false);
  EXPECT_EQ(line->layout.page_numbers, true);
  // The other way round, a later --header brings the header back, and the last of two texts stays.
  line = ParseCommandLine({"-p", "--no-header", "--header=two", "--header=three", "a"}, error);
  ASSERT_TRUE(line) << error;
  EXPECT_EQ(line->layout.header, "three");

  // -p and a file leave the layout untouched, which Any() reports as false.
  line = ParseCommandLine({"-p", "a"}, error);
  ASSERT_TRUE(line) << error;
  EXPECT_FALSE(line->layout.Any());
}

// A layout value that cannot be read or is out of range names the option and the value; the
// layout options, --title and --paper are for the batch modes only, and --list-printers takes
// none of them.
TEST(CommandLine, LayoutFaultsAreNamed) {
  // The numbers lie just outside what is accepted, such as 0 and 17 for the tab size. 1,5,2 could
  // be split as 1,5 and 2 or as 1 and 5,2, and is refused, as is a single margin. The rows without
  // -p, -o or --list-printers would open the window, where these options have no place.
  const std::pair<std::vector<std::string>, std::string> cases[] = {
      {{"-p", "--font-size=3", "a"}, "--font-size: '3'"},
      {{"-p", "--font-size=2161", "a"}, "--font-size: '2161'"},
      {{"-p", "--font-size=ten", "a"}, "--font-size: 'ten'"},
      {{"-p", "--font=", "a"}, "--font: an empty name"},
      {{"-p", "--margins=1,5,2", "a"}, "--margins: '1,5,2'"},
      {{"-p", "--margins=1", "a"}, "--margins: '1'"},
      {{"-p", "--margins=-1,2", "a"}, "--margins: '-1,2'"},
      {{"-p", "--margins=101,1", "a"}, "--margins: '101,1'"},
      {{"-p", "--tab-size=0", "a"}, "--tab-size: '0'"},
      {{"-p", "--tab-size=17", "a"}, "--tab-size: '17'"},
      {{"-p", "--tab-size=4.5", "a"}, "--tab-size: '4.5'"},
      {{"-p", "--columns=5", "a"}, "--columns: '5'"},
      {{"--landscape", "a"}, "--landscape is for printing"},
      {{"a", "--no-wrap"}, "--no-wrap is for printing"},
      {{"--font-size=9", "a"}, "--font-size is for printing"},
      {{"--title=T", "a"}, "--title is for printing"},
      {{"-q", "--header=x", "a"}, "--quiet is for printing"},
      {{"--list-printers", "--landscape"}, "--list-printers takes no text file"},
      {{"--list-printers", "--title=x"}, "--list-printers takes no text file"},
      {{"--list-printers", "--paper=A4"}, "--list-printers takes no text file"},
  };
  for (const auto& [args, named] : cases) {
    std::string error;
    // args[1] is the label because the first argument is often just -p; every row must therefore
    // have at least two arguments.
    EXPECT_FALSE(ParseCommandLine(args, error)) << args[1];
    EXPECT_NE(error.find(named), std::string::npos) << args[1] << ": " << error;
  }
}

// A printer option needs a name and an =: sides lacks the =, and =x lacks the name. -O and --wait
// choose printing by themselves, but next to -o they are refused instead of changing the mode.
// --list-printers goes with neither a file, -p nor -O.
TEST(CommandLine, PrinterOptionFaultsAreNamed) {
  const std::pair<std::vector<std::string>, std::string> cases[] = {
      {{"-O", "sides", "a"}, "--option: 'sides'"},
      {{"-O", "=x", "a"}, "--option: '=x'"},
      {{"-o", "sides=two-sided-long-edge", "a"}, "-o takes a PDF file's name"},
      {{"-o", "x.pdf", "-O", "number-up=2", "a"}, "--option is for printing"},
      {{"-o", "x.pdf", "--wait", "a"}, "--wait is for printing"},
      {{"--list-printers", "a"}, "--list-printers takes no text file"},
      {{"--list-printers", "-p"}, "--list-printers"},
      {{"--list-printers", "-O", "x=y"}, "--list-printers"},
      {{"-d", "", "a"}, "--printer"},
  };
  for (const auto& [args, named] : cases) {
    std::string error;
    // Both arguments label a failure, since several rows share the same first one.
    EXPECT_FALSE(ParseCommandLine(args, error)) << args.front() << " " << args[1];
    EXPECT_NE(error.find(named), std::string::npos) << args[1] << ": " << error;
  }
}
