#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <sys/stat.h>

#include "app/printer_settings.h"
#include "platform/event_loop.h"
#include "support/case_name.h"
#include "support/view_fixture.h"
#include "view/page_geometry.h"

namespace {

// 10 lines of 12 points between two 1 cm margins.
constexpr double kTenLinePage = 10 * 12 + 2.0 * kPointsPerCm;

class PaginationTest : public ViewFixture {
 protected:
  // Lays out `text` on pages of `lines_per_page` lines.
  void Paginate(const std::string& text, double page_height = kTenLinePage) {
    printer.SetPrintableArea(576, page_height);
    UseTextFile("text.txt", text);
    Form1& form = Window();
    ASSERT_TRUE(ApplyPrinterSettings());
    form.BuildPages();
  }
  std::vector<std::string> Lines(int from, int to) {
    std::vector<std::string> lines;
    for (int i = from; i <= to; ++i) lines.push_back("L" + std::to_string(i));
    return lines;
  }
};

struct BreakCase {
  const char* what;
  std::string text;
  std::vector<int> lines_per_page;  // body lines on each page
};
void PrintTo(const BreakCase& c, std::ostream* os) { *os << c.what; }

class PageBreakTest : public PaginationTest, public ::testing::WithParamInterface<BreakCase> {};

}  // namespace

TEST_P(PageBreakTest, BreaksLikeThePrinter) {
  const BreakCase& c = GetParam();
  Paginate(c.text);
  ASSERT_EQ(App.LinesPerPage, 10);
  const auto pages = PageLines();
  ASSERT_EQ(pages.size(), c.lines_per_page.size());
  int next = 1;
  for (size_t i = 0; i < pages.size(); ++i) {
    EXPECT_EQ(pages[i], Lines(next, next + c.lines_per_page[i] - 1)) << "page " << i + 1;
    next += c.lines_per_page[i];
  }
  EXPECT_EQ(Window().scbPag->maximum(), static_cast<int>(c.lines_per_page.size()) - 1);
  EXPECT_TRUE(messages.shown.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Texts, PageBreakTest,
    ::testing::Values(BreakCase{"exactly two pages with CR LF", NumberedLines(20, "\r\n"), {10, 10}},
                      BreakCase{"exactly two pages with LF", NumberedLines(20, "\n"), {10, 10}},
                      BreakCase{"exactly two pages, no final line end",
                                NumberedLines(20, "\r\n", false), {10, 10}},
                      BreakCase{"one line more", NumberedLines(21, "\r\n"), {10, 10, 1}},
                      BreakCase{"one page", NumberedLines(10, "\n"), {10}},
                      BreakCase{"a CR alone ends a line", NumberedLines(12, "\r"), {10, 2}}),
    CaseName());

TEST_F(PaginationTest, EmptyFileGivesOneBlankPage) {
  App.HeaderText = "Header";
  App.ShowPageNumbers = true;
  Paginate("");
  EXPECT_TRUE(PictureTexts(0).empty());
  EXPECT_EQ(Window().scbPag->maximum(), 0);
  EXPECT_EQ(App.CurrentPage, 1);
  EXPECT_TRUE(Window().Frame1->isEnabled());
}

TEST_F(PaginationTest, AnEofTextLineIsAnOrdinaryLine) {
  Paginate("A\r\n$EOF\r\nB\r\n");
  EXPECT_EQ(PageLines(), (std::vector<std::vector<std::string>>{{"A", "$EOF", "B"}}));
}

TEST_F(PaginationTest, HeaderAndPageNumberLayouts) {
  struct Case {
    const char* header;
    bool numbers;
    std::vector<std::string> page1, page2;
  };
  const Case cases[] = {
      {"Report", false, {"Report", "L1"}, {"Report", "L8"}},
      {"Report", true, {"Report", "- 1 -", "L1"}, {"Report", "- 2 -", "L8"}},
      {"", true, {"- 1 -", "L1"}, {"- 2 -", "L8"}},
      {"", false, {"L1"}, {"L11"}},
  };
  for (const Case& c : cases) {
    App.HeaderText = c.header;
    App.ShowPageNumbers = c.numbers;
    Paginate(NumberedLines(20, "\r\n"));
    std::vector<std::string> page1 = PictureTexts(0), page2 = PictureTexts(1);
    page1.resize(c.page1.size());
    page2.resize(c.page2.size());
    EXPECT_EQ(page1, c.page1) << c.header << c.numbers;
    EXPECT_EQ(page2, c.page2) << c.header << c.numbers;
  }
}

TEST_F(PaginationTest, HeaderFontsAndPlaces) {
  App.HeaderText = "Report";
  App.ShowPageNumbers = true;
  App.ZoomPercent = 100;
  WriteSetting("Setup", "HeaderSize", "14");
  Paginate(NumberedLines(20, "\r\n"));
  const PagePicture* p1 = Window().picView(0);
  const PagePicture* p2 = Window().picView(1);
  auto font_of = [](const PagePicture* p, size_t i) { return p->Fonts()[p->Runs()[i].font]; };
  EXPECT_EQ(font_of(p1, 0), (PictureFont{"Times New Roman", 14, true, false}));
  EXPECT_EQ(font_of(p1, 1), (PictureFont{"Times New Roman", 12, true, false}));  // the number
  EXPECT_EQ(font_of(p2, 0), (PictureFont{"Times New Roman", 6, false, false}));
  EXPECT_EQ(font_of(p2, 1), (PictureFont{"Times New Roman", 12, true, false}));
  // Header at the left margin, the number on the same line at the right; the body of every
  // page starts where page 1's does.
  EXPECT_FLOAT_EQ(p1->Runs()[0].x, 2 * 567);
  EXPECT_FLOAT_EQ(p1->Runs()[1].y, p1->Runs()[0].y);
  EXPECT_GT(p1->Runs()[1].x, p1->WidthTwips() / 2);
  EXPECT_LT(p1->Runs()[1].x, p1->WidthTwips());
  EXPECT_FLOAT_EQ(p2->Runs()[2].y, p1->Runs()[2].y);
  // Seven body lines a page: the header block takes three of the ten slots.
  EXPECT_EQ(PageLines()[0], Lines(1, 7));
  EXPECT_EQ(PageLines()[1], Lines(8, 14));
}

TEST_F(PaginationTest, MarginsScaleWithTheZoom) {
  App.ZoomPercent = 45;
  App.FontSize = 10;  // 4.5 points: the zoom stays 45
  Paginate("A\r\n");
  const PagePicture::Run& run = Window().picView(0)->Runs().at(0);
  EXPECT_NEAR(run.x, 510.3, 1e-3);
  EXPECT_NEAR(run.y, 255.15, 1e-3);
}

TEST_F(PaginationTest, EveryPageGetsABodyLineUnderAHeaderThatFillsIt) {
  App.HeaderText = "Header";
  for (double height : {2 * 12 + 2.0 * kPointsPerCm, 3 * 12 + 2.0 * kPointsPerCm, 50.0}) {
    Paginate(NumberedLines(3, "\r\n"), height);
    ASSERT_LE(App.LinesPerPage, 3);
    EXPECT_EQ(PageLines(),
              (std::vector<std::vector<std::string>>{{"L1"}, {"L2"}, {"L3"}}))
        << App.LinesPerPage;
  }
}

TEST_F(PaginationTest, PageBarStepsAndThePageShownAfterARebuild) {
  const std::pair<int, int> large_changes[] = {{2, 1}, {4, 1}, {5, 2}, {8, 3}};
  for (auto [pages, large] : large_changes) {
    Paginate(NumberedLines(pages * 10, "\r\n"));
    EXPECT_EQ(Window().scbPag->maximum(), pages - 1);
    EXPECT_EQ(Window().scbPag->pageStep(), large) << pages;
  }

  Form1& form = Window();
  App.CurrentPage = 5;  // on page 5 of 8, the new run builds 3
  Paginate(NumberedLines(30, "\r\n"));
  EXPECT_EQ(App.CurrentPage, 3);
  EXPECT_EQ(form.scbPag->value(), 2);
  EXPECT_EQ(form.LblPag->text(), "3");
  EXPECT_TRUE(form.picView(2)->isVisibleTo(form.frame));
  EXPECT_FALSE(form.picView(0)->isVisibleTo(form.frame));

  App.CurrentPage = 2;  // on page 2, the new run builds 1
  Paginate(NumberedLines(5, "\r\n"));
  EXPECT_EQ(App.CurrentPage, 1);
  EXPECT_EQ(form.LblPag->text(), "1");
  EXPECT_EQ(form.scbPag->maximum(), 0);
  EXPECT_EQ(form.PictureCount(), 1);
  EXPECT_TRUE(form.picView(0)->isVisibleTo(form.frame));
}

TEST_F(PaginationTest, ScrollRangeLeavesAFifthOfTheFrame) {
  UseTextFile("text.txt", "A\r\n");
  Form1& form = Window();
  ASSERT_TRUE(ApplyPrinterSettings());
  App.PageWidth = 12000;  // in a frame 7335 twips wide
  form.BuildPages();
  EXPECT_EQ(form.frame->width() * 15, 7335);
  EXPECT_EQ(form.Hscb->maximum(), 5888);  // 12000 - 7335 / 1.2 = 5887.5
}

TEST_F(PaginationTest, ClosingDuringARunStopsIt) {
  class CloseOnYield : public platform::EventLoopSeam {
   public:
    double Now() override { return 0; }
    void Yield() override {
      ++yields;
      Form1::Get().close();
    }
    int yields = 0;
  } seam;
  printer.SetPrintableArea(576, kTenLinePage);
  UseTextFile("text.txt", NumberedLines(100, "\r\n"));
  Form1& form = Window();
  ASSERT_TRUE(ApplyPrinterSettings());
  platform::SetEventLoopSeam(&seam);
  form.BuildPages();
  platform::SetEventLoopSeam(nullptr);
  EXPECT_EQ(seam.yields, 1);
  EXPECT_TRUE(App.Closing);
  EXPECT_TRUE(messages.shown.empty());
  EXPECT_EQ(form.PictureCount(), 1);          // stopped at the first page break
  EXPECT_FALSE(form.cmdPrint->isEnabledTo(form.Frame1));  // no browsing set up
  EXPECT_EQ(App.ProgressLine, nullptr);
  EXPECT_EQ(App.FileIO, nullptr);
  EXPECT_EQ(ReadSetting("Setup", "Zoom", ""), "100.0");  // the close handling ran
}

TEST_F(PaginationTest, TextFilesThatCannotBeReadGiveAMessage) {
  Form1& form = Window();
  ASSERT_TRUE(ApplyPrinterSettings());
  App.TextFilePath = dir.Path();
  App.TextFileName = "missing.txt";
  form.BuildPages();
  ASSERT_EQ(messages.shown.size(), 1u);
  EXPECT_EQ(messages.shown[0].icon, platform::MessageIcon::Error);
  EXPECT_NE(messages.shown[0].text.find("No such file"), std::string::npos)
      << messages.shown[0].text;
  EXPECT_FALSE(form.Frame1->isEnabled());  // only the scroll bars stay usable
  EXPECT_TRUE(form.cmdPrint->isEnabledTo(form.Frame1));  // enabled, inside the disabled panel

  messages.shown.clear();
  ASSERT_EQ(mkdir(dir.File("folder").c_str(), 0755), 0);
  App.TextFileName = "folder";
  form.BuildPages();
  ASSERT_EQ(messages.shown.size(), 1u);
  EXPECT_NE(messages.shown[0].text.find("directory"), std::string::npos)
      << messages.shown[0].text;

  messages.shown.clear();
  App.TextFilePath = "";
  App.TextFileName = "/dev/zero";  // would never end
  form.BuildPages();
  ASSERT_EQ(messages.shown.size(), 1u);
  EXPECT_NE(messages.shown[0].text.find("device"), std::string::npos) << messages.shown[0].text;
}

TEST_F(PaginationTest, AHugeLineIsKeptOnlyAsFarAsAPageCanShow) {
  // 3 MB without a line end, then a line with a character that a cut would split.
  std::string text(3'000'000, 'x');
  text += "\r\n" + std::string(kMaxLineBytes - 1, 'y') + "\xC3\xA9" + "tail\r\nlast\r\n";
  Paginate(text);
  const auto lines = PageLines().at(0);
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0], std::string(kMaxLineBytes, 'x'));
  EXPECT_EQ(lines[1], std::string(kMaxLineBytes - 1, 'y'));  // the split character goes too
  EXPECT_EQ(lines[2], "last");
  Window().show();
  Window().picView(0)->repaint();  // draws without laying out megabytes
}

TEST_F(PaginationTest, MorePagesThanThePageBarHoldsGiveAClearMessage) {
  Paginate(NumberedLines(32769, "\n"), 12 + 2.0 * kPointsPerCm);  // one line a page
  ASSERT_EQ(App.LinesPerPage, 1);
  ASSERT_EQ(messages.shown.size(), 1u);
  EXPECT_NE(messages.shown[0].text.find("at most 32768 pages"), std::string::npos)
      << messages.shown[0].text;
  EXPECT_EQ(Window().scbPag->maximum(), 32767);  // the pages built so far can be looked through
  EXPECT_EQ(PageLines().back(), std::vector<std::string>{"L32768"});
}
