// The refusals before a text file is laid out: what is no text file, or looks like no text.
#include "fileio/text_file_check.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/app_error.h"
#include "support/temp_dir.h"

namespace {

// The message a name is refused with, or "" when it passes.
std::string Refusal(const std::string& name) {
  try {
    RefuseUnreadableKinds(name);
  } catch (const AppError& e) {
    EXPECT_EQ(e.Number, 75);
    return e.Description;
  }
  return "";
}

}  // namespace

TEST(TextFileCheck, BinaryFilesAreRefusedTextOfAnyEncodingPasses) {
  TempDir dir;
  struct Case {
    const char* what;
    std::string bytes;
    bool refused;
  };
  const Case cases[] = {
      {"a NUL in the first bytes", std::string("ELF\0\x01\x02", 6), true},
      {"a NUL just before 64 KiB", std::string(65535, 'a') + std::string(1, '\0'), true},
      {"a NUL only after 64 KiB", std::string(65536, 'a') + std::string(1, '\0'), false},
      {"8-bit text", "caf\xE9\r\n\x80\x81\xFF", false},
      {"UTF-16 text, its NUL bytes halves of characters", std::string("\xFF\xFE" "A\0B\0", 6),
       false},
      {"UTF-16 big-endian text", std::string("\xFE\xFF\0A\0B", 6), false},
      {"UTF-16 with a NUL character", std::string("\xFF\xFE" "A\0\0\0", 6), true},
      {"an empty file", "", false},
  };
  for (const Case& c : cases) {
    const std::string name = dir.Write("f.bin", c.bytes);
    EXPECT_EQ(Refusal(name), c.refused ? name + ": this looks like a binary file, not text." : "")
        << c.what;
  }
  EXPECT_EQ(Refusal(dir.File("missing.txt")), "") << "the reader reports a missing file";
  EXPECT_EQ(Refusal(dir.Path()), dir.Path() + "\r\rThis is a directory, not a text file.");
}
