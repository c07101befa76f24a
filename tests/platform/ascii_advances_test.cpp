#include "platform/ascii_advances.h"

#include <gtest/gtest.h>

#include <string>

using platform::AsciiAdvances;

// The text is read eight bytes at a time: every byte value, at every place of a word and of the
// tail, among printable neighbours, must be judged as it is alone.
TEST(AsciiAdvancesTest, PrintableTextJudgesEveryByteWherever) {
  for (size_t length : {1u, 7u, 8u, 9u, 16u, 23u}) {
    for (size_t at = 0; at < length; ++at) {
      for (int byte = 0; byte < 256; ++byte) {
        std::string text(length, 'a');
        text[at] = static_cast<char>(byte);
        const bool printable = byte >= 0x20 && byte <= 0x7E;
        ASSERT_EQ(AsciiAdvances::Printable(text), printable)
            << "byte " << byte << " at " << at << " of " << length;
      }
    }
  }
  EXPECT_TRUE(AsciiAdvances::Printable(std::string_view()));
  EXPECT_TRUE(AsciiAdvances::Printable(std::string_view(" ~ ~ ~ ~ ~ ~ ~ ~")));
}
