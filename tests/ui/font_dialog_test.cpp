#include "ui/font_dialog.h"

#include <gtest/gtest.h>

#include <QFont>
#include <QLineEdit>
#include <QPushButton>
#include <cstdio>

#include "platform/number_format.h"
#include "support/case_name.h"
#include "ui/command_fixture.h"

namespace {

using platform::FontDialogAnswer;

class FontCommandTest : public CommandFixture {
 protected:
  // The size is in tenths of a point, so 105 means 10.5 points. The answer must be set before the
  // click, because the click runs the whole command, and it stays set for later clicks.
  void Choose(const std::string& face, int32_t tenths, int32_t weight = 400, bool italic = false) {
    dialog.answer = FontDialogAnswer{face, tenths, weight, italic};
    Window().fontButton->click();
  }
  FontDialogAnswerer dialog;
};

}  // namespace

TEST_F(FontCommandTest, OpensOnTheCurrentFontWithItsTitle) {
  app.FontBold = true;
  app.FontItalic = true;
  Window().fontButton->click();
  ASSERT_EQ(dialog.requests.size(), 1u);
  const platform::FontDialogRequest& request = dialog.requests[0];
  EXPECT_EQ(request.title, "Choose a character Font");
  EXPECT_EQ(request.owner, &Window());
  EXPECT_EQ(request.face, "Courier New");
  EXPECT_EQ(request.point_size, 120);
  EXPECT_EQ(request.dpi, 96);
  // Computed as 12 * 96 / 72 = 16 pixels, with a negative sign.
  EXPECT_EQ(request.height, -16);  // 12 points at 96 dpi
  EXPECT_EQ(request.weight, 700);
  EXPECT_TRUE(request.italic);
}

TEST_F(FontCommandTest, CancelChangesAndWritesNothing) {
  // The pass with the file comes first, because the removal in the second pass is not undone and
  // both passes share one fixture.
  for (const bool file_there : {true, false}) {
    SCOPED_TRACE(file_there ? "settings file there" : "settings file gone");
    if (!file_there) std::remove(SettingsFile().c_str());
    const std::string before = ReadFileBytes(SettingsFile());
    const std::string line = FontLine();
    // Alters the text without rebuilding the pages, so that Rebuilt() can tell whether the command
    // laid them out again.
    ChangeText();
    dialog.answer.reset();
    Window().fontButton->click();
    EXPECT_EQ(ReadFileBytes(SettingsFile()), before);
    // Comparing bytes alone might not tell a missing file from an empty one, so existence is
    // checked as well.
    EXPECT_EQ(ExistFile(SettingsFile()), file_there);
    EXPECT_EQ(app.FontName, "Courier New");
    EXPECT_EQ(app.FontSize, 12.0f);
    EXPECT_EQ(FontLine(), line);
    EXPECT_TRUE(printer.Log().empty());
    EXPECT_FALSE(Rebuilt());
    EXPECT_TRUE(messages.shown.empty());
  }
}

TEST_F(FontCommandTest, FractionalSizeIsWrittenInTheLocaleAndShown) {
  struct Locale {
    const char* decimal;
    const char* written;
  };
  for (const Locale& locale : {Locale{".", "10.5"}, Locale{",", "10,5"}}) {
    SCOPED_TRACE(locale.decimal);
    platform::SetSeparatorsOverride(platform::NumberSeparators{locale.decimal, "."});
    ChangeText();
    Choose("Liberation Serif", 105);
    EXPECT_EQ(app.FontName, "Liberation Serif");
    // 10.5 has an exact binary value, so comparing floats for equality holds here.
    EXPECT_EQ(app.FontSize, 10.5f);
    EXPECT_EQ(Setting("Font", "Name"), "Liberation Serif");
    EXPECT_EQ(Setting("Font", "Size"), locale.written);
    EXPECT_EQ(FontLine(), std::string("''Liberation Serif'' (Size: ") + locale.written +
                              "; Bold: False; Italic: False)");
    // The printer and the rebuilt pages carry the new font.
    EXPECT_EQ(printer.CurrentFont().name, "Liberation Serif");
    EXPECT_TRUE(Rebuilt());
    EXPECT_EQ(Window().pageView()->Font().size, 10.5f);
    EXPECT_TRUE(messages.shown.empty());
  }
}

// The same flag has two spellings: yes or no in the settings file, True or False in the font line.
struct WeightCase {
  const char* what;
  int32_t weight;
  bool italic;
  bool bold;
  const char* bold_key;
  const char* italic_key;
};

class FontWeightTest : public FontCommandTest, public ::testing::WithParamInterface<WeightCase> {};

// The boundary lies between the cases 400, which is not bold, and 500, which is. The original
// weight is not kept in the keys, just the flag.
TEST_P(FontWeightTest, AnyWeightAbove400CountsAsBold) {
  const WeightCase& c = GetParam();
  Choose("Liberation Mono", 110, c.weight, c.italic);
  EXPECT_EQ(app.FontBold, c.bold);
  EXPECT_EQ(app.FontItalic, c.italic);
  EXPECT_EQ(Setting("Font", "Bold"), c.bold_key);
  EXPECT_EQ(Setting("Font", "Italic"), c.italic_key);
  EXPECT_EQ(FontLine(), std::string("''Liberation Mono'' (Size: 11; Bold: ") +
                            (c.bold ? "True" : "False") +
                            "; Italic: " + (c.italic ? "True" : "False") + ")");
  EXPECT_EQ(printer.CurrentFont().bold, c.bold);
}

INSTANTIATE_TEST_SUITE_P(
    Weights, FontWeightTest,
    ::testing::Values(WeightCase{"light", 300, false, false, "no", "no"},
                      WeightCase{"normal italic", 400, true, false, "no", "yes"},
                      WeightCase{"medium", 500, false, true, "yes", "no"},
                      WeightCase{"semibold", 600, false, true, "yes", "no"},
                      WeightCase{"bold italic", 700, true, true, "yes", "yes"}),
    CaseName());

TEST(FontWeightScale, ToolkitWeightsOnTheHundredScale) {
  EXPECT_EQ(platform::WeightOnHundredScale(QFont::DemiBold), 600);
  EXPECT_EQ(platform::WeightOnHundredScale(QFont::Medium), 500);
  EXPECT_EQ(platform::WeightOnHundredScale(QFont::Bold), 700);
  // The ends are held within the scale: 1 comes up to 100 and 1000 comes down to 900.
  EXPECT_EQ(platform::WeightOnHundredScale(1), 100);
  EXPECT_EQ(platform::WeightOnHundredScale(1000), 900);
}

// The recreated file takes its other keys from the defaults and not from the running state, which
// is why Orientation=1 is expected although the state holds 2.
TEST_F(FontCommandTest, SettingsFileGoneIsRecreatedBeforeTheFontKeys) {
  app.Orientation = 2;  // the state is not what the defaults hold
  std::remove(SettingsFile().c_str());
  ChangeText();
  Choose("Liberation Sans", 90, 700);
  const std::string file = ReadFileBytes(SettingsFile());
  // Every key in its place, the font keys with the choice, the others with their defaults.
  const char* keys[] = {"[CommandLine]", "File=",         "Path=",         "[Margins]",
                        "LeftRight=2",   "TopBottom=1",   "[Font]",        "Name=Liberation Sans",
                        "Size=9",        "Bold=yes",      "Italic=no",     "[Window]",
                        "Left=",         "Top=",          "Height=",       "Width=",
                        "Maximized=no",  "[Setup]",       "Orientation=1", "Zoom=40",
                        "Header=",       "HeaderSize=11", "NumberPage=yes"};
  // Each search starts where the previous key was found, so a key that exists but stands too early
  // fails the test.
  size_t at = 0;
  for (const char* key : keys) {
    const size_t found = file.find(key, at);
    // Has to stop the test, since a failed search would otherwise become the start of the next
    // one.
    ASSERT_NE(found, std::string::npos) << key << " in order in\n" << file;
    at = found;
  }
  EXPECT_TRUE(Rebuilt());
}

// The keys and the font line are updated before the printer is asked, so a refusal does not roll
// them back. It gives one message and skips the rebuild.
TEST_F(FontCommandTest, RefusedSizeLeavesTheKeysWrittenAndThePagesAsTheyWere) {
  printer.RefuseFontSizes(30, 40);
  ChangeText();
  // 360 tenths are 36 points, inside the refused range of 30 to 40.
  Choose("Liberation Mono", 360);
  EXPECT_EQ(Setting("Font", "Name"), "Liberation Mono");
  EXPECT_EQ(Setting("Font", "Size"), "36");
  EXPECT_EQ(Setting("Font", "Bold"), "no");
  EXPECT_EQ(FontLine(), "''Liberation Mono'' (Size: 36; Bold: False; Italic: False)");
  ASSERT_EQ(messages.shown.size(), 1u);
  EXPECT_EQ(messages.shown[0].text,
            "FontName= 'Liberation Mono'\rFontSize= 36\r\rNot valid Font settings.");
  EXPECT_EQ(messages.shown[0].title, "Error Printer Setting");
  EXPECT_EQ(messages.shown[0].icon, platform::MessageIcon::Exclamation);
  EXPECT_FALSE(Rebuilt());
  const PagePicture* shown = Window().pageView();
  // L1 is the text from before ChangeText, so the old pages are still on view.
  EXPECT_EQ(shown->RunText(shown->Runs().at(0)), "L1");
  EXPECT_TRUE(Window().fontButton->isEnabled());
}

// The open document is delivered even though the dialog is then cancelled, so ending it does not
// depend on the answer. The page setup command differs: its cancel leaves a pending document open.
TEST_F(FontCommandTest, PendingDocumentIsEndedFirst) {
  printer.Print("left over", true);
  ASSERT_TRUE(printer.DocumentOpen());
  Window().fontButton->click();  // cancelled
  EXPECT_FALSE(printer.DocumentOpen());
  ASSERT_EQ(printer.Delivered().size(), 1u);
  EXPECT_EQ(dialog.requests.size(), 1u);
}

// ---- The dialog's record ----

struct StartCase {
  const char* what;
  FontChoice choice;
  std::string face;  // the face the dialog starts on
  FontChoice after;  // the caller's record after a cancel
  int32_t height;    // at 96 dpi
  int32_t tenths;
  int32_t weight;
};
// GoogleTest finds this by argument-dependent lookup and prints the case's name in failures
// instead of the raw bytes of the struct.
void PrintTo(const StartCase& c, std::ostream* os) {
  *os << c.what;
}

class DialogStartTest : public CommandFixture, public ::testing::WithParamInterface<StartCase> {
 protected:
  FontDialogAnswerer dialog;
};

TEST_P(DialogStartTest, StartsFromTheRecord) {
  const StartCase& c = GetParam();
  // A copy, because DialogFont changes the record it is given and the parameter is const.
  FontChoice choice = c.choice;
  EXPECT_FALSE(DialogFont(&Window(), choice, "Title"));
  ASSERT_EQ(dialog.requests.size(), 1u);
  const platform::FontDialogRequest& request = dialog.requests[0];
  EXPECT_EQ(request.face, c.face);
  // The height comes from whole points, with halves going to the even number: 10.5 becomes 10 and
  // gives 13 pixels, 11.5 becomes 12 and gives 16. The size in tenths keeps the fraction, as 105
  // and 115.
  EXPECT_EQ(request.height, c.height);
  EXPECT_EQ(request.point_size, c.tenths);
  EXPECT_EQ(request.weight, c.weight);
  EXPECT_EQ(request.italic, c.choice.Italic);
  EXPECT_EQ(request.title, "Title");
  // Defaults for an empty name and size 0 reach the caller's record even on a cancel, while a name
  // cut for the dialog stays whole there.
  EXPECT_EQ(choice.Name, c.after.Name);
  EXPECT_EQ(choice.Size, c.after.Size);
}

// Longer than the face name field, which has 32 bytes and so room for 31 and the terminating zero.
const std::string k40 = "Forty Characters Long Face Name Abcdefgh";

INSTANTIATE_TEST_SUITE_P(
    Records, DialogStartTest,
    ::testing::Values(
        StartCase{"empty name and size 0",
                  {"", 0, false, false},
                  "MS Sans Serif",
                  {"MS Sans Serif", 8},
                  -11,
                  80,
                  400},
        StartCase{"10.5 points from 10",
                  {"Courier New", 10.5f, true, false},
                  "Courier New",
                  {"Courier New", 10.5f},
                  -13,
                  105,
                  700},
        StartCase{"11.5 points from 12",
                  {"Courier New", 11.5f, false, true},
                  "Courier New",
                  {"Courier New", 11.5f},
                  -16,
                  115,
                  400},
        StartCase{"a long name cut to 31",
                  {k40, 12, false, false},
                  k40.substr(0, 31),
                  {k40, 12},
                  -16,
                  120,
                  400},
        // 30 letters and a two-byte character: the character does not fit and is left out.
        StartCase{"no half character",
                  {std::string(30, 'a') + "\xC3\xA9", 12, false, false},
                  std::string(30, 'a'),
                  {std::string(30, 'a') + "\xC3\xA9", 12},
                  -16,
                  120,
                  400}),
    CaseName());

// Once confirmed, the shortened name is what the state and the settings file hold, unlike after a
// cancel.
TEST_F(FontCommandTest, LongChosenNameIsCutTo31) {
  Choose(k40, 100);
  EXPECT_EQ(app.FontName, k40.substr(0, 31));
  EXPECT_EQ(Setting("Font", "Name"), k40.substr(0, 31));
}

TEST(FaceNameBytes, ReadUpToTheFirstZeroAndNeverPastTheField) {
  // Positions count from 1; position 0 and one past the end both give 0.
  EXPECT_EQ(CharCodeAt(1, "Ab"), 'A');
  EXPECT_EQ(CharCodeAt(2, "Ab"), 'b');
  EXPECT_EQ(CharCodeAt(3, "Ab"), 0);
  EXPECT_EQ(CharCodeAt(0, "Ab"), 0);
  FaceNameBytes bytes{};
  EXPECT_EQ(BytesToText(bytes), "");
  bytes.fill('x');  // no terminating zero at all
  EXPECT_EQ(BytesToText(bytes), std::string(32, 'x'));
  // The text ends at this zero, although the bytes after it are still x.
  bytes[3] = 0;
  EXPECT_EQ(BytesToText(bytes), "xxx");
}
