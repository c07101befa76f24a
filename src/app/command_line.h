#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/run_layout.h"
#include "layout/page_ranges.h"

// The FILE that stands for standard input, and the OUT that stands for standard output.
inline constexpr const char* kStandardStream = "-";

// What the program was asked to do on its command line.
struct CommandLine {
  enum class Mode { Window, Print, Export, ListPrinters, Help, Version };
  Mode mode = Mode::Window;
  std::vector<std::string> files;  // as given, one name per argument; "-": standard input
  // -p or -o without a FILE: standard input, which must then be no terminal.
  bool input_implied = false;
  std::string printer;                      // -P, -d: the CUPS queue; empty for the printer in use
  int copies = 1;                           // -n
  std::optional<layout::PageRanges> pages;  // --pages; every page when unset
  std::string pages_text;
  std::string output;                // -o: the PDF file; "-": standard output
  std::optional<std::string> title;  // --title: the job's name and the file's in messages
  std::string settings;  // --settings: the settings file to read instead of the program's
  std::optional<std::string> paper;  // --paper: the paper for this run instead of PaperSize
  bool quiet = false;                // -q
  // -O, --option: CUPS job options (NAME=VALUE), in the order given.
  std::vector<std::pair<std::string, std::string>> options;
  bool wait = false;  // --wait: each job is followed until the printer has done with it
  RunLayout layout;   // the layout options, over the settings file's for this run

  bool Batch() const {
    return mode == Mode::Print || mode == Mode::Export || mode == Mode::ListPrinters;
  }
};

// The status of a run that was asked something it cannot do.
inline constexpr int kUsageStatus = 2;

// Parses the arguments (without the program's name). On a bad option or value: nullopt, with the
// one line that names it in `error`.
std::optional<CommandLine> ParseCommandLine(const std::vector<std::string>& arguments,
                                            std::string& error);

// The text of --help.
std::string UsageText();

// "folvane <version>".
std::string VersionText();
