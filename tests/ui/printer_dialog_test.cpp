#include "ui/printer_dialog.h"

#include <gtest/gtest.h>

#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <cstdio>

#include "layout/page_rules.h"
#include "platform/qt_printer_device.h"
#include "print/print_fixture.h"
#include "print/print_job.h"
#include "support/test_cups.h"
#include "ui/command_fixture.h"

namespace {

using platform::PageSetupAnswer;

class SetupCommandTest : public CommandFixture {
 protected:
  void Confirm(std::optional<int16_t> orientation) {
    dialog.answer = PageSetupAnswer{orientation, std::nullopt, std::nullopt};
    Window().setupButton->click();
  }
  std::vector<size_t> LinesPerPicture() {
    std::vector<size_t> counts;
    for (const auto& page : PageLines()) counts.push_back(page.size());
    return counts;
  }
  PageSetupAnswerer dialog;
};

}  // namespace

TEST_F(SetupCommandTest, DialogStartsOnTheCurrentPrinterAndOrientation) {
  printer.SetDeviceName("Office laser");
  Window().setupButton->click();  // cancelled
  app.Orientation = 2;
  Window().setupButton->click();
  ASSERT_EQ(dialog.requests.size(), 2u);
  for (const platform::PageSetupRequest& request : dialog.requests) {
    EXPECT_EQ(request.owner, &Window());
    EXPECT_EQ(request.printer_name, "Office laser");
    EXPECT_TRUE(request.setup_dialog);
    EXPECT_FALSE(request.allow_selection);
  }
  // Portrait starts from the printer's defaults, landscape is handed over.
  EXPECT_FALSE(dialog.requests[0].orientation);
  EXPECT_EQ(dialog.requests[1].orientation, std::optional<int16_t>(2));
}

TEST_F(SetupCommandTest, CancelChangesAndWritesNothing) {
  const std::string before = ReadFileBytes(SettingsFile());
  printer.Print("left over", true);  // a pending document stays as it is
  ChangeText();
  dialog.answer.reset();
  Window().setupButton->click();
  EXPECT_EQ(app.Orientation, 1);
  EXPECT_EQ(printer.Orientation(), 1);
  EXPECT_EQ(ReadFileBytes(SettingsFile()), before);
  EXPECT_FALSE(Rebuilt());
  EXPECT_TRUE(printer.DocumentOpen());
  EXPECT_TRUE(messages.shown.empty());
}

TEST_F(SetupCommandTest, LandscapeRebuildsThePagesWithTheLandscapeGeometry) {
  ASSERT_EQ(LinesPerPicture(), (std::vector<size_t>{61, 59}));  // 792 points high
  printer.Print("left over", true);
  Confirm(2);
  EXPECT_EQ(app.Orientation, 2);
  EXPECT_EQ(printer.Orientation(), 2);
  EXPECT_EQ(Setting("Setup", "Orientation"), "2");
  // The pending document went out before the printer changed.
  ASSERT_EQ(printer.Delivered().size(), 1u);
  // 576 points high now, and a page picture wider than high.
  EXPECT_EQ(app.LinesPerPage, 43);
  EXPECT_EQ(LinesPerPicture(), (std::vector<size_t>{43, 43, 34}));
  EXPECT_FLOAT_EQ(app.PageAspect, 576.0f / 792.0f);
  EXPECT_GT(Window().pageView()->WidthTwips(), Window().pageView()->HeightTwips());
  EXPECT_EQ(Window().pageBar->maximum(), 2);
  EXPECT_TRUE(messages.shown.empty());
}

TEST_F(SetupCommandTest, ConfirmationWithoutChangeStillWritesAndRebuilds) {
  struct Case {
    const char* what;
    int16_t current;
    std::optional<int16_t> answered;
    int16_t result;
  };
  const Case cases[] = {{"portrait kept", 1, 1, 1},
                        {"no orientation keeps landscape", 2, std::nullopt, 2},
                        {"no orientation keeps portrait", 1, std::nullopt, 1},
                        {"0 is portrait", 2, 0, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    app.Orientation = c.current;
    WriteSetting("Setup", "Orientation", "");
    ChangeText();
    Confirm(c.answered);
    EXPECT_EQ(app.Orientation, c.result);
    EXPECT_EQ(printer.Orientation(), c.result);
    EXPECT_EQ(Setting("Setup", "Orientation"), std::to_string(c.result));
    EXPECT_TRUE(Rebuilt());
  }
  EXPECT_TRUE(messages.shown.empty());
}

TEST_F(SetupCommandTest, RefusedOrientationWritesAndRebuildsNothing) {
  ChangeText();
  Confirm(3);
  EXPECT_EQ(app.Orientation, 3);  // the state carries it, the settings file does not
  EXPECT_EQ(Setting("Setup", "Orientation"), "1");
  EXPECT_FALSE(Rebuilt());
  ASSERT_EQ(messages.shown.size(), 1u);  // one message, from the printer configuration
  EXPECT_EQ(messages.shown[0].title, "Error Printer Setting");
  EXPECT_EQ(messages.shown[0].text,
            "FontName= 'Courier New'\rFontSize= 12\r\rNot valid Font settings.");
}

TEST_F(SetupCommandTest, UnreachablePrinterIsReportedOnce) {
  printer.Print("left over", true);
  printer.SetUnreachable(true);
  ChangeText();
  Confirm(2);
  EXPECT_EQ(Setting("Setup", "Orientation"), "1");
  EXPECT_FALSE(Rebuilt());
  ASSERT_EQ(messages.shown.size(), 1u);
  EXPECT_EQ(messages.shown[0].title, "Error Printer Setting");
  EXPECT_EQ(messages.shown[0].text.rfind("Warning! ", 0), 0u) << messages.shown[0].text;
  EXPECT_NE(messages.shown[0].text.find("(482)"), std::string::npos);
}

// ---- End to end: setup, then printing through the test scheduler ----

namespace {

struct PageSize {
  double width = 0, height = 0;
  int rotation = 0;
};

// Each page's size and rotation as pdfinfo reports them.
std::vector<PageSize> PdfPageSizes(const std::string& pdf) {
  QProcess process;
  process.start("pdfinfo", {"-f", "1", "-l", "9999", QString::fromStdString(pdf)});
  std::vector<PageSize> pages;
  if (!process.waitForFinished(30000) || process.exitCode() != 0) return pages;
  const QString out = QString::fromUtf8(process.readAllStandardOutput());
  const QRegularExpression size(R"(Page\s+\d+\s+size:\s+([\d.]+) x ([\d.]+) pts)");
  const QRegularExpression rot(R"(Page\s+\d+\s+rot:\s+(\d+))");
  for (auto it = size.globalMatch(out); it.hasNext();) {
    const auto m = it.next();
    pages.push_back(PageSize{m.captured(1).toDouble(), m.captured(2).toDouble()});
  }
  size_t i = 0;
  for (auto it = rot.globalMatch(out); it.hasNext() && i < pages.size(); ++i)
    pages[i].rotation = it.next().captured(1).toInt();
  return pages;
}

class SetupPrintTest : public SetupCommandTest {
 protected:
  void SetUp() override {
    if (!HaveTestCups()) GTEST_SKIP() << kNoTestCups;
    ViewFixture::SetUp();
    session.printers.UseDevice(nullptr);  // the system's printer: the test queue
    // A text file named after the test's directory, so that its job title is unique.
    std::string leaf = dir.Path().substr(0, dir.Path().size() - 1);
    leaf = leaf.substr(leaf.rfind('/') + 1);
    UseTextFile(leaf + "-landscape.txt", NumberedLines(120, "\r\n"));
    session.printers.SetPdfOutputBase(app.TextFilePath + app.TextFileName);
    MainWindow& form = Window();
    WriteDefaultSettings(form);
    ASSERT_TRUE(ApplyPrinter());
    form.show();
    form.BuildPages();
  }
};

}  // namespace

TEST_F(SetupPrintTest, LandscapeSetupPrintsLandscapePages) {
  auto* device = dynamic_cast<platform::QtPrinterDevice*>(&session.printers.Device());
  ASSERT_NE(device, nullptr);
  ASSERT_FALSE(device->IsPdfWriter());
  const int portrait_pages = Window().pageBar->maximum() + 1;
  Confirm(2);
  ASSERT_TRUE(messages.shown.empty()) << messages.shown[0].text;
  EXPECT_EQ(Setting("Setup", "Orientation"), "2");
  EXPECT_GT(device->ScaleWidth(), device->ScaleHeight());
  const int landscape_pages = Window().pageBar->maximum() + 1;
  EXPECT_GT(landscape_pages, portrait_pages);

  FakeClock clock;  // the job's two waits pass without waiting
  PrintJobContext job = session.PrintJob();
  RunPrintJob(clock, job);
  ASSERT_TRUE(messages.shown.empty()) << messages.shown[0].text;
  ASSERT_GT(device->LastJobId(), 0);
  const auto kept = WaitForKeptJob(device->LastJobId());
  ASSERT_TRUE(kept) << "job " << device->LastJobId() << " not kept in " << TestCupsOutput();

  // As many pages as the page view shows, each wider than high.
  const std::vector<PageSize> sizes = PdfPageSizes(*kept);
  ASSERT_EQ(static_cast<int>(sizes.size()), landscape_pages);
  for (const PageSize& page : sizes) {
    const bool turned = page.rotation % 180 == 90;
    EXPECT_GT(turned ? page.height : page.width, turned ? page.width : page.height)
        << page.width << " x " << page.height << " rot " << page.rotation;
  }
  const std::vector<std::string> texts = PdfPageTexts(*kept);
  ASSERT_FALSE(texts.empty());
  // The first page holds the page view's first page.
  const std::string last = "L" + std::to_string(app.LinesPerPage);
  const std::string next = "L" + std::to_string(app.LinesPerPage + 1);
  EXPECT_NE(texts[0].find(last), std::string::npos) << texts[0];
  EXPECT_EQ(texts[0].find(next), std::string::npos) << texts[0];
}

// After A4 and margins are chosen, the job comes out on A4 with the text within those margins,
// and its pages are the page view's.
TEST_F(SetupPrintTest, A4SetupPrintsA4PagesWithTheMarginsChosen) {
  auto* device = dynamic_cast<platform::QtPrinterDevice*>(&session.printers.Device());
  ASSERT_NE(device, nullptr);
  dialog.answer = PageSetupAnswer{1, "A4", platform::PageMargins{1.5f, 1, 2.5f, 3}};
  Window().setupButton->click();
  ASSERT_TRUE(messages.shown.empty()) << messages.shown[0].text;
  EXPECT_EQ(device->PaperSize(), "A4");
  const std::vector<std::vector<std::string>> shown = PageLines();

  FakeClock clock;
  PrintJobContext job = session.PrintJob();
  RunPrintJob(clock, job);
  ASSERT_TRUE(messages.shown.empty()) << messages.shown[0].text;
  const auto kept = WaitForKeptJob(device->LastJobId());
  ASSERT_TRUE(kept);
  const std::vector<PageSize> sizes = PdfPageSizes(*kept);
  ASSERT_EQ(sizes.size(), shown.size());
  for (const PageSize& page : sizes) {
    EXPECT_NEAR(page.width, 595, 1);
    EXPECT_NEAR(page.height, 842, 1);
  }
  // Page by page, the printed lines are the page view's.
  const std::vector<std::string> texts = PdfPageTexts(*kept);
  ASSERT_EQ(texts.size(), shown.size());
  for (size_t p = 0; p < texts.size(); ++p) {
    std::vector<std::string> printed;
    for (const QString& line : QString::fromStdString(texts[p]).split('\n', Qt::SkipEmptyParts))
      if (!line.trimmed().isEmpty()) printed.push_back(line.trimmed().toStdString());
    EXPECT_EQ(printed, shown[p]) << "page " << p + 1;
  }
  // The first line begins 1.5 cm inside the printable area, which A4 on the test queue starts
  // a quarter inch from the paper's edge.
  QProcess bbox;
  bbox.start("pdftotext", {"-f", "1", "-l", "1", "-bbox", QString::fromStdString(*kept), "-"});
  ASSERT_TRUE(bbox.waitForFinished(30000));
  const QRegularExpressionMatch first = QRegularExpression(R"re(<word xMin="([\d.]+)")re")
                                            .match(QString::fromUtf8(bbox.readAllStandardOutput()));
  ASSERT_TRUE(first.hasMatch());
  EXPECT_NEAR(first.captured(1).toDouble(), 18 + 1.5 * 72 / 2.54, 0.5);
}

// The dialog opens on the paper and the margins in use; a confirmed A4 and margins are written
// (the right and bottom ones since they differ) and the pages are built again on A4's printable
// area within those margins.
TEST_F(SetupCommandTest, ConfirmedPaperAndMarginsAreWrittenAndTheLayoutFollows) {
  Window().setupButton->click();  // cancelled: what the dialog is shown
  ASSERT_EQ(dialog.requests.size(), 1u);
  EXPECT_EQ(dialog.requests[0].paper, "");  // the printer's own
  ASSERT_TRUE(dialog.requests[0].margins);
  EXPECT_EQ(*dialog.requests[0].margins, (platform::PageMargins{2, 1, 2, 1}));

  ChangeText();
  dialog.answer = PageSetupAnswer{1, "A4", platform::PageMargins{1.5f, 1, 2.5f, 3}};
  Window().setupButton->click();
  EXPECT_EQ(printer.PaperSize(), "A4");
  EXPECT_EQ(Setting("Setup", "PaperSize"), "A4");
  EXPECT_EQ(Setting("Margins", "LeftRight"), "1.5");
  EXPECT_EQ(Setting("Margins", "TopBottom"), "1");
  EXPECT_EQ(Setting("Margins", "Right"), "2.5");
  EXPECT_EQ(Setting("Margins", "Bottom"), "3");
  EXPECT_TRUE(Rebuilt());
  // A4 less a quarter inch all round: 806 points high, less 1 and 3 cm, in lines of 12 points.
  EXPECT_EQ(app.LinesPerPage, layout::ComputeLinesPerPage(806, 1, 3, 12));
  EXPECT_EQ(app.LinesPerPage, 58);
  EXPECT_NEAR(app.PageAspect, 806.0 / 559.0, 0.01);  // in whole pixels

  // The next dialog opens on what is in use now.
  Window().setupButton->click();
  EXPECT_EQ(dialog.requests.back().paper, "A4");
  EXPECT_EQ(*dialog.requests.back().margins, (platform::PageMargins{1.5f, 1, 2.5f, 3}));
  EXPECT_TRUE(messages.shown.empty());
}

// An unknown paper in the settings file gives the printer's own paper and stays in the file;
// margins the user left alone are not written.
TEST_F(SetupCommandTest, AnUnknownPaperNameGivesThePrintersOwn) {
  WriteSetting("Setup", "PaperSize", "Elephant");
  app.PaperSize = "Elephant";
  ASSERT_TRUE(ApplyPrinter());
  EXPECT_EQ(printer.PaperSize(), "");
  EXPECT_NEAR(app.PageAspect, 792.0 / 576.0, 0.01);  // the printer's own 576 x 792 area
  dialog.answer = PageSetupAnswer{1, std::string(), platform::PageMargins{2, 1, 2, 1}};
  Window().setupButton->click();
  EXPECT_EQ(Setting("Setup", "PaperSize"), "Elephant");
  EXPECT_EQ(Setting("Margins", "Right"), "<missing>");
  EXPECT_EQ(Setting("Margins", "Bottom"), "<missing>");
}
