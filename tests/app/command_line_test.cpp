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
    const std::string what = c.args.empty() ? "(nothing)" : c.args.front();
    ASSERT_TRUE(line) << what << ": " << error;
    EXPECT_EQ(line->mode, c.mode) << what;
    EXPECT_EQ(line->files, c.files) << what;
  }
}

TEST(CommandLine, ValuesAreTaken) {
  std::string error;
  const auto line = ParseCommandLine(
      {"--printer", "Office/duplex", "-n", "12", "--pages=2,4-", "--settings", "my.ini", "-q",
       "-p", "a.txt"},
      error);
  ASSERT_TRUE(line) << error;
  EXPECT_EQ(line->printer, "Office/duplex");
  EXPECT_EQ(line->copies, 12);
  EXPECT_EQ(line->settings, "my.ini");
  EXPECT_TRUE(line->quiet);
  ASSERT_TRUE(line->pages);
  EXPECT_TRUE(line->pages->Contains(4));
  EXPECT_FALSE(line->pages->Contains(3));
}

TEST(CommandLine, FaultsAreNamed) {
  const std::pair<std::vector<std::string>, std::string> cases[] = {
      {{"--frob"}, "frob"},
      {{"-n", "x", "a"}, "--copies"},
      {{"--copies=0", "a"}, "--copies"},
      {{"--pages=0", "a"}, "--pages"},
      {{"-p"}, "No text file"},
      {{"-o", "x.pdf", "a", "b"}, "one text file"},
      {{"-p", "-o", "x.pdf", "a"}, "-p and -o"},
      {{"--settings=s.ini", "a"}, "--settings"},
      {{"-P", "", "a"}, "--printer"},
  };
  for (const auto& [args, named] : cases) {
    std::string error;
    EXPECT_FALSE(ParseCommandLine(args, error)) << args.front();
    EXPECT_NE(error.find(named), std::string::npos) << args.front() << ": " << error;
  }
}

// lp's ways: -d is -P, -O hands job options in the order given (and prints, as -n does), --wait
// prints and follows each job, --list-printers lists the queues.
TEST(CommandLine, PrinterOptionsAreTaken) {
  std::string error;
  auto line = ParseCommandLine({"-d", "Office", "-O", "sides=two-sided-long-edge", "--option",
                                "number-up=2", "-Omedia=A4", "-O", "note=a=b", "--wait", "a.txt"},
                               error);
  ASSERT_TRUE(line) << error;
  EXPECT_EQ(line->mode, CommandLine::Mode::Print);
  EXPECT_EQ(line->printer, "Office");
  EXPECT_TRUE(line->wait);
  using Options = std::vector<std::pair<std::string, std::string>>;
  const Options expected = {
      {"sides", "two-sided-long-edge"}, {"number-up", "2"}, {"media", "A4"}, {"note", "a=b"}};
  EXPECT_EQ(line->options, expected);
  for (const std::vector<std::string>& args : {std::vector<std::string>{"-O", "copies=2", "a.txt"},
                                               std::vector<std::string>{"--wait", "a.txt"}}) {
    line = ParseCommandLine(args, error);
    ASSERT_TRUE(line) << args.front() << ": " << error;
    EXPECT_EQ(line->mode, CommandLine::Mode::Print) << args.front();
  }
  line = ParseCommandLine({"--list-printers", "-P", "Office", "--settings=my.ini", "-q"}, error);
  ASSERT_TRUE(line) << error;
  EXPECT_EQ(line->mode, CommandLine::Mode::ListPrinters);
  EXPECT_TRUE(line->Batch());
  EXPECT_EQ(line->printer, "Office");
  EXPECT_EQ(line->settings, "my.ini");
  // A PDF whose name only looks like an option, when given as a path or with .pdf, is written.
  for (const char* out : {"./sides=one-sided", "a=b.PDF", "dir/x=y"}) {
    line = ParseCommandLine({"-o", out, "a.txt"}, error);
    ASSERT_TRUE(line) << out << ": " << error;
    EXPECT_EQ(line->output, out);
  }
}

TEST(CommandLine, PrinterOptionFaultsAreNamed) {
  const std::pair<std::vector<std::string>, std::string> cases[] = {
      {{"-O", "sides", "a"}, "--option: 'sides'"},
      {{"-O", "=x", "a"}, "--option: '=x'"},
      {{"-o", "sides=two-sided-long-edge", "a"}, "looks like a job option"},
      {{"-o", "x.pdf", "-O", "number-up=2", "a"}, "--option is for printing"},
      {{"-o", "x.pdf", "--wait", "a"}, "--wait is for printing"},
      {{"--list-printers", "a"}, "--list-printers takes no text file"},
      {{"--list-printers", "-p"}, "--list-printers"},
      {{"--list-printers", "-O", "x=y"}, "--list-printers"},
      {{"-d", "", "a"}, "--printer"},
  };
  for (const auto& [args, named] : cases) {
    std::string error;
    EXPECT_FALSE(ParseCommandLine(args, error)) << args.front() << " " << args[1];
    EXPECT_NE(error.find(named), std::string::npos) << args[1] << ": " << error;
  }
}
