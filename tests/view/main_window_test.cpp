#include "view/main_window.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTest>

#include "platform/input_box.h"
#include "support/view_fixture.h"
#include "view/printer_settings.h"

namespace {

class AnswerInputBox : public platform::InputBoxSeam {
 public:
  explicit AnswerInputBox(std::optional<std::string> answer) : answer_(std::move(answer)) {
    platform::SetInputBoxSeam(this);
  }
  ~AnswerInputBox() override { platform::SetInputBoxSeam(nullptr); }
  std::optional<std::string> Ask(const std::string& prompt, const std::string& title,
                                 const std::string& proposed) override {
    asked.push_back({prompt, title, proposed});
    return answer_;
  }
  std::vector<std::vector<std::string>> asked;

 private:
  std::optional<std::string> answer_;
};

class MainWindowTest : public ViewFixture {
 protected:
  // A laid-out window on `lines` lines, ten to a page.
  MainWindow& Ready(int lines, double page_height = 10 * 12 + 2.0 * 28.346f) {
    printer.SetPrintableArea(576, page_height);
    UseTextFile("text.txt", NumberedLines(lines, "\r\n"));
    EXPECT_TRUE(ApplyPrinter());
    Window().BuildPages();
    return Window();
  }
  void RightClick(MainWindow& form, QPoint at, Qt::MouseButton button = Qt::RightButton) {
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(at), form.mapToGlobal(QPointF(at)),
                        button, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&form, &release);
  }
};

}  // namespace

TEST_F(MainWindowTest, LayoutInTwipsAtFifteenPerPixel) {
  MainWindow& form = Window();
  struct Place {
    QWidget* control;
    QRect pixels;  // twips / 15
  };
  // Line Numbers and the columns choice under Wrap Lines, Fit page and Fit width under the zoom
  // options; the window is as much taller.
  const Place places[] = {
      {form.frame, {0, 0, 489, 379}},
      {form.pageView(), {0, 0, 796, 1125}},
      {form.horizontalBar, {0, 378, 489, 16}},
      {form.verticalBar, {488, 0, 16, 379}},
      {form.panel, {518, 6, 131, 397}},
      {form.printButton, {20, 12, 89, 23}},
      {form.closeButton, {538, 43, 89, 23}},
      {form.pageBox, {48, 69, 66, 19}},  // "3 of 120+" whole: a pixel more than designed
      {form.pageBar, {18, 94, 95, 16}},
      {form.zoomOptions[0], {14, 144, 45, 13}},
      {form.zoomOptions[3], {70, 164, 45, 13}},
      {form.fitOptions[0], {14, 184, 54, 13}},
      {form.fitOptions[1], {70, 184, 58, 13}},  // its caption needs 4 pixels more than designed
      {form.headerBox, {12, 210, 101, 13}},
      {form.pageNumbersBox, {12, 232, 103, 13}},
      {form.wrapBox, {12, 254, 103, 13}},
      {form.lineNumbersBox, {12, 276, 103, 13}},
      {form.fontLabel, {12, 318, 111, 26}},
      {form.fontButton, {10, 344, 111, 23}},
      {form.setupButton, {10, 370, 111, 23}},
  };
  for (const Place& p : places)
    EXPECT_EQ(p.control->geometry(), p.pixels) << p.control->metaObject()->className();
  // Close stands over the panel, where the panel's own buttons are, but is no part of it.
  EXPECT_EQ(form.closeButton->parentWidget(), &form);
  EXPECT_EQ(form.closeButton->geometry().topLeft() - form.panel->geometry().topLeft(),
            QPoint(20, 37));
  EXPECT_EQ(form.WindowWidth(), 9885);
  EXPECT_EQ(form.WindowHeight(), 6270);
  // The columns label stands as the page label does beside its box, and leads to the box.
  EXPECT_EQ(form.columnsLabel->pos(), QPoint(20, 298));
  EXPECT_EQ(form.columnsLabel->buddy(), form.columnsBox);
  // Its box a little after it, whatever the font, ending where the font line ends.
  EXPECT_EQ(form.columnsBox->x(), form.columnsLabel->geometry().right() + 1 + 6);
  EXPECT_EQ(form.columnsBox->geometry().right() + 1, form.fontLabel->geometry().right() + 1);
  EXPECT_EQ(form.columnsBox->y(), 295);
  EXPECT_EQ(form.columnsBox->height(), 19);
  EXPECT_GE(form.columnsBox->width(), 30);
  for (QWidget* control : std::initializer_list<QWidget*>{form.lineNumbersBox, form.columnsBox})
    EXPECT_TRUE(form.panel->geometry().contains(control->geometry().translated(form.panel->pos())));
  const MainWindow::Gaps& gaps = form.LayoutGaps();
  EXPECT_EQ(gaps.PanelLeft, 2115);
  EXPECT_EQ(gaps.VerticalBarLeft, 2565);  // the designer's 2560, at whole pixels
  EXPECT_EQ(gaps.HorizontalBarTop, 600);
  EXPECT_EQ(gaps.FrameWidth, 2550);
  EXPECT_EQ(gaps.FrameHeight, 585);
}

// A window height kept from an older, smaller panel never cuts the panel off.
TEST_F(MainWindowTest, TheWindowIsNeverLowerThanItsPanel) {
  MainWindow& form = Window();
  form.SetWindowHeight(5220);  // the height of the panel before Line Numbers and Columns
  EXPECT_GE(form.height(), form.panel->geometry().bottom());
  EXPECT_GE(form.height(),
            form.setupButton->mapTo(&form, QPoint(0, form.setupButton->height())).y());
}

// The font line wraps its whole description onto the rows it needs: the buttons under it and the
// panel's foot move down for a long one and back for a short one.
TEST_F(MainWindowTest, FontLineShowsTheWholeDescription) {
  MainWindow& form = Window();
  const std::string line = "''Liberation Mono'' (Size: 10.5; Bold: True; Italic: True)";
  form.SetFontLine(line);
  const QLabel& shown = *form.fontLabel;
  EXPECT_EQ(shown.text().toStdString(), line);
  EXPECT_EQ(shown.toolTip(), shown.text());
  ASSERT_GT(shown.fontMetrics().horizontalAdvance(shown.text()), 2 * shown.width());
  EXPECT_GE(shown.height(), shown.heightForWidth(shown.width()));
  EXPECT_LE(shown.geometry().bottom(), form.fontButton->y());
  EXPECT_GT(form.fontButton->y(), 344);
  EXPECT_EQ(form.setupButton->y() - form.fontButton->y(), 26);
  EXPECT_EQ(form.panel->height() - form.setupButton->y(), 397 - 370);

  form.SetFontLine("''Arial'' (Size: 8)");
  EXPECT_EQ(shown.geometry(), QRect(12, 318, 111, 26));
  EXPECT_EQ(form.fontButton->y(), 344);
  EXPECT_EQ(form.setupButton->y(), 370);
  EXPECT_EQ(form.panel->height(), 397);
}

TEST_F(MainWindowTest, CaptionsAfterLoadAndAccessKeys) {
  MainWindow& form = Window();
  EXPECT_EQ(form.windowTitle(), "Text Folvane");
  EXPECT_EQ(form.printButton->text(), "&Print");
  EXPECT_EQ(form.closeButton->text(), "Close");
  EXPECT_EQ(form.fontButton->text(), "&Font...");
  EXPECT_EQ(form.setupButton->text(), "&Setup...");
  EXPECT_EQ(form.headerBox->text(), "&Header");
  EXPECT_EQ(form.pageNumbersBox->text(), "Page &Numbers");
  EXPECT_EQ(form.wrapBox->text(), "&Wrap Lines");
  EXPECT_EQ(form.lineNumbersBox->text(), "&Line Numbers");
  EXPECT_EQ(form.columnsLabel->text(), "Colu&mns:");
  EXPECT_EQ(form.pageLabel->text(), "Pa&ge");
  EXPECT_EQ(form.pageLabel->buddy(), form.pageBox);
  EXPECT_FALSE(form.printButton->isEnabled());  // until the first pagination has ended
  EXPECT_EQ(form.horizontalBar->singleStep(), 100);
  EXPECT_EQ(form.verticalBar->pageStep(), 1000);
}

TEST_F(MainWindowTest, EscapeClosesLikeTheCloseButton) {
  MainWindow& form = Ready(5);
  form.show();
  QApplication::setActiveWindow(&form);
  ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
  QTest::keyClick(form.pageView(), Qt::Key_Escape);
  EXPECT_TRUE(app.Closing);
  EXPECT_FALSE(form.isVisible());
}

TEST_F(MainWindowTest, ResizeKeepsThePanelAtTheRightEdge) {
  MainWindow& form = Ready(5);
  form.show();  // a hidden window gets its resize events when it is shown
  form.SetWindowWidth(9885 + 1500);
  form.SetWindowHeight(6270 + 750);
  EXPECT_EQ(form.panel->x() * 15, 9885 + 1500 - 2115);
  EXPECT_EQ(form.verticalBar->x() * 15, 9885 + 1500 - 2565);
  EXPECT_EQ(form.horizontalBar->y() * 15, 6270 + 750 - 600);
  EXPECT_EQ(form.frame->width() * 15, 9885 + 1500 - 2550);
  EXPECT_EQ(form.verticalBar->height(), form.frame->height());
  EXPECT_EQ(form.horizontalBar->width(), form.frame->width());
  // A window too small for its layout skips the rest without fault.
  form.SetWindowWidth(1000);
  EXPECT_EQ(form.panel->x() * 15, 9885 + 1500 - 2115);
}

TEST_F(MainWindowTest, CloseWritesZoomPlacementAndMissingKeys) {
  MainWindow& form = Ready(5);
  app.ZoomPercent = 45;
  form.SetWindowLeft(300);
  form.close();
  EXPECT_TRUE(app.Closing);
  EXPECT_TRUE(app.PrintCancelled);
  EXPECT_EQ(ReadSetting("Setup", "Zoom", ""), "45.0");
  EXPECT_EQ(ReadSetting("Setup", "HeaderSize", ""), "11");
  EXPECT_EQ(ReadSetting("Setup", "NumberPage", ""), "yes");
  EXPECT_EQ(ReadSetting("Window", "Left", ""), "300");
  EXPECT_EQ(ReadSetting("Window", "Maximized", ""), "no");
}

TEST_F(MainWindowTest, ClosedMinimizedLeavesThePlacementAlone) {
  WriteSetting("Window", "Left", "1234");
  WriteSetting("Setup", "NumberPage", "no");
  MainWindow& form = Ready(5);
  form.setWindowState(Qt::WindowMinimized);
  form.close();
  EXPECT_EQ(ReadSetting("Window", "Left", ""), "1234");
  EXPECT_EQ(ReadSetting("Setup", "NumberPage", ""), "no");  // only an empty key is set
}

TEST_F(MainWindowTest, RightClickOnTheBackgroundShowsTheFile) {
  MainWindow& form = Ready(5);
  const std::string name = UseTextFile("big.txt", "");
  ASSERT_EQ(truncate(name.c_str(), 1234567), 0);
  const QPoint background(form.width() - 3, form.height() - 3);
  ASSERT_EQ(form.childAt(background), nullptr);
  RightClick(form, background, Qt::LeftButton);
  EXPECT_TRUE(messages.shown.empty());
  RightClick(form, background);
  ASSERT_EQ(messages.shown.size(), 1u);
  EXPECT_EQ(messages.shown[0].text, "FilePath:\r" + name + "\r\rFileLength:\r1,234,567 bytes");
  EXPECT_EQ(messages.shown[0].icon, platform::MessageIcon::Information);
  EXPECT_EQ(messages.shown[0].title, "Text Folvane");
  // Over a control it is no background.
  RightClick(form, form.panel->geometry().center());
  EXPECT_EQ(messages.shown.size(), 1u);
}

TEST_F(MainWindowTest, HeaderSwitchAsksAndRebuilds) {
  MainWindow& form = Ready(5);
  {
    AnswerInputBox answer(std::string("   Quarterly report  "));
    form.headerBox->click();
    ASSERT_EQ(answer.asked.size(), 1u);
    EXPECT_EQ(answer.asked[0],
              (std::vector<std::string>{"Edit text of header page:", "Header", ""}));
  }
  EXPECT_EQ(app.HeaderText, "Quarterly report");
  EXPECT_TRUE(form.headerBox->isChecked());
  EXPECT_EQ(PictureTexts(0).front(), "Quarterly report");
  EXPECT_EQ(ReadSetting("Setup", "Header", ""), "Quarterly report");
  {
    AnswerInputBox cancel(std::nullopt);
    form.headerBox->click();
    EXPECT_EQ(cancel.asked[0][2], "Quarterly report");
  }
  EXPECT_EQ(app.HeaderText, "");
  EXPECT_FALSE(form.headerBox->isChecked());
  EXPECT_EQ(PictureTexts(0).front(), "L1");
  EXPECT_EQ(ReadSetting("Setup", "Header", "x"), "x");  // written as empty
  EXPECT_NE(ReadFileBytes(SettingsFile()).find("Header=\n"), std::string::npos);
}

TEST_F(MainWindowTest, PageNumberSwitchWritesAndRebuilds) {
  MainWindow& form = Ready(5);
  form.pageNumbersBox->click();
  EXPECT_TRUE(app.ShowPageNumbers);
  EXPECT_EQ(ReadSetting("Setup", "NumberPage", ""), "yes");
  EXPECT_EQ(PictureTexts(0).front(), "- 1 -");
  form.pageNumbersBox->click();
  EXPECT_FALSE(app.ShowPageNumbers);
  EXPECT_EQ(ReadSetting("Setup", "NumberPage", ""), "no");
}

// Wrap Lines is written at once and the pages are built again: a long line goes on in the next
// slots, or is cut at the edge.
TEST_F(MainWindowTest, WrapSwitchWritesAndRebuilds) {
  UseTextFile("text.txt", std::string(300, 'w') + "\r\nend\r\n");
  ASSERT_TRUE(ApplyPrinter());
  MainWindow& form = Window();
  form.BuildPages();
  ASSERT_FALSE(app.WrapLines);
  ASSERT_EQ(PageLines()[0].size(), 2u);
  form.wrapBox->click();
  EXPECT_TRUE(app.WrapLines);
  EXPECT_EQ(ReadSetting("Setup", "Wrap", ""), "yes");
  const std::vector<std::string> wrapped = PageLines()[0];
  ASSERT_GT(wrapped.size(), 3u);
  std::string joined;
  for (size_t i = 0; i + 1 < wrapped.size(); ++i) joined += wrapped[i];
  EXPECT_EQ(joined, std::string(300, 'w'));
  EXPECT_EQ(wrapped.back(), "end");
  form.wrapBox->click();
  EXPECT_EQ(ReadSetting("Setup", "Wrap", ""), "no");
  EXPECT_EQ(PageLines()[0].size(), 2u);
}

TEST_F(MainWindowTest, LoadTakesTheSwitchesFromTheSettings) {
  session.EndWindow();
  WriteSetting("Setup", "NumberPage", "yes");
  WriteSetting("Setup", "Header", "  Head  ");
  WriteSetting("Setup", "Wrap", "yes");
  MainWindow& form = Window();
  EXPECT_TRUE(app.ShowPageNumbers);
  EXPECT_TRUE(form.pageNumbersBox->isChecked());
  EXPECT_EQ(app.HeaderText, "Head");
  EXPECT_TRUE(form.headerBox->isChecked());
  EXPECT_TRUE(app.WrapLines);
  EXPECT_TRUE(form.wrapBox->isChecked());

  // A settings file from before the key cuts its lines as it did.
  session.EndWindow();
  WriteSetting("Setup", "Wrap", "");
  EXPECT_FALSE(Window().wrapBox->isChecked());
  EXPECT_FALSE(app.WrapLines);
}

TEST_F(MainWindowTest, PageBarKeepsThePartOfThePageShown) {
  MainWindow& form = Ready(200, 792);  // four pages of 61 lines, taller than the frame
  form.pageBar->setValue(1);           // page 2
  form.verticalBar->setValue(500);
  EXPECT_EQ(form.pageView()->y() * 15, -495);  // -500 twips at whole pixels
  form.pageBar->setValue(2);                   // page 3
  EXPECT_EQ(app.CurrentPage, 3);
  EXPECT_EQ(form.pageBox->Page(), 3);
  EXPECT_TRUE(form.pageView()->isVisibleTo(form.frame));
  std::vector<std::string> shown;
  for (const PagePicture::Run& run : form.pageView()->Runs())
    shown.push_back(form.pageView()->RunText(run));
  EXPECT_EQ(shown, PictureTexts(2));  // page 3 is what is drawn
  EXPECT_EQ(form.pageView()->TopTwips(), -500);
  EXPECT_EQ(form.verticalBar->value(), 500);
}

// The page box shows the page and the count, and takes a typed page number: Enter goes to it, a
// number out of range to the nearest page, anything else is refused without a word.
TEST_F(MainWindowTest, PageBoxShowsTheCountAndTakesATypedPage) {
  MainWindow& form = Ready(40);  // four pages
  EXPECT_EQ(form.pageBox->text(), "1 of 4");
  struct Case {
    const char* typed;
    int32_t page;  // where it leads from page 2
  };
  const Case cases[] = {{"3", 3},   {" 4 ", 4}, {"1", 1},  {"99", 4}, {"0", 1},
                        {"abc", 2}, {"2x", 2},  {"-3", 2}, {"", 2},   {"3 of 4", 2}};
  for (const Case& c : cases) {
    form.pageBar->setValue(1);
    form.pageBox->setText(QString::fromUtf8(c.typed));
    QTest::keyClick(form.pageBox, Qt::Key_Return);
    EXPECT_EQ(app.CurrentPage, c.page) << c.typed;
    EXPECT_EQ(form.pageBar->value(), c.page - 1) << c.typed;
    EXPECT_EQ(form.pageBox->text(), QString::number(c.page) + " of 4") << c.typed;
  }
  EXPECT_TRUE(messages.shown.empty());
  // While a pagination finds pages, the count grows and says so.
  form.pageBox->SetPage(3, 120, true);
  EXPECT_EQ(form.pageBox->text(), "3 of 120+");
}

TEST_F(MainWindowTest, ZoomChoiceKeepsThePage) {
  MainWindow& form = Ready(40);
  form.pageBar->setValue(3);  // page 4 of 4
  const std::vector<PagePicture::Run> runs = form.pageView()->Runs();
  const int64_t passes = form.LayoutPasses();
  form.zoomOptions[1]->click();
  EXPECT_EQ(app.ZoomPercent, 60);  // as the option says, whatever the font reaches
  // The page shown is scaled, not laid out again.
  EXPECT_EQ(form.LayoutPasses(), passes);
  ASSERT_EQ(form.pageView()->Runs().size(), runs.size());
  EXPECT_EQ(app.CurrentPage, 4);
  EXPECT_EQ(form.pageBox->Page(), 4);
  EXPECT_TRUE(form.pageView()->isVisibleTo(form.frame));
  EXPECT_EQ(form.PageCount(), 4);
  EXPECT_TRUE(form.panel->isEnabled());
  EXPECT_EQ(ReadSetting("Setup", "Zoom", "none"), "none");  // written only when closing
}

// The program's own changes of the switches and options are no clicks: nothing is laid out or
// written; the user's clicks are.
TEST_F(MainWindowTest, TheProgramsOwnChangesAreNoClicks) {
  MainWindow& form = Ready(40);
  const int64_t passes = form.LayoutPasses();
  form.pageNumbersBox->setChecked(true);
  form.wrapBox->setChecked(true);
  form.lineNumbersBox->setChecked(true);
  form.zoomOptions[0]->setChecked(true);
  form.fitOptions[1]->setChecked(true);
  EXPECT_FALSE(app.ShowPageNumbers);
  EXPECT_FALSE(app.WrapLines);
  EXPECT_FALSE(app.LineNumbers);
  EXPECT_EQ(app.ZoomPercent, 100);
  EXPECT_EQ(app.Fit, layout::ZoomFit::None);
  EXPECT_EQ(form.LayoutPasses(), passes);
  EXPECT_EQ(ReadSetting("Setup", "NumberPage", "none"), "none");

  form.pageNumbersBox->setChecked(false);
  form.pageNumbersBox->click();
  EXPECT_TRUE(app.ShowPageNumbers);
  EXPECT_GT(form.LayoutPasses(), passes);
  EXPECT_EQ(ReadSetting("Setup", "NumberPage", "none"), "yes");
}
