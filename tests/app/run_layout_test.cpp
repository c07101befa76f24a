#include "app/run_layout.h"

#include <gtest/gtest.h>

#include <QFontDatabase>
#include <QStringList>

#include "layout/layout_state.h"

namespace {

struct MarginsCase {
  const char* text;
  float left, top, right, bottom;
};

}  // namespace

// Commas separate the values and a dot is the decimal separator, unless the text holds a
// semicolon: then semicolons separate them and a comma is a decimal separator too. Two values
// give the right margin as the left one and the bottom as the top.
TEST(RunLayout, MarginsAreRead) {
  const MarginsCase cases[] = {
      {"2,1.5", 2, 1.5f, 2, 1.5f}, {"2;1,5", 2, 1.5f, 2, 1.5f},       {"1,5;2", 1.5f, 2, 1.5f, 2},
      {"1,2,3,4", 1, 2, 3, 4},     {"1.5;2;0,5;1", 1.5f, 2, 0.5f, 1}, {" 2 , 1 ", 2, 1, 2, 1},
      {"0,0", 0, 0, 0, 0},         {".5,100", 0.5f, 100, 0.5f, 100},  {"1.,2", 1, 2, 1, 2},
  };
  for (const MarginsCase& c : cases) {
    const std::optional<RunLayout::Margins> margins = ParseMargins(c.text);
    ASSERT_TRUE(margins) << c.text;
    EXPECT_FLOAT_EQ(margins->left, c.left) << c.text;
    EXPECT_FLOAT_EQ(margins->top, c.top) << c.text;
    EXPECT_FLOAT_EQ(margins->right, c.right) << c.text;
    EXPECT_FLOAT_EQ(margins->bottom, c.bottom) << c.text;
  }
  // "1,5,2" is three values, never 1.5 and 2; signs, exponents and words are no lengths.
  for (const char* text :
       {"1,5,2",     "1",    "",          ",",         "1,,2",  "1,2,3", "1;2;3",
        "1,2,3,4,5", "-1,2", "+1,2",      "1e1,2",     "inf,1", "nan,1", "100.5,1",
        "1.2.3,1",   "a,b",  "1,5;2,5;3", "1.5;2.5.1", "1 2,3", "0x1,2"}) {
    EXPECT_FALSE(ParseMargins(text)) << text;
  }
}

TEST(RunLayout, FontSizesAreRead) {
  const std::pair<const char*, float> taken[] = {
      {"9.5", 9.5f}, {"9,5", 9.5f}, {"4", 4}, {"2160", 2160}, {" 11 ", 11}};
  for (const auto& [text, points] : taken) {
    const std::optional<float> size = ParseFontSize(text);
    ASSERT_TRUE(size) << text;
    EXPECT_FLOAT_EQ(*size, points) << text;
  }
  for (const char* text : {"3.9", "2160.5", "0", "", "x", "-5", "1e1", "9,5,1", "9.5pt"})
    EXPECT_FALSE(ParseFontSize(text)) << text;
}

// What was given goes over the settings file's state; the rest stays as it was read.
TEST(RunLayout, GivenValuesGoOverTheSettings) {
  layout::LayoutState state;
  state.Orientation = 1;
  state.FontName = "Courier New";
  state.FontSize = 11;
  state.MarginLeftRight = 2;
  state.MarginTopBottom = 1;
  state.MarginRight = 3;
  state.MarginBottom = 4;
  state.HeaderText = "Header";
  state.ShowPageNumbers = true;
  state.WrapLines = true;
  state.TabSize = 8;
  state.Columns = 2;
  const layout::LayoutState before = state;

  ApplyRunLayout(RunLayout{}, state);
  EXPECT_EQ(state.FontName, before.FontName);
  EXPECT_EQ(state.MarginRight, before.MarginRight);
  EXPECT_EQ(state.HeaderText, before.HeaderText);
  EXPECT_EQ(state.Columns, before.Columns);

  RunLayout run;
  run.orientation = 2;
  run.font_size = 9.5f;
  run.italic = true;
  run.margins = RunLayout::Margins{1, 0.5f, 1, 0.5f};
  run.header = "";
  run.wrap = false;
  run.tab_size = 4;
  ApplyRunLayout(run, state);
  EXPECT_EQ(state.Orientation, 2);
  EXPECT_EQ(state.FontName, "Courier New");
  EXPECT_EQ(state.FontSize, 9.5f);
  EXPECT_FALSE(state.FontBold);
  EXPECT_TRUE(state.FontItalic);
  EXPECT_EQ(state.MarginLeftRight, 1.0f);
  EXPECT_EQ(state.MarginTopBottom, 0.5f);
  EXPECT_EQ(state.MarginRight, 1.0f);
  EXPECT_EQ(state.MarginBottom, 0.5f);
  EXPECT_EQ(state.HeaderText, "");
  EXPECT_TRUE(state.ShowPageNumbers);
  EXPECT_FALSE(state.WrapLines);
  EXPECT_EQ(state.TabSize, 4);
  EXPECT_EQ(state.Columns, 2);
}

// A family the system has is taken in any case; for one it has not, the family it would give
// instead is named, and that one it has.
TEST(RunLayout, FontStandInNamesWhatTheSystemGives) {
  const QStringList families = QFontDatabase::families();
  ASSERT_FALSE(families.isEmpty());
  const std::string had = families.front().toStdString();
  EXPECT_EQ(FontStandIn(had), "");
  EXPECT_EQ(FontStandIn(families.front().toUpper().toStdString()), "");
  const std::string stand_in = FontStandIn("Folvane No Such Face 7");
  ASSERT_FALSE(stand_in.empty());
  EXPECT_TRUE(families.contains(QString::fromStdString(stand_in), Qt::CaseInsensitive)) << stand_in;
}
