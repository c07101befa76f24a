// The page picture draws a fixed-pitch font's text on the grid of its advance, as the printed
// page has it: after a wide character, an emoji, a base with marks from another font or letters
// of a fallback font, the text after a tab stands where it stands after ASCII.
#include <gtest/gtest.h>

#include <QImage>
#include <QPixmap>
#include <string>
#include <vector>

#include "layout/page_layout.h"
#include "layout/text_columns.h"
#include "view/page_picture.h"

namespace {

constexpr double kTwipsPerPixel = 15;  // 96 dots per inch
constexpr int kLinePixels = 40;

// The rightmost column with ink in each line's band of the picture.
std::vector<int> RightEnds(const QImage& picture, int lines) {
  std::vector<int> ends;
  for (int line = 0; line < lines; ++line) {
    int end = -1;
    for (int y = line * kLinePixels; y < (line + 1) * kLinePixels && y < picture.height(); ++y)
      for (int x = picture.width() - 1; x > end; --x)
        if (qGray(picture.pixel(x, y)) < 128) {
          end = x;
          break;
        }
    ends.push_back(end);
  }
  return ends;
}

}  // namespace

TEST(PagePictureGrid, TextAfterWideAndFallbackGlyphsKeepsItsColumn) {
  const std::vector<std::string> lines = {
      "1234567\tafter",                               // the ASCII line the others are measured by
      "\xe6\x97\xa5\xe6\x9c\xac\xe8\xaa\x9e\tafter",  // CJK, two columns each
      "\xf0\x9f\x8e\x89\tafter",                      // an emoji of the colour font
      "e\xcc\x81 o\xcc\x82\xcc\xa3\tafter",           // bases with combining marks
      "\xf0\x9d\x90\x80\xf0\x9d\x90\x81\tafter",      // math letters of a fallback font
  };
  layout::Page page;
  page.number = 1;
  page.fonts.push_back(layout::FontSpec{"DejaVu Sans Mono", 12, false, false});
  for (size_t i = 0; i < lines.size(); ++i) {
    std::string text = lines[i];
    layout::ExpandTabs(text, 8);
    page.runs.push_back(layout::Run{150, static_cast<double>(i * kLinePixels) * kTwipsPerPixel,
                                    static_cast<uint32_t>(page.text.size()),
                                    static_cast<uint32_t>(text.size()), 0});
    page.text += text;
  }
  PagePicture picture(nullptr, kTwipsPerPixel, kTwipsPerPixel);
  picture.resize(600, static_cast<int>(lines.size()) * kLinePixels);
  picture.ShowPage(page);
  const QImage drawn = picture.grab().toImage();
  const std::vector<int> ends = RightEnds(drawn, static_cast<int>(lines.size()));
  ASSERT_GT(ends[0], 0);
  for (size_t i = 1; i < ends.size(); ++i) {
    SCOPED_TRACE("line " + std::to_string(i + 1));
    EXPECT_NEAR(ends[i], ends[0], 1);
  }
}
