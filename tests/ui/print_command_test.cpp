// Print...: the print dialog (answered through its seam) on the printer in use, then the program's
// own job with the pages and options chosen; on the recording twin for what is printed, on the
// test scheduler for the printer chosen and the options CUPS receives.
#include "ui/print_command.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QMenu>
#include <QScrollBar>
#include <QTest>
#include <algorithm>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "app/wiring.h"
#include "layout/page_rules.h"
#include "platform/print_dialog.h"
#include "platform/qt_printer_device.h"
#include "print/print_fixture.h"
#include "support/case_name.h"
#include "support/test_cups.h"
#include "ui/command_fixture.h"
#include "ui/window_menu.h"

namespace {

using Answer = platform::PrintDialogAnswer;

// Answers the print dialog without a window: records each request and gives `answer` (nullopt: a
// cancel).
class PrintDialogAnswerer : public platform::PrintDialogSeam {
 public:
  PrintDialogAnswerer() { platform::SetPrintDialogSeam(this); }
  ~PrintDialogAnswerer() override { platform::SetPrintDialogSeam(nullptr); }
  std::optional<Answer> Ask(const platform::PrintDialogRequest& request) override {
    requests.push_back(request);
    return answer;
  }
  std::optional<Answer> answer;
  std::vector<platform::PrintDialogRequest> requests;
};

// The window over a text of seven pages of 61 lines with page numbers, on the recording twin.
class PrintCommandTest : public CommandFixture {
 protected:
  void SetUp() override {
    CommandFixture::SetUp();
    UseTextFile("report.txt", NumberedLines(61 * 6 + 10, "\r\n"));
    app.ShowPageNumbers = true;  // each printed page says its number
    Window().BuildPages();
    ASSERT_EQ(Window().PageCount(), 7) << app.LinesPerPage;
    printer.ClearLog();
  }
  void TearDown() override {
    if (app.RunningJob) app.RunningJob->Stop();
    session.printers.SetQueue("");
    CommandFixture::TearDown();
  }

  // Print... as the window menu asks for it, and the job it starts to its end.
  void PrintDialog() {
    emit Window().PrintDialogClicked();
    WaitForPrintJob(app, clock);
  }

  // The page numbers printed on each page of each document that reached the printer.
  std::vector<std::vector<int>> DeliveredPageNumbers() const {
    std::vector<std::vector<int>> documents;
    for (const auto& document : printer.Delivered()) {
      std::vector<int> numbers;
      for (const auto& page : document)
        for (const auto& printed : page)
          if (printed.text.rfind("- ", 0) == 0)
            numbers.push_back(std::stoi(printed.text.substr(2)));
      documents.push_back(numbers);
    }
    return documents;
  }

  PrintDialogAnswerer dialog;
  FakeClock clock;  // the job's two waits pass without waiting
};

}  // namespace

TEST_F(PrintCommandTest, CancelPrintsNothingAndTheDialogOpensOnWhatIsInUse) {
  printer.SetDeviceName("Office laser");
  Window().pageBar->setValue(2);  // page 3 shown
  app.Orientation = 2;
  PrintDialog();
  ASSERT_EQ(dialog.requests.size(), 1u);
  const platform::PrintDialogRequest& request = dialog.requests[0];
  EXPECT_EQ(request.owner, &Window());
  EXPECT_EQ(request.printer, "Office laser");
  EXPECT_EQ(request.paper, printer.PaperSize());
  EXPECT_EQ(request.orientation, 2);
  EXPECT_EQ(request.page_count, 7);
  EXPECT_EQ(request.current_page, 3);
  EXPECT_TRUE(printer.Delivered().empty());
  EXPECT_TRUE(printer.Log().empty());
  EXPECT_EQ(ProgressDialog::Showing(), nullptr);
  EXPECT_TRUE(messages.shown.empty());
  EXPECT_EQ(Setting("Setup", "Printer"), "<missing>");
}

namespace {

struct PagesCase {
  const char* what;
  Answer::Range range;
  const char* pages;
  Answer::PageSet set;
  std::vector<int> printed;  // the page numbers that come out; none: nothing printed
  const char* message;       // the one message shown, when nothing is printed
};
void PrintTo(const PagesCase& c, std::ostream* os) {
  *os << c.what;
}

class PrintCommandPages : public PrintCommandTest,
                          public ::testing::WithParamInterface<PagesCase> {};

}  // namespace

// The pages chosen are the layout's, picked as --pages picks them: each keeps its own number;
// every other choice would be CUPS's.
TEST_P(PrintCommandPages, PrintsThePagesChosenByTheirNumbers) {
  const PagesCase& c = GetParam();
  Window().pageBar->setValue(2);  // page 3 shown
  dialog.answer = Answer{"Recording printer", c.range, c.pages, c.set, {{"number-up", "2"}}};
  PrintDialog();
  if (c.printed.empty()) {
    EXPECT_TRUE(printer.Delivered().empty());
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].title, "Print");
    EXPECT_EQ(messages.shown[0].text, c.message);
    return;
  }
  EXPECT_TRUE(messages.shown.empty()) << messages.shown[0].text;
  EXPECT_EQ(DeliveredPageNumbers(), std::vector<std::vector<int>>{c.printed});
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PrintCommandPages,
    ::testing::Values(
        PagesCase{"all", Answer::Range::All, "", Answer::PageSet::All, {1, 2, 3, 4, 5, 6, 7}, ""},
        PagesCase{"the page shown", Answer::Range::CurrentPage, "", Answer::PageSet::All, {3}, ""},
        PagesCase{"a list", Answer::Range::Pages, "2-3,5", Answer::PageSet::All, {2, 3, 5}, ""},
        PagesCase{"odd pages of an open range",
                  Answer::Range::Pages,
                  "2-",
                  Answer::PageSet::Odd,
                  {3, 5, 7},
                  ""},
        PagesCase{"even pages", Answer::Range::All, "", Answer::PageSet::Even, {2, 4, 6}, ""},
        PagesCase{"pages beyond the text",
                  Answer::Range::Pages,
                  "9-12",
                  Answer::PageSet::All,
                  {},
                  "None of the pages 9-12 is in the document's 7 pages; nothing was printed."},
        PagesCase{"no list",
                  Answer::Range::Pages,
                  "two",
                  Answer::PageSet::All,
                  {},
                  "The pages two are no list of pages such as 1-3,7; nothing was printed."}),
    CaseName());

namespace {

// The message box, recorded; the first message makes the printer reachable again.
class ReachableAfterOneMessage : public MessageRecorder {
 public:
  explicit ReachableAfterOneMessage(platform::RecordingPrinterDevice& printer)
      : printer_(printer) {}
  void Show(const platform::MessageRequest& request) override {
    MessageRecorder::Show(request);
    printer_.SetUnreachable(false);
  }

 private:
  platform::RecordingPrinterDevice& printer_;
};

// The printer goes away while the dialog is up.
class VanishingPrinter : public PrintDialogAnswerer {
 public:
  explicit VanishingPrinter(platform::RecordingPrinterDevice& printer) : printer_(printer) {}
  std::optional<Answer> Ask(const platform::PrintDialogRequest& request) override {
    printer_.SetUnreachable(true);
    return PrintDialogAnswerer::Ask(request);
  }

 private:
  platform::RecordingPrinterDevice& printer_;
};

}  // namespace

// A printer chosen that the layout cannot be put on is not kept: the configuration says why once,
// the pages go back to the printer in use before, nothing is written or printed.
TEST_F(PrintCommandTest, APrinterTheLayoutCannotBePutOnIsNotKept) {
  ReachableAfterOneMessage shown(printer);
  VanishingPrinter vanishing(printer);
  vanishing.answer = Answer{"Elsewhere", Answer::Range::All, "", Answer::PageSet::All, {}};
  const std::string before = ReadFileBytes(SettingsFile());
  ChangeText();
  PrintDialog();
  ASSERT_EQ(shown.shown.size(), 1u);
  EXPECT_EQ(shown.shown[0].title, "Error Printer Setting");
  EXPECT_EQ(session.printers.Queue(), "");
  EXPECT_EQ(ReadFileBytes(SettingsFile()), before);
  // Laid out again on the printer in use.
  EXPECT_EQ(PageLines(), std::vector<std::vector<std::string>>{{"changed"}});
  EXPECT_TRUE(printer.Delivered().empty());
  EXPECT_EQ(ProgressDialog::Showing(), nullptr);
}

// Ctrl+Shift+P and the window menu's Print... open the dialog once Print may print, never while
// a pagination or a job keeps Print disabled.
TEST_F(PrintCommandTest, KeyAndMenuOpenTheDialogWhenPrintMay) {
  MainWindow& form = Window();
  form.show();
  QApplication::setActiveWindow(&form);
  ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
  HookWindowMenu(&form, "");
  QAction* entry = nullptr;
  for (QAction* action : SystemMenu(&form)->actions())
    if (action->text() == "&Print...") entry = action;
  ASSERT_NE(entry, nullptr);
  const auto press = [&form] {
    form.pageView()->setFocus();
    QTest::keyClick(form.pageView(), Qt::Key_P, Qt::ControlModifier | Qt::ShiftModifier);
  };
  press();
  entry->trigger();
  EXPECT_EQ(dialog.requests.size(), 2u);
  form.PrintJobStarted();  // Print disabled
  press();
  entry->trigger();
  EXPECT_EQ(dialog.requests.size(), 2u);
  form.PrintJobEnded();
  press();
  EXPECT_EQ(dialog.requests.size(), 3u);
  EXPECT_TRUE(printer.Delivered().empty());
}

// ---- Through the test scheduler ----

namespace {

// The window on the printer in use as start-up leaves it: the system's device on the test
// scheduler (its default queue, folvane-test), over a text of a few pages named after the
// test's directory, so that its job title is unique.
class PrintCommandQueueTest : public PrintCommandTest {
 protected:
  void SetUp() override {
    if (!HaveTestCups()) GTEST_SKIP() << kNoTestCups;
    PrintCommandTest::SetUp();
    session.printers.UseDevice(nullptr);
    session.printers.SetQueue("");
    std::string leaf = dir.Path().substr(0, dir.Path().size() - 1);
    title = leaf.substr(leaf.rfind('/') + 1) + "-dialog.txt";
    UseTextFile(title, NumberedLines(150, "\r\n"));
    session.printers.SetPdfOutputBase(app.TextFilePath + app.TextFileName);
    ASSERT_TRUE(ApplyPrinter());
    Window().BuildPages();
    ASSERT_EQ(Device().DeviceName(), TestCupsQueue());
  }

  platform::QtPrinterDevice& Device() {
    return dynamic_cast<platform::QtPrinterDevice&>(session.printers.Device());
  }

  // The kept job's options, once its document is there.
  std::string KeptOptions() {
    const int job = Device().LastJobId();
    EXPECT_GT(job, 0);
    EXPECT_TRUE(WaitForKeptJob(job)) << "job " << job;
    return KeptJobOptions(job);
  }

  std::string title;
};

std::string QueueOf(int job) {
  return ReadFileBytes(TestCupsOutput() + "/job-" + std::to_string(job) + ".queue");
}

}  // namespace

// The printer chosen becomes the printer in use and is kept; the pages are laid out again on its
// printable area (A4 here, Letter before) before the job; the options chosen reach CUPS with the
// job and with no later one.
TEST_F(PrintCommandQueueTest, TheChosenPrinterIsKeptTheLayoutFollowsAndTheOptionsGoToCups) {
  const char* a4 = getenv("FOLVANE_TEST_CUPS_A4");
  ASSERT_NE(a4, nullptr);
  const double line = Device().TextHeight("A");
  EXPECT_EQ(app.LinesPerPage, layout::ComputeLinesPerPage(756, 1, 1, line));  // Letter
  dialog.answer = Answer{a4,
                         Answer::Range::Pages,
                         "1",
                         Answer::PageSet::All,
                         {{"sides", "two-sided-long-edge"},
                          {"number-up", "2"},
                          {"InputSlot", "Lower"},
                          {"media", "A4"}}};
  PrintDialog();
  ASSERT_TRUE(messages.shown.empty()) << messages.shown[0].text;
  EXPECT_EQ(Setting("Setup", "Printer"), a4);
  EXPECT_EQ(session.printers.Queue(), a4);
  EXPECT_EQ(Device().DeviceName(), a4);
  // A4 less a quarter inch all round is 806 points high: the page view holds its lines (less
  // the three slots of the page number's block).
  EXPECT_EQ(app.LinesPerPage, layout::ComputeLinesPerPage(806, 1, 1, line));
  EXPECT_EQ(PageLines().front().size(), static_cast<size_t>(app.LinesPerPage - 3));

  const int first = Device().LastJobId();
  const std::string options = KeptOptions();
  EXPECT_EQ(QueueOf(first), std::string(a4) + "\n");
  EXPECT_EQ(OptionIn(options, "sides"), "two-sided-long-edge") << options;
  EXPECT_EQ(OptionIn(options, "number-up"), "2") << options;
  EXPECT_EQ(OptionIn(options, "InputSlot"), "Lower") << options;
  EXPECT_EQ(OptionIn(options, "media"), "A4") << options;
  EXPECT_EQ(PdfPageTexts(*WaitForKeptJob(first)).size(), 1u);  // page 1 only

  // Print, then: the printer in use, none of the options.
  RunPrintJob(clock, session.PrintJob());
  ASSERT_TRUE(messages.shown.empty()) << messages.shown[0].text;
  ASSERT_NE(Device().LastJobId(), first);
  const std::string later = KeptOptions();
  EXPECT_EQ(QueueOf(Device().LastJobId()), std::string(a4) + "\n");
  EXPECT_FALSE(OptionIn(later, "number-up")) << later;
  EXPECT_FALSE(OptionIn(later, "InputSlot")) << later;
}

// The printer in use is offered again; choosing it writes nothing.
TEST_F(PrintCommandQueueTest, TheSamePrinterWritesNothing) {
  dialog.answer = Answer{TestCupsQueue(), Answer::Range::All, "", Answer::PageSet::All, {}};
  const std::string before = ReadFileBytes(SettingsFile());
  PrintDialog();
  ASSERT_EQ(dialog.requests.size(), 1u);
  EXPECT_EQ(dialog.requests[0].printer, TestCupsQueue());
  EXPECT_EQ(dialog.requests[0].paper, "Letter");
  ASSERT_TRUE(messages.shown.empty()) << messages.shown[0].text;
  EXPECT_EQ(ReadFileBytes(SettingsFile()), before);
  KeptOptions();
  EXPECT_EQ(QueueOf(Device().LastJobId()), TestCupsQueue() + "\n");
}

// Without a print system there is nothing to choose: Print... says why. Once it answers again,
// Print... finds it and opens on its printer.
TEST_F(PrintCommandQueueTest, WithoutAPrintSystemItSaysWhyThenFindsItAgain) {
  {
    NoCupsScheduler gone;
    session.printers.SetQueue("");
    ASSERT_TRUE(Device().PrintsToFile());
    PrintDialog();
    EXPECT_TRUE(dialog.requests.empty());
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].text, "There is no printer: the print system at " +
                                          std::string(getenv("CUPS_SERVER")) + " does not answer.");
  }
  messages.shown.clear();
  PrintDialog();  // cancelled
  ASSERT_EQ(dialog.requests.size(), 1u);
  EXPECT_EQ(dialog.requests[0].printer, TestCupsQueue());
  EXPECT_FALSE(Device().PrintsToFile());
  EXPECT_TRUE(messages.shown.empty());
}
