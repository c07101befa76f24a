// The window's header that says what the page is, its Line Numbers switch and its columns
// choice: written when they change, the pages built again, and the page shown the page printed.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QEventLoop>
#include <QTest>
#include <QTimer>
#include <optional>

#include "fileio/file_access.h"
#include "fileio/text_file_check.h"
#include "platform/units.h"
#include "print/file_printer.h"
#include "support/view_fixture.h"
#include "view/main_window.h"

namespace {

// 10 lines of 12 points between two 1 cm margins.
constexpr double kTenLinePage = 10 * 12 + 2.0 * kPointsPerCm;

class HeaderNumbersColumnsTest : public ViewFixture {
 protected:
  MainWindow& Ready(const std::string& text) {
    printer.SetPrintableArea(576, kTenLinePage);
    UseTextFile("text.txt", text);
    EXPECT_TRUE(ApplyPrinter());
    Window().BuildPages();
    return Window();
  }

  // Every text the print job draws, page by page, as the recording printer received it.
  std::vector<std::vector<std::string>> Printed() {
    FileAccess reader;
    const std::string name = app.TextFileFullName();
    const int32_t handle = OpenTextFile(reader, name);
    FilePrinter paper(reader, handle, name, app, session.settings, printer);
    FilePrinter::Step step = FilePrinter::Step::More;
    while (step == FilePrinter::Step::More) step = paper.Next();
    EXPECT_EQ(step, FilePrinter::Step::Done);
    printer.EndDoc();
    std::vector<std::vector<std::string>> pages;
    for (const auto& page : printer.Delivered().back()) {
      pages.emplace_back();
      for (const auto& printed : page) pages.back().push_back(printed.text);
    }
    return pages;
  }
};

}  // namespace

// Line Numbers is written at once and the pages are built again: each line's number before it.
TEST_F(HeaderNumbersColumnsTest, LineNumbersSwitchWritesAndRebuilds) {
  MainWindow& form = Ready(NumberedLines(12, "\r\n"));
  ASSERT_FALSE(app.LineNumbers);
  form.lineNumbersBox->click();
  EXPECT_TRUE(app.LineNumbers);
  EXPECT_EQ(ReadSetting("Setup", "LineNumbers", ""), "yes");
  EXPECT_EQ(PictureTexts(1), (std::vector<std::string>{"11", "L11", "12", "L12"}));
  form.lineNumbersBox->click();
  EXPECT_FALSE(app.LineNumbers);
  EXPECT_EQ(ReadSetting("Setup", "LineNumbers", ""), "no");
  EXPECT_EQ(PictureTexts(1), (std::vector<std::string>{"L11", "L12"}));
}

// The columns choice is written at once and the pages are built again: two columns hold twice
// the lines of a page, side by side.
TEST_F(HeaderNumbersColumnsTest, ColumnsChoiceWritesAndRebuilds) {
  MainWindow& form = Ready(NumberedLines(40, "\r\n"));
  ASSERT_EQ(form.PageCount(), 4);
  ASSERT_EQ(form.columnsBox->currentText(), "1");
  form.columnsBox->setCurrentIndex(1);
  EXPECT_EQ(app.Columns, 2);
  EXPECT_EQ(ReadSetting("Setup", "Columns", ""), "2");
  EXPECT_EQ(form.PageCount(), 2);
  ASSERT_TRUE(form.ShowIndexedPage(1));
  const PagePicture& picture = *form.pageView();
  ASSERT_EQ(picture.Runs().size(), 20u);
  EXPECT_EQ(picture.RunText(picture.Runs()[10]), "L11");
  EXPECT_EQ(picture.Runs()[10].y, picture.Runs()[0].y);       // the second column's top
  EXPECT_GT(picture.Runs()[10].x, picture.PaperWidth() / 2);  // points
  form.columnsBox->setCurrentIndex(3);
  EXPECT_EQ(ReadSetting("Setup", "Columns", ""), "4");
  EXPECT_EQ(form.PageCount(), 1);
  form.columnsBox->setCurrentIndex(0);
  EXPECT_EQ(ReadSetting("Setup", "Columns", ""), "1");
  EXPECT_EQ(form.PageCount(), 4);
}

// Alt+L switches Line Numbers as a click does; Alt+M leads to the columns box, where a digit
// chooses (the arrow keys scroll the page wherever the focus is).
TEST_F(HeaderNumbersColumnsTest, AccessKeys) {
  MainWindow& form = Ready(NumberedLines(40, "\r\n"));
  form.show();
  QApplication::setActiveWindow(&form);
  ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
  QTest::keyClick(form.pageView(), Qt::Key_L, Qt::AltModifier);
  // A button's access key clicks it once its pressed look has shown.
  QTRY_VERIFY(app.LineNumbers);
  EXPECT_EQ(ReadSetting("Setup", "LineNumbers", ""), "yes");
  QTest::keyClick(form.pageView(), Qt::Key_M, Qt::AltModifier);
  EXPECT_TRUE(form.columnsBox->hasFocus());
  QTest::keyClick(form.columnsBox, Qt::Key_2);
  EXPECT_EQ(app.Columns, 2);
  EXPECT_EQ(ReadSetting("Setup", "Columns", ""), "2");
  EXPECT_EQ(form.PageCount(), 2);
}

// The window shows the switches the settings file holds; a file from before the keys has
// neither, and a count of columns out of range gives one.
TEST_F(HeaderNumbersColumnsTest, LoadTakesTheSwitchesFromTheSettings) {
  const struct {
    const char* line_numbers;
    const char* columns;
    bool numbered;
    int shown_columns;
  } cases[] = {{"yes", "3", true, 3}, {"", "", false, 1},   {"no", "7", false, 1},
               {"on", "0", true, 1},  {"0", "4", false, 4}, {"1", "2.4", true, 2}};
  for (const auto& c : cases) {
    session.EndWindow();
    WriteSetting("Setup", "LineNumbers", c.line_numbers);
    WriteSetting("Setup", "Columns", c.columns);
    MainWindow& form = Window();
    EXPECT_EQ(app.LineNumbers, c.numbered) << c.line_numbers;
    EXPECT_EQ(form.lineNumbersBox->isChecked(), c.numbered) << c.line_numbers;
    EXPECT_EQ(app.Columns, c.shown_columns) << c.columns;
    EXPECT_EQ(form.columnsBox->currentText().toInt(), c.shown_columns) << c.columns;
    // Taking them in writes nothing.
    EXPECT_EQ(ReadSetting("Setup", "Columns", "none"), *c.columns ? c.columns : "none");
  }
}

// {pages} is the count found so far followed by "+" while the pagination runs, and the count
// once it has found every page, when the page shown is laid out again.
TEST_F(HeaderNumbersColumnsTest, ThePageCountIsFilledInOnceEveryPageIsFound) {
  app.HeaderText = "{file} page {page} of {pages}";
  printer.SetPrintableArea(576, kTenLinePage);
  UseTextFile("text.txt", NumberedLines(40, "\r\n"));  // six pages of seven lines
  ASSERT_TRUE(ApplyPrinter());
  MainWindow& form = Window();
  {
    PaginationGate gate(form, 3);
    form.WaitForEachPagination(false);
    form.BuildPages();
    gate.WaitUntilHeld();
    ASSERT_TRUE(form.Paginating());
    const PagePicture* picture = form.pageView();
    ASSERT_FALSE(picture->Runs().empty());
    EXPECT_EQ(picture->RunText(picture->Runs()[0]), "text.txt page 1 of 2+");  // page 2 begun
    gate.Release();
    QEventLoop loop;
    QObject::connect(&form, &MainWindow::PaginationEnded, &loop, &QEventLoop::quit);
    if (form.Paginating()) loop.exec();
    form.WaitForEachPagination(true);
  }
  const PagePicture& picture = *form.pageView();
  EXPECT_EQ(picture.RunText(picture.Runs()[0]), "text.txt page 1 of 6");  // drawn again
  EXPECT_EQ(PictureTexts(2).front(), "text.txt page 3 of 6");
  EXPECT_EQ(form.pageBox->text(), "1 of 6");
}

// What the window shows is what the print job draws: the filled-in header (the page count known
// before the first page), the numbers and the columns, on every page.
TEST_F(HeaderNumbersColumnsTest, TheWindowShowsThePagesThePrintJobDraws) {
  app.HeaderText = "{file} page {page} of {pages} ({path})";
  app.ShowPageNumbers = true;
  app.LineNumbers = true;
  app.Columns = 2;
  app.WrapLines = true;
  std::string text;
  for (int i = 1; i <= 30; ++i)
    text += "line " + std::to_string(i) + (i % 7 == 0 ? " with words enough to wrap it" : "") +
            (i == 17 ? "\f" : "") + "\n";
  MainWindow& form = Ready(text);
  const std::vector<std::vector<std::string>> printed = Printed();
  ASSERT_EQ(static_cast<int>(printed.size()), form.PageCount());
  ASSERT_GE(printed.size(), 3u);
  for (int page = 1; page <= form.PageCount(); ++page) {
    const std::vector<std::string> shown = PictureTexts(page - 1);
    EXPECT_EQ(shown, printed[static_cast<size_t>(page - 1)]) << "page " << page;
    EXPECT_EQ(shown.at(0), "text.txt page " + std::to_string(page) + " of " +
                               std::to_string(printed.size()) + " (" + app.TextFileFullName() +
                               ")");
  }
}
