#include "platform/shell_quote.h"

#include <gtest/gtest.h>

namespace {

// What `ls --quoting-style=shell-escape` (coreutils, a UTF-8 locale) shows for names with a
// control character; every other name stays as it is.
TEST(QuotedName, ControlCharactersAreQuotedAsLsQuotesThem) {
  const std::pair<std::string, std::string> cases[] = {
      {"plain.txt", "plain.txt"},
      {"b c.txt", "b c.txt"},
      {"it's.txt", "it's.txt"},
      {"$HOME!*", "$HOME!*"},
      {"r\xc3\xa9sum\xc3\xa9.txt", "r\xc3\xa9sum\xc3\xa9.txt"},
      {"caf\xe9.txt", "caf\xe9.txt"},  // not UTF-8, but nothing a terminal acts on
      {"", ""},
      {"new\nline.txt", "'new'$'\\n''line.txt'"},
      {"tab\there", "'tab'$'\\t''here'"},
      {"esc\x1b[31mred", "'esc'$'\\033''[31mred'"},
      {"it's\n.txt", "'it'\\''s'$'\\n''.txt'"},
      {"q'\n'q", "'q'\\'''$'\\n'\\''q'"},
      {"\nlead", "''$'\\n''lead'"},
      {"trail\n", "'trail'$'\\n'"},
      {"\r", "''$'\\r'"},
      {"a\n\tb", "'a'$'\\n\\t''b'"},
      {"bell\a", "'bell'$'\\a'"},
      {"del\x7fx", "'del'$'\\177''x'"},
      {"x\x01y", "'x'$'\\001''y'"},
      {"c1\xc2\x9bx", "'c1'$'\\302\\233''x'"},  // U+009B, the one-byte CSI
      {"uni\xc3\xa9\n", "'uni\xc3\xa9'$'\\n'"},
      {"caf\xe9\n.txt", "'caf'$'\\351\\n''.txt'"},
  };
  for (const auto& [name, quoted] : cases) EXPECT_EQ(platform::QuotedName(name), quoted) << quoted;
}

}  // namespace
