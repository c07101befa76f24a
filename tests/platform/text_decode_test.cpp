#include "platform/text_decode.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "platform/utf8_encode.h"

namespace {

// What the decoding to UTF-8 must give: the text as Qt decodes it, UTF-8 or else Windows-1252.
std::string ThroughText(const std::string& bytes) {
  return platform::DecodeText(bytes).toStdString();
}

}  // namespace

// Decoded to UTF-8, bytes come out as decoding them to text and back gives: valid UTF-8 as it
// is (every code point, in runs of 64), and anything else (overlong forms, surrogates, code points
// past U+10FFFF, stray or missing continuation bytes, bytes of Windows-1252, a byte order mark at
// the start) as the decoder takes it.
TEST(TextDecode, ToUtf8AsDecodingToTextAndBack) {
  for (char32_t first = 0; first <= 0x10FFFF; first += 64) {
    std::string run;
    for (char32_t c = first; c < first + 64 && c <= 0x10FFFF; ++c)
      if (c < 0xD800 || c > 0xDFFF) platform::AppendUtf8(run, c);
    const std::string decoded = platform::DecodeToUtf8(run);
    ASSERT_EQ(decoded, ThroughText(run)) << "from U+" << std::hex << static_cast<uint32_t>(first);
    ASSERT_EQ(decoded, run);
  }
  const std::vector<std::string> others = {
      "\xC0\x80",
      "\xC1\xBF",
      "\xE0\x80\x80",
      "\xE0\x9F\xBF",
      "\xED\xA0\x80",
      "\xED\xBF\xBF",
      "\xF0\x80\x80\x80",
      "\xF0\x8F\xBF\xBF",
      "\xF4\x90\x80\x80",
      "\xF5\x80\x80\x80",
      "\xF8\x88\x80\x80\x80",
      "\xFF",
      "\x80",
      "caf\xE9",
      "\x93quoted\x94",
      "\xE2\x82",
      "abcdefgh\xE2\x82",
      "\xC3",
      "\xC3\x28",
      "\xE2\x28\xA1",
      "\xEF\xBB\xBF"
      "bom first",
      "not first \xEF\xBB\xBF",
      "\xEF\xBB\xBF",
      "d\xC3\xA9j\xC3\xA0 \xE6\xBC\xA2\xE5\xAD\x97 \xF0\x9F\x98\x80",
  };
  for (const std::string& bytes : others)
    EXPECT_EQ(platform::DecodeToUtf8(bytes), ThroughText(bytes)) << bytes;
  // A byte order mark at the start is dropped, but where the bytes go on from others before
  // them, it is a character of the text.
  EXPECT_EQ(platform::DecodeToUtf8("\xEF\xBB\xBFtext"), "text");
  EXPECT_EQ(platform::DecodeToUtf8("\xEF\xBB\xBFtext", true), "\xEF\xBB\xBFtext");
  EXPECT_EQ(platform::DecodeToUtf8("\xEF\xBB\xBF", true), "\xEF\xBB\xBF");
  EXPECT_EQ(platform::DecodeToUtf8("\xEF\xBB\xBF\xE9", true), "\xC3\xAF\xC2\xBB\xC2\xBF\xC3\xA9");
  // Random bytes, mostly high ones.
  std::mt19937 random(28);
  for (int round = 0; round < 5000; ++round) {
    std::string bytes;
    for (int n = 0; n < 1 + round % 13; ++n) {
      const uint32_t drawn = random();
      bytes += static_cast<char>((drawn & 0xFF) | (drawn & 0x100 ? 0x80 : 0));
    }
    ASSERT_EQ(platform::DecodeToUtf8(bytes), ThroughText(bytes)) << round;
  }
}

// Text of the layout in Qt's strings keeps every character, a zero-width no-break space at its
// start too (which Qt's own conversion drops), so that its offsets stay those of its bytes.
TEST(TextDecode, Utf8TextKeepsEveryCharacter) {
  const std::vector<std::string> texts = {"",
                                          "plain",
                                          "d\xC3\xA9j\xC3\xA0 \xF0\x9F\x98\x80",
                                          "\xEF\xBB\xBF",
                                          "\xEF\xBB\xBF\xC3\xA9t\xC3\xA9",
                                          "\xEF\xBB\xBF\xEF\xBB\xBFtwo",
                                          "after \xEF\xBB\xBF"};
  for (const std::string& utf8 : texts) {
    const QString text = platform::Utf8Text(utf8);
    EXPECT_EQ(text, QString::fromUtf8("x" + utf8).mid(1)) << utf8;
    EXPECT_EQ(text.toStdString(), utf8);
  }
}
