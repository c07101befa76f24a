// A fixed-pitch font's lines put together from their words, each shaped once, against the same
// lines shaped whole: the same fonts in the same order, the same glyphs at the same places to the
// last bit, the same clusters. Lines of one script and of several, words that repeat and words
// that come once, both directions, combining marks, CJK, emoji, letters above U+FFFF.
#include "platform/shaped_text.h"

#include <gtest/gtest.h>

#include <QFont>
#include <QStringList>
#include <algorithm>
#include <random>
#include <vector>

#include "layout/text_columns.h"

namespace {

constexpr int kUnits = 1000;

QFont Measured(const char* family) {
  QFont font(QString::fromUtf8(family));
  font.setPixelSize(kUnits);
  font.setHintingPreference(QFont::PreferNoHinting);
  return font;
}

// Why two shapings differ, or "" when they do not.
std::string Difference(const platform::ShapedText& a, const platform::ShapedText& b) {
  if (a.Fonts() != b.Fonts()) return "fonts";
  if (a.Width() != b.Width()) return "width";
  if (a.Glyphs().size() != b.Glyphs().size()) return "glyph count";
  for (size_t i = 0; i < a.Glyphs().size(); ++i) {
    const auto& x = a.Glyphs()[i];
    const auto& y = b.Glyphs()[i];
    if (x.font != y.font || x.index != y.index || x.position != y.position ||
        x.advance != y.advance)
      return "glyph " + std::to_string(i);
  }
  if (a.Clusters().size() != b.Clusters().size()) return "cluster count";
  for (size_t i = 0; i < a.Clusters().size(); ++i) {
    const auto& x = a.Clusters()[i];
    const auto& y = b.Clusters()[i];
    if (x.from != y.from || x.length != y.length || x.first != y.first || x.count != y.count ||
        x.left != y.left || x.width != y.width)
      return "cluster " + std::to_string(i);
  }
  return "";
}

const std::vector<QStringList>& Scripts() {
  static const std::vector<QStringList> scripts = {
      QString("the of and to in is that for it as with was on be by").split(' '),
      QString("café déjà naïve Ångström über façade crème brûlée señor (x) 12 3.5 — «a» x.")
          .split(' '),
      {"e\u0301te", "a\u0308nder", "o\u0302\u0323", "n\u0303o", "\u0301x", "12\u0301"},
      QString("مرحبا بالعالم كتاب مدرسة سلام (سلام) «كتاب» لا؟").split(' '),
      QString("שלום עולם ספר בית מים").split(' '),
      QString("日本語 文章 東京 漢字 かな 中文 한국어 「東京」 ５").split(' '),
      {"\U0001F389", "\U0001F680", "\u2764\uFE0F", "\U0001F44D\U0001F3FD",
       "\U0001F468\u200D\U0001F469\u200D\U0001F467", "\U0001F1EB\U0001F1F7"},
      {"\U0001D400\U0001D401", "\U0001D402", "\U0001D41A\U0001D41B"},
      QString("καλημέρα ήλιος κόσμε привет мир солнце").split(' '),
  };
  return scripts;
}

// Lines of one script each, and every third line of words from any script; some with blanks
// doubled or at their ends.
std::vector<QString> Lines(int count) {
  std::mt19937 random(1730);
  auto pick = [&random](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
  const std::vector<QStringList>& scripts = Scripts();
  std::vector<QString> lines;
  for (int i = 0; i < count; ++i) {
    QStringList words;
    const int n = 1 + pick(8);
    for (int w = 0; w < n; ++w) {
      const QStringList& from =
          scripts[static_cast<size_t>(i % 3 == 0 ? pick(static_cast<int>(scripts.size()))
                                                 : i % static_cast<int>(scripts.size()))];
      words << from[pick(static_cast<int>(from.size()))];
    }
    QString line = words.join(i % 5 == 0 ? "  " : " ");
    if (i % 7 == 0) line += ' ';
    if (i % 11 == 0) line.prepend(' ');
    lines.push_back(line);
  }
  return lines;
}

class GridShaperTest : public testing::TestWithParam<const char*> {};

TEST_P(GridShaperTest, LinesFromTheirWordsAreTheLinesShapedWhole) {
  const QFont font = Measured(GetParam());
  platform::GridShaper reused(font, true);
  platform::GridShaper whole(font, true, false);
  const double cell = 600;
  int compared = 0;
  for (const QString& line : Lines(3000)) {
    const std::vector<platform::TextCluster> grid = layout::TextClusters(line);
    const platform::ShapedText expected(font, line, true, &grid, cell);
    EXPECT_EQ(Difference(whole.Shape(line, grid, cell), expected), "") << line.toStdString();
    EXPECT_EQ(Difference(reused.Shape(line, grid, cell), expected), "") << line.toStdString();
    ++compared;
  }
  EXPECT_EQ(compared, 3000);
  EXPECT_EQ(whole.Kept(), 0u);
  // The words repeat: far fewer are shaped than the lines hold.
  EXPECT_GT(reused.Kept(), 50u);
  EXPECT_LT(reused.Kept(), 1000u);
}

// Words that would take more than the shaper keeps are forgotten, and shaped again where they
// come back, the lines the same all the same.
TEST_P(GridShaperTest, WordsForgottenAreShapedAgainAlike) {
  const QFont font = Measured(GetParam());
  platform::GridShaper forgetful(font, true, true, 4000);
  const double cell = 600;
  size_t most = 0;
  for (const QString& line : Lines(600)) {
    const std::vector<platform::TextCluster> grid = layout::TextClusters(line);
    const platform::ShapedText expected(font, line, true, &grid, cell);
    EXPECT_EQ(Difference(forgetful.Shape(line, grid, cell), expected), "") << line.toStdString();
    most = std::max(most, forgetful.Kept());
  }
  EXPECT_GT(most, 0u);
  EXPECT_LT(most, 50u);
}

INSTANTIATE_TEST_SUITE_P(Fonts, GridShaperTest, testing::Values("Courier New", "DejaVu Sans Mono"),
                         [](const testing::TestParamInfo<const char*>& info) {
                           std::string name;
                           for (const char* c = info.param; *c; ++c)
                             if (std::isalnum(static_cast<unsigned char>(*c))) name += *c;
                           return name;
                         });

}  // namespace
