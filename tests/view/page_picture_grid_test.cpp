// The page picture draws a fixed-pitch font's text on the grid of its advance, as the printed
// page has it: after a wide character, an emoji, a base with marks from another font or letters
// of a fallback font, the text after a tab stands where it stands after ASCII.
#include <gtest/gtest.h>

#include <QImage>
#include <QPixmap>
#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "layout/page_layout.h"
#include "layout/text_columns.h"
#include "view/page_picture.h"

namespace {

constexpr double kTwipsPerPixel = 15;  // 96 dots per inch: 4 pixels for 3 points at 100 %
constexpr int kLinePixels = 40;
constexpr double kLinePoints = 30;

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
    page.runs.push_back(layout::Run{7.5, static_cast<double>(i) * kLinePoints,
                                    static_cast<uint32_t>(page.text.size()),
                                    static_cast<uint32_t>(text.size()), 0});
    page.text += text;
  }
  PagePicture picture(nullptr, kTwipsPerPixel, kTwipsPerPixel);
  picture.SetPaper(450, static_cast<double>(lines.size()) * kLinePoints, 600);
  picture.SetZoom(100);
  ASSERT_EQ(picture.size(), QSize(600, static_cast<int>(lines.size()) * kLinePixels));
  picture.ShowPage(page);
  const QImage drawn = picture.grab().toImage();
  const std::vector<int> ends = RightEnds(drawn, static_cast<int>(lines.size()));
  ASSERT_GT(ends[0], 0);
  for (size_t i = 1; i < ends.size(); ++i) {
    SCOPED_TRACE("line " + std::to_string(i + 1));
    EXPECT_NEAR(ends[i], ends[0], 1);
  }
}

// On a screen of two device pixels to the pixel the page is painted at the screen's own
// resolution, not enlarged and not put on whole pixels: the same device pixels as the page at
// twice the zoom on a screen of one.
TEST(PagePictureGrid, AScreenOfTwoDevicePixelsToThePixelPaintsAtItsResolution) {
  layout::Page page;
  page.number = 1;
  page.fonts.push_back(layout::FontSpec{"DejaVu Sans Mono", 9, false, false});
  page.fonts.push_back(layout::FontSpec{"DejaVu Serif", 11, true, false});
  const std::vector<std::string> lines = {"il1|.,:;'", "Harbour master's log", "0123456789"};
  for (size_t i = 0; i < lines.size(); ++i) {
    page.runs.push_back(
        layout::Run{7.3 + static_cast<double>(i) * 0.4, static_cast<double>(i) * kLinePoints,
                    static_cast<uint32_t>(page.text.size()), static_cast<uint32_t>(lines[i].size()),
                    static_cast<uint16_t>(i % 2)});
    page.text += lines[i];
  }
  const auto painted = [&](double zoom, double ratio) {
    PagePicture picture(nullptr, kTwipsPerPixel, kTwipsPerPixel);
    picture.SetPaper(300, static_cast<double>(lines.size()) * kLinePoints, 600);
    picture.SetZoom(zoom);
    picture.ShowPage(page);
    QImage image(picture.size() * ratio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::white);
    picture.render(&image);
    return image;
  };
  const QImage sharp = painted(100, 2);
  const QImage large = painted(200, 1);
  ASSERT_EQ(sharp.size(), large.size());
  // The same pixels: what differs between the two is a small part of the ink.
  double ink = 0, differs = 0;
  for (int y = 0; y < sharp.height(); ++y)
    for (int x = 0; x < sharp.width(); ++x) {
      ink += 255 - std::min(qGray(sharp.pixel(x, y)), qGray(large.pixel(x, y)));
      differs += std::abs(qGray(sharp.pixel(x, y)) - qGray(large.pixel(x, y)));
    }
  ASSERT_GT(ink, 0);
  EXPECT_LT(differs / ink, 0.02);
}
