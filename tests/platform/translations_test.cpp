#include "platform/translations.h"

#include <gtest/gtest.h>

// A translation may put the values in another order than the source, or leave one out; a
// percent sign that names no value stays as it is.
TEST(TranslationsFill, PutsTheValuesWhereTheTextSays) {
  struct Case {
    const char* text;
    std::initializer_list<std::string> args;
    const char* filled;
  };
  const Case cases[] = {
      {"About %1", {"Folvane"}, "About Folvane"},
      {"%2 von %1", {"a", "b"}, "b von a"},
      {"%1%1", {"x"}, "xx"},
      {"100% sure %1", {"now"}, "100% sure now"},
      {"%3 is missing", {"a"}, "%3 is missing"},
      {"ends in %", {"a"}, "ends in %"},
      {"%1 holds %2", {"%2", "y"}, "%2 holds y"},  // a value is never filled in again
  };
  for (const Case& c : cases) EXPECT_EQ(platform::Fill(c.text, c.args), c.filled) << c.text;
}

// The tests run in English whatever the machine's locale, so texts stand as written.
TEST(TranslationsFill, UntranslatedTextsStandAsWritten) {
  EXPECT_EQ(platform::Tr("window menu", "&Close"), "&Close");
  EXPECT_EQ(platform::Tr("no such context", "Anything at all"), "Anything at all");
  EXPECT_EQ(platform::TranslationLanguage(), "en");
}
