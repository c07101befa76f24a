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
