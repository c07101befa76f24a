#include <gtest/gtest.h>

#include <sys/stat.h>
#include <QCheckBox>
#include <QCoreApplication>
#include <QEventLoop>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <functional>
#include <set>
#include <thread>

#include "app/wiring.h"
#include "layout/layout_state.h"
#include "layout/page_layout.h"
#include "layout/paper_measure.h"
#include "platform/units.h"
#include "support/case_name.h"
#include "support/view_fixture.h"
#include "view/page_geometry.h"
#include "view/printer_settings.h"

namespace {

// 10 lines of 12 points between two 1 cm margins.
constexpr double kTenLinePage = 10 * 12 + 2.0 * kPointsPerCm;

class PaginationTest : public ViewFixture {
 protected:
  // Lays out `text` on pages of `lines_per_page` lines.
  void Paginate(const std::string& text, double page_height = kTenLinePage) {
    printer.SetPrintableArea(576, page_height);
    UseTextFile("text.txt", text);
    MainWindow& form = Window();
    ASSERT_TRUE(ApplyPrinter());
    form.BuildPages();
  }
  std::vector<std::string> Lines(int from, int to) {
    std::vector<std::string> lines;
    for (int i = from; i <= to; ++i) lines.push_back("L" + std::to_string(i));
    return lines;
  }
};

}  // namespace

TEST_F(PaginationTest, EmptyFileGivesItsOnePage) {
  app.HeaderText = "Header";
  app.ShowPageNumbers = true;
  Paginate("");
  EXPECT_EQ(PictureTexts(0), (std::vector<std::string>{"Header", "- 1 -"}));
  EXPECT_EQ(Window().pageBar->maximum(), 0);
  EXPECT_EQ(app.CurrentPage, 1);
  EXPECT_TRUE(Window().panel->isEnabled());
}

// A UTF-16 text is shown decoded, without its mark; its NUL bytes make it no binary file.
TEST_F(PaginationTest, Utf16TextIsDecoded) {
  const std::u16string text = u"first\r\n\u00E9t\u00E9\r\nlast";
  std::string bytes = "\xFF\xFE";
  for (char16_t unit : text) bytes += std::string{char(unit & 0xFF), char(unit >> 8)};
  Paginate(bytes);
  EXPECT_TRUE(messages.shown.empty());
  EXPECT_EQ(PageLines(),
            (std::vector<std::vector<std::string>>{{"first", "\xC3\xA9t\xC3\xA9", "last"}}));
}

// Every page of a UTF-16 text is decoded, also one laid out again from the middle of the file.
TEST_F(PaginationTest, LaterPagesOfUtf16TextAreDecoded) {
  std::u16string text;
  for (int i = 0; i < 12; ++i) text += u"\u00E9t\u00E9\r\n" + std::u16string(24, u'x') + u"\r\n";
  std::string bytes = "\xFF\xFE";
  for (char16_t unit : text) bytes += std::string{char(unit & 0xFF), char(unit >> 8)};
  Paginate(bytes);
  const auto pages = PageLines();
  ASSERT_EQ(pages.size(), 3u);
  for (const auto& page : pages)
    for (const std::string& line : page)
      EXPECT_TRUE(line == "\xC3\xA9t\xC3\xA9" || line == std::string(24, 'x')) << line;
}

TEST_F(PaginationTest, AnEofTextLineIsAnOrdinaryLine) {
  Paginate("A\r\n$EOF\r\nB\r\n");
  EXPECT_EQ(PageLines(), (std::vector<std::vector<std::string>>{{"A", "$EOF", "B"}}));
}

// The pictures show the layout's pages as they come: every run with its text, font and place.
TEST_F(PaginationTest, PicturesShowTheLaidOutPages) {
  app.HeaderText = "Report";
  app.ShowPageNumbers = true;
  app.ZoomPercent = 60;
  WriteSetting("Setup", "HeaderSize", "14");
  Paginate(NumberedLines(25, "\r\n"));
  ASSERT_EQ(app.LinesPerPage, 10);

  MainWindow& form = Window();
  // The window lays the paper's pages out with the printer's measure, whatever the zoom.
  layout::DeviceMeasure measure(printer);
  const std::vector<layout::Page> pages =
      LayOutNumberedLines(session, layout::PaperPage(app, app.PrintableWidth), measure, 25);
  int index = 0;
  for (const layout::Page& page : pages) {
    ASSERT_TRUE(form.ShowIndexedPage(++index));
    const PagePicture* picture = form.pageView();
    ASSERT_EQ(picture->Runs().size(), page.runs.size()) << "page " << index;
    for (size_t r = 0; r < page.runs.size(); ++r) {
      const PagePicture::Run& shown = picture->Runs()[r];
      const layout::Run& laid_out = page.runs[r];
      EXPECT_EQ(picture->RunText(shown), page.RunText(laid_out));
      EXPECT_EQ(picture->Fonts()[shown.font], page.RunFont(laid_out));
      EXPECT_DOUBLE_EQ(shown.x, laid_out.x);
      EXPECT_DOUBLE_EQ(shown.y, laid_out.y);
    }
  }
  EXPECT_EQ(index, 4);
  EXPECT_EQ(form.pageBar->maximum(), 3);
  EXPECT_EQ(PageLines()[3], Lines(22, 25));
}

TEST_F(PaginationTest, PageBarStepsAndThePageShownAfterARebuild) {
  const std::pair<int, int> large_changes[] = {{2, 1}, {4, 1}, {5, 2}, {8, 3}};
  for (auto [pages, large] : large_changes) {
    Paginate(NumberedLines(pages * 10, "\r\n"));
    EXPECT_EQ(Window().pageBar->maximum(), pages - 1);
    EXPECT_EQ(Window().pageBar->pageStep(), large) << pages;
  }

  MainWindow& form = Window();
  app.CurrentPage = 5;  // on page 5 of 8, the new run builds 3
  Paginate(NumberedLines(30, "\r\n"));
  EXPECT_EQ(app.CurrentPage, 3);
  EXPECT_EQ(form.pageBar->value(), 2);
  EXPECT_EQ(form.pageBox->Page(), 3);
  EXPECT_TRUE(form.pageView()->isVisibleTo(form.frame));
  EXPECT_EQ(form.pageView()->RunText(form.pageView()->Runs().at(0)), "L21");  // page 3 is drawn

  app.CurrentPage = 2;  // on page 2, the new run builds 1
  Paginate(NumberedLines(5, "\r\n"));
  EXPECT_EQ(app.CurrentPage, 1);
  EXPECT_EQ(form.pageBox->Page(), 1);
  EXPECT_EQ(form.pageBar->maximum(), 0);
  EXPECT_EQ(form.PageCount(), 1);
  EXPECT_TRUE(form.pageView()->isVisibleTo(form.frame));
}

TEST_F(PaginationTest, ScrollRangeLeavesAFifthOfTheFrame) {
  UseTextFile("text.txt", "A\r\n");
  MainWindow& form = Window();
  ASSERT_TRUE(ApplyPrinter());
  form.BuildPages();
  // The picture at 100 per cent: 576 points, 768 pixels, in a frame 7335 twips wide.
  EXPECT_EQ(form.pageView()->WidthTwips(), 11520);
  EXPECT_EQ(form.frame->width() * 15, 7335);
  EXPECT_EQ(form.horizontalBar->maximum(), 5408);  // 11520 - 7335 / 1.2 = 5407.5
}

TEST_F(PaginationTest, ClosingDuringARunStopsIt) {
  printer.SetPrintableArea(576, kTenLinePage);
  UseTextFile("text.txt", NumberedLines(100, "\r\n"));
  MainWindow& form = Window();
  ASSERT_TRUE(ApplyPrinter());
  PaginationGate gate(form, 2);
  form.WaitForEachPagination(false);
  form.BuildPages();
  gate.WaitUntilHeld();
  form.close();
  EXPECT_FALSE(form.Paginating());
  EXPECT_TRUE(app.Closing);
  EXPECT_TRUE(messages.shown.empty());
  EXPECT_EQ(form.PageCount(), 2);  // stopped where the first page break began page 2
  EXPECT_FALSE(form.printButton->isEnabledTo(form.panel));  // no browsing set up
  EXPECT_EQ(app.ProgressLine, nullptr);
  EXPECT_EQ(app.FileIO, nullptr);
  EXPECT_EQ(ReadSetting("Setup", "Zoom", ""), "100.0");  // the close handling ran
  QCoreApplication::processEvents();  // a report posted before the stop changes nothing
  EXPECT_EQ(form.PageCount(), 2);
}

// The page the user is on shows as soon as it is laid out, while the pagination goes on: the page
// box says the count found so far with a "+", and the page bar grows until every page is found.
TEST_F(PaginationTest, TheFirstPageShowsBeforeTheIndexIsComplete) {
  printer.SetPrintableArea(576, kTenLinePage);
  UseTextFile("text.txt", NumberedLines(100, "\r\n"));
  MainWindow& form = Window();
  ASSERT_TRUE(ApplyPrinter());
  PaginationGate gate(form, 4);
  form.WaitForEachPagination(false);
  form.BuildPages();
  gate.WaitUntilHeld();
  ASSERT_TRUE(form.Paginating());
  EXPECT_LT(form.PageCount(), 10);
  ASSERT_FALSE(form.pageView()->Runs().empty());
  EXPECT_EQ(form.pageView()->RunText(form.pageView()->Runs()[0]), "L1");
  EXPECT_TRUE(form.pageBox->text().endsWith(QStringLiteral("+")))
      << form.pageBox->text().toStdString();
  EXPECT_FALSE(form.panel->isEnabled());
  gate.Release();
  QEventLoop loop;
  QObject::connect(&form, &MainWindow::PaginationEnded, &loop, &QEventLoop::quit);
  if (form.Paginating()) loop.exec();
  EXPECT_EQ(form.PageCount(), 10);
  EXPECT_EQ(form.pageBar->maximum(), 9);
  EXPECT_EQ(form.pageBox->text(), "1 of 10");
  EXPECT_TRUE(form.panel->isEnabled());
  EXPECT_EQ(PageLines()[9], Lines(91, 100));
}

// A pagination stopped half-way by a settings change or another file gives way to the next one,
// whose pages are those a whole pagination of the same text and settings finds.
TEST_F(PaginationTest, AChangeMidWayStopsTheRunAndStartsTheNext) {
  struct Case {
    const char* what;
    std::function<void(MainWindow&, const std::string& other)> change;
  };
  const Case cases[] = {
      {"wrap",
       [](MainWindow& form, const std::string&) {
         form.wrapBox->setChecked(true);
         form.OnWrapClicked();
       }},
      {"page numbers",
       [](MainWindow& form, const std::string&) {
         form.pageNumbersBox->setChecked(true);
         form.OnPageNumbersClicked();
       }},
      {"another file",
       [this](MainWindow&, const std::string& other) { ShowTextFile(session, other); }},
  };
  printer.SetPrintableArea(576, kTenLinePage);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    app.WrapLines = app.ShowPageNumbers = false;
    UseTextFile("text.txt", NumberedLines(95, "\r\n") + std::string(300, 'w') + "\r\n");
    const std::string other = dir.Write("other.txt", NumberedLines(57, "\n"));
    MainWindow& form = Window();
    form.wrapBox->setChecked(false);
    form.pageNumbersBox->setChecked(false);
    ASSERT_TRUE(ApplyPrinter());
    {
      PaginationGate gate(form, 3);
      form.WaitForEachPagination(false);
      form.BuildPages();
      gate.WaitUntilHeld();
      ASSERT_TRUE(form.Paginating());
      EXPECT_LT(form.PageCount(), 10);
      c.change(form, other);
      QEventLoop loop;
      QObject::connect(&form, &MainWindow::PaginationEnded, &loop, &QEventLoop::quit);
      if (form.Paginating()) loop.exec();
      form.WaitForEachPagination(true);
    }
    const int32_t pages = form.PageCount();
    const std::vector<std::vector<std::string>> lines = PageLines();
    form.BuildPages();  // the whole pagination of the same text and settings
    EXPECT_EQ(pages, form.PageCount());
    EXPECT_EQ(lines, PageLines());
    EXPECT_TRUE(form.panel->isEnabled());
  }
}

// The pagination lays its pages out on a thread of its own, through its own copy of the
// printer's measure: the printer device itself is measured only on the window's thread.
TEST_F(PaginationTest, PagesAreLaidOutOffTheWindowsThread) {
  app.WrapLines = true;
  printer.SetPrintableArea(576, kTenLinePage);
  UseTextFile("text.txt", std::string(400, 'w') + "\n" + NumberedLines(30, "\n"));
  MainWindow& form = Window();
  ASSERT_TRUE(ApplyPrinter());
  PaginateInTheEventLoop(form);
  ASSERT_GT(form.PageCount(), 3);
  const std::set<std::thread::id> copies = printer.CopiesMeasuredOn();
  ASSERT_EQ(copies.size(), 1u);
  EXPECT_NE(*copies.begin(), std::this_thread::get_id());
  for (const std::thread::id& thread : printer.DeviceMeasuredOn())
    EXPECT_EQ(thread, std::this_thread::get_id());
}

TEST_F(PaginationTest, TextFilesThatCannotBeReadGiveAMessage) {
  MainWindow& form = Window();
  ASSERT_TRUE(ApplyPrinter());
  app.TextFilePath = dir.Path();
  app.TextFileName = "missing.txt";
  form.BuildPages();
  ASSERT_EQ(messages.shown.size(), 1u);
  EXPECT_EQ(messages.shown[0].icon, platform::MessageIcon::Error);
  EXPECT_NE(messages.shown[0].text.find("No such file"), std::string::npos)
      << messages.shown[0].text;
  EXPECT_FALSE(form.panel->isEnabled());                   // only the scroll bars stay usable
  EXPECT_TRUE(form.printButton->isEnabledTo(form.panel));  // enabled, inside the disabled panel

  messages.shown.clear();
  ASSERT_EQ(mkdir(dir.File("folder").c_str(), 0755), 0);
  app.TextFileName = "folder";
  form.BuildPages();
  ASSERT_EQ(messages.shown.size(), 1u);
  EXPECT_NE(messages.shown[0].text.find("directory"), std::string::npos) << messages.shown[0].text;

  messages.shown.clear();
  app.TextFileName = "program";
  dir.Write("program", std::string("\x7F"
                                   "ELF\x02\x01\0\0",
                                   8));
  form.BuildPages();
  ASSERT_EQ(messages.shown.size(), 1u);
  EXPECT_EQ(messages.shown[0].text,
            dir.File("program") + ": this looks like a binary file, not text.");
  EXPECT_EQ(messages.shown[0].icon, platform::MessageIcon::Error);
  EXPECT_FALSE(form.panel->isEnabled());

  messages.shown.clear();
  app.TextFilePath = "";
  app.TextFileName = "/dev/zero";  // would never end
  form.BuildPages();
  ASSERT_EQ(messages.shown.size(), 1u);
  EXPECT_NE(messages.shown[0].text.find("device"), std::string::npos) << messages.shown[0].text;
}

// A line of megabytes is read past and kept only as far as the page can show it.
TEST_F(PaginationTest, AHugeLineIsKeptOnlyAsFarAsAPageCanShow) {
  std::string text(3'000'000, 'x');
  text += "\r\nlast\r\n";
  Paginate(text);
  const auto lines = PageLines().at(0);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_LT(lines[0].size(), 10000u);  // no more than the paper's dots across can show
  EXPECT_EQ(lines[0], std::string(lines[0].size(), 'x'));
  EXPECT_EQ(lines[1], "last");
  Window().show();
  Window().pageView()->repaint();
}

// With Wrap Lines on, a line of megabytes is laid out whole: its pieces fill pages to its end,
// and every page is shown as laid out.
TEST_F(PaginationTest, AWrappedHugeLineIsShownToItsEnd) {
  std::string line;
  int last = 0;
  while (line.size() < 200000) line += std::to_string(++last) + ' ';
  app.WrapLines = true;
  Paginate(line + "\r\nlast\r\n");
  std::string shown;
  for (const auto& page : PageLines())
    for (const std::string& body : page) shown += body;
  EXPECT_EQ(shown, line + "last");
  EXPECT_TRUE(messages.shown.empty());
}

// The page bar is not bounded by 16 bits: a text of more pages than that is paginated whole and
// browsed to its last page.
TEST_F(PaginationTest, MorePagesThanSixteenBitsHoldAreBrowsedToTheEnd) {
  Paginate(NumberedLines(40000, "\n"), 12 + 2.0 * kPointsPerCm);  // one line a page
  ASSERT_EQ(app.LinesPerPage, 1);
  EXPECT_TRUE(messages.shown.empty());
  MainWindow& form = Window();
  EXPECT_EQ(form.PageCount(), 40000);
  EXPECT_EQ(form.pageBar->maximum(), 39999);
  form.pageBar->setValue(39999);
  EXPECT_EQ(app.CurrentPage, 40000);
  EXPECT_EQ(form.pageBox->Page(), 40000);
  EXPECT_EQ(form.pageView()->RunText(form.pageView()->Runs().at(0)), "L40000");
  EXPECT_EQ(PictureTexts(32768), std::vector<std::string>{"L32769"});
}

// A file that changed on disk after it was indexed is paginated again when a page of it is to
// be shown, never drawn from the old offsets.
TEST_F(PaginationTest, AFileChangedAfterItsIndexIsPaginatedAgain) {
  Paginate(NumberedLines(30, "\r\n"));  // three pages of ten
  MainWindow& form = Window();
  ASSERT_EQ(form.PageCount(), 3);
  // Rewritten with lines of another length: the old offsets fall inside lines.
  std::string text;
  for (int i = 1; i <= 50; ++i) text += "new line " + std::to_string(i) + " of the rewrite\r\n";
  dir.Write("text.txt", text);
  EXPECT_FALSE(form.ShowIndexedPage(2));
  form.pageBar->setValue(1);       // to page 2
  EXPECT_EQ(form.PageCount(), 5);  // paginated again
  EXPECT_EQ(app.CurrentPage, 2);
  EXPECT_EQ(form.pageView()->RunText(form.pageView()->Runs().at(0)), "new line 11 of the rewrite");
  EXPECT_TRUE(messages.shown.empty());
}
