/*
 * Checks a progress bar drawn along the bottom edge of a window and echoed as a percentage in
 * front of its title. The usual order of calls is Prepare, then Percent to set the value, then
 * PLineDrawing to show it; Percent(0) ends the run and brings the saved title back. Results are
 * read from LastBar, from the title, from the overlay child widget and, in the last test, from the
 * painted pixels.
 */
#include "ui/progress_line.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QWidget>
#include <memory>

#include "support/case_name.h"

namespace {

// Red and blue are equal, so the packed value is the same in either byte order.
constexpr uint32_t kGreen = RGB(75, 237, 75);

// Gives null when the window has no overlay, which the destruction test relies on.
QWidget* Overlay(QWidget& window) {
  return window.findChild<QWidget*>(QStringLiteral("ProgressBarOverlay"));
}

// A shown window of a known size and title, with a progress line on it as pagination sets it up.
class ProgressLineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    window.resize(400, 300);
    window.setWindowTitle(QStringLiteral("Report"));
    // A child of a hidden window is never visible, so the window must be shown for a hidden
    // overlay to mean anything.
    window.show();
    line = std::make_unique<clsProgressLine>();
    line->SetTarget(&window);
    line->FrameColor(kGreen);
    line->FrameHeight(12);
  }

  // The text comes back as UTF-8, so lengths compared with it count bytes.
  std::string Title() const { return window.windowTitle().toStdString(); }

  QWidget window;
  // Declared after the window and so destroyed before it; the pointer also lets a test end the
  // line early.
  std::unique_ptr<clsProgressLine> line;
};

TEST_F(ProgressLineTest, NoTargetDoesNothing) {
  clsProgressLine idle;
  EXPECT_FALSE(idle.Prepare());
  idle.Percent(50);
  idle.PLineDrawing();
  idle.FillCorrectSize();
  idle.Percent(0);
  EXPECT_FALSE(idle.LastBar().visible);
  EXPECT_EQ(idle.Percent(), 0.0f);
}

TEST_F(ProgressLineTest, InitDrawsNothingYet) {
  ASSERT_TRUE(line->Prepare());
  ASSERT_NE(Overlay(window), nullptr);
  EXPECT_FALSE(Overlay(window)->isVisible());
  EXPECT_TRUE(Overlay(window)->testAttribute(Qt::WA_TransparentForMouseEvents));
  EXPECT_EQ(Title(), "Report");
}

struct EdgeCase {
  const char* what;
  int width;
  float percent;
  // The width times percent / 100, rounded to a whole pixel with ties to even: 250 at 1% is 2.5
  // and gives 2, at 3% it is 7.5 and gives 8.
  int32_t right;
  const char* title;
};

class ProgressLineEdge : public ProgressLineTest, public ::testing::WithParamInterface<EdgeCase> {};

TEST_P(ProgressLineEdge, BarAndTitle) {
  const EdgeCase& c = GetParam();
  window.resize(c.width, 300);
  ASSERT_TRUE(line->Prepare());
  line->Percent(c.percent);
  line->PLineDrawing();
  const clsProgressLine::BarGeometry bar = line->LastBar();
  // The rectangle's "top" is the client area's bottom line, its "bottom" FrameHeight above it.
  EXPECT_EQ(bar.left, 0);
  EXPECT_EQ(bar.top, 300);
  EXPECT_EQ(bar.right, c.right);
  EXPECT_EQ(bar.bottom, 288);
  EXPECT_TRUE(bar.visible);
  EXPECT_EQ(Title(), c.title);
  // The value is kept unrounded: 99.5 reads as 100% in the title but does not count as finished.
  EXPECT_EQ(line->Percent(), c.percent);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ProgressLineEdge,
    ::testing::Values(EdgeCase{"zero draws a stub", 400, 0, 0, "0% : Report"},
                      EdgeCase{"whole percent rounds down", 400, 37.4f, 150, "37% : Report"},
                      EdgeCase{"almost full shows 100 without reset", 400, 99.5f, 398,
                               "100% : Report"},
                      EdgeCase{"edge tie goes to even down", 250, 1, 2, "1% : Report"},
                      EdgeCase{"edge tie goes to even up", 250, 3, 8, "3% : Report"},
                      EdgeCase{"negative is not clamped", 400, -10, -40, "-10% : Report"}),
    CaseName());

// At 100 a single PLineDrawing call draws the bar, hides it, sets Percent back to 0 and restores
// the title. LastBar still holds the full width of 400 afterwards.
TEST_F(ProgressLineTest, HundredDrawsFullBarThenRestores) {
  ASSERT_TRUE(line->Prepare());
  line->Percent(100);
  line->PLineDrawing();
  EXPECT_EQ(line->LastBar().right, 400);
  EXPECT_FALSE(line->LastBar().visible);  // wiped by the repaint
  EXPECT_EQ(line->Percent(), 0.0f);
  EXPECT_EQ(Title(), "Report");
  // Drawing may go on afterwards.
  line->Percent(20);
  line->PLineDrawing();
  EXPECT_TRUE(line->LastBar().visible);
  EXPECT_EQ(Title(), "20% : Report");
}

TEST_F(ProgressLineTest, PercentZeroRestoresTitle) {
  ASSERT_TRUE(line->Prepare());
  line->Percent(45);
  line->PLineDrawing();
  EXPECT_EQ(Title(), "45% : Report");
  line->Percent(0);
  EXPECT_EQ(Title(), "Report");
}

TEST_F(ProgressLineTest, EmptyTitleLeavesNothingAfterSeparator) {
  // Changed after SetTarget but before Prepare, so the empty title is the one to be restored.
  window.setWindowTitle(QString());
  ASSERT_TRUE(line->Prepare());
  line->Percent(45);
  line->PLineDrawing();
  EXPECT_EQ(Title(), "45% : ");
  line->Percent(0);
  EXPECT_EQ(Title(), "");
}

TEST_F(ProgressLineTest, LongTitleIsSavedAndRestoredCut) {
  window.setWindowTitle(QString(300, QChar('t')));
  ASSERT_TRUE(line->Prepare());
  line->Percent(10);
  line->PLineDrawing();
  // The limit of 249 applies to the saved title alone; the six characters of the prefix come on
  // top, 255 in all.
  EXPECT_EQ(Title(), "10% : " + std::string(249, 't'));
  line->Percent(0);
  EXPECT_EQ(Title(), std::string(249, 't'));
}

TEST_F(ProgressLineTest, LongTitleIsNotCutInsideACharacter) {
  // 248 ASCII bytes, then a two-byte character that would straddle the 249-byte limit.
  window.setWindowTitle(QString(248, QChar('t')) + QChar(0x00E8) + QStringLiteral("xyz"));
  ASSERT_TRUE(line->Prepare());
  line->Percent(0);
  // The 248 letters and the two-byte character would make 250 bytes, so the character is dropped
  // whole.
  EXPECT_EQ(window.windowTitle(), QString(248, QChar('t')));
}

TEST_F(ProgressLineTest, FillCorrectSizeFollowsTheWindow) {
  ASSERT_TRUE(line->Prepare());
  line->Percent(50);
  line->PLineDrawing();
  window.resize(600, 200);
  // Redraws by itself while Percent is not 0: half of the new width 600 is 300, and the bar spans
  // 200 up to 188.
  line->FillCorrectSize();
  clsProgressLine::BarGeometry bar = line->LastBar();
  EXPECT_EQ(bar.top, 200);
  EXPECT_EQ(bar.bottom, 188);
  EXPECT_EQ(bar.right, 300);
  EXPECT_TRUE(bar.visible);
  EXPECT_EQ(Title(), "50% : Report");

  // With Percent 0 nothing is drawn, but the next drawing uses the new size.
  line->Percent(0);
  window.resize(200, 100);
  line->FillCorrectSize();
  EXPECT_FALSE(line->LastBar().visible);
  EXPECT_EQ(line->LastBar().top, 200);  // nothing drawn since
  line->Percent(50);
  line->PLineDrawing();
  bar = line->LastBar();
  EXPECT_EQ(bar.top, 100);
  EXPECT_EQ(bar.right, 100);
}

TEST_F(ProgressLineTest, DestructionRemovesBarAndLeavesTitle) {
  ASSERT_TRUE(line->Prepare());
  line->Percent(30);
  line->PLineDrawing();
  ASSERT_NE(Overlay(window), nullptr);
  line.reset();
  // No event loop runs in between, so the overlay has to be gone as soon as the destructor
  // returns.
  EXPECT_EQ(Overlay(window), nullptr);
  // Destruction does not restore the title; Percent(0) has to come first for that.
  EXPECT_EQ(Title(), "30% : Report");
}

TEST_F(ProgressLineTest, TargetGoneFirstIsHarmless) {
  auto other = std::make_unique<QWidget>();
  other->resize(100, 100);
  clsProgressLine on_other;
  on_other.SetTarget(other.get());
  on_other.FrameHeight(12);
  ASSERT_TRUE(on_other.Prepare());
  // Deleting a widget deletes its children too, so the calls below run with neither window nor
  // overlay left.
  other.reset();
  on_other.Percent(50);
  on_other.PLineDrawing();
  on_other.FillCorrectSize();
  on_other.Percent(0);
  EXPECT_FALSE(on_other.LastBar().visible);
}

// The bar really shows at the bottom edge, in its colour, over children made after it, and the
// outline reaches half a pen width beyond the rectangle: 18 rows high, 6 columns past the edge.
TEST_F(ProgressLineTest, BarIsPaintedAtTheBottomEdge) {
  window.setStyleSheet(QStringLiteral("background: white"));
  window.setAutoFillBackground(true);
  ASSERT_TRUE(line->Prepare());
  // Qt stacks a new child above its older siblings, so this page covers the overlay until the bar
  // is raised over it.
  auto* page = new QWidget(&window);  // a page picture made during the run
  page->setGeometry(0, 0, 400, 300);
  page->setAutoFillBackground(true);
  page->setPalette(QPalette(Qt::white));
  page->show();
  line->Percent(50);
  line->PLineDrawing();
  const QImage image = window.grab().toImage();
  const QColor green(75, 237, 75);
  EXPECT_EQ(image.pixelColor(0, 299), green);
  // The rectangle runs from x 0 to 200 and from y 288 to 300, and the outline adds 6 on each side.
  // That makes (205, 282) the outermost painted corner, while row 281 and column 206 lie just
  // outside.
  EXPECT_EQ(image.pixelColor(205, 282), green);
  EXPECT_EQ(image.pixelColor(100, 290), green);
  EXPECT_NE(image.pixelColor(100, 281), green);
  EXPECT_NE(image.pixelColor(206, 290), green);
}

}  // namespace
