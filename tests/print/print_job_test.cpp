#include "print/print_job.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTimer>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <memory>
#include <set>
#include <thread>

#include "app/settings.h"
#include "fileio/file_access.h"
#include "layout/layout_state.h"
#include "layout/page_layout.h"
#include "platform/system_error.h"
#include "platform/units.h"
#include "print/file_printer.h"
#include "print/page_printer.h"
#include "print/print_fixture.h"
#include "support/case_name.h"
#include "support/recording_printer_device.h"
#include "support/threads_setting.h"

namespace platform {
void PrintTo(const RecordingPrinterDevice::Font& font, std::ostream* os) {
  *os << font.name << " " << font.size << (font.bold ? " bold" : "")
      << (font.italic ? " italic" : "");
}
}  // namespace platform

namespace {

// How many of this process's open descriptors lead to the file.
int HandlesOn(const std::string& file) {
  int count = 0;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd", error)) {
    std::error_code ignored;
    if (std::filesystem::equivalent(std::filesystem::read_symlink(entry.path(), ignored), file,
                                    ignored))
      ++count;
  }
  return count;
}

}  // namespace

namespace {

using platform::RecordingPrinterDevice;
using Kind = RecordingPrinterDevice::Op::Kind;
using Font = RecordingPrinterDevice::Font;
using Pages = std::vector<std::vector<std::string>>;

// The twin at 600 dpi: Courier New 12 realises exactly, a line is 12 points high and a character
// 7.2 points wide.
class PrintJobTest : public PrintFixture {
 protected:
  void SetUp() override {
    PrintFixture::SetUp();
    UseLinesPerPage(58);
  }

  // The steps of the job's loop so far: a line each, and one for the end of the text.
  int LinesRead() const { return gate.Lines(); }

  // A printable area that holds exactly `n` body lines of 12 points between the margins.
  void UseLinesPerPage(int n) { printer.SetPrintableArea(576, 2 * 28.346 + 12.0 * n + 3); }

  // The body lines (printed in the body font) of each page of a document.
  Pages Bodies(const RecordingPrinterDevice::Document& document) const {
    Pages pages;
    for (const RecordingPrinterDevice::Page& page : document) {
      pages.emplace_back();
      for (const RecordingPrinterDevice::Printed& p : page)
        if (p.font.name == app.FontName) pages.back().push_back(p.text);
    }
    return pages;
  }

  // Body lines printed so far in the open document.
  int LinesPrinted() const {
    int n = 0;
    for (const auto& op : printer.Log())
      if (op.kind == Kind::Print && op.font.name == app.FontName) ++n;
    return n;
  }

  bool DocumentBegun() const {
    const auto& log = printer.Log();
    return std::any_of(log.begin(), log.end(),
                       [](const auto& op) { return op.kind == Kind::StartDoc; });
  }

  // Every page drawn, and the document begun and ended, on one thread: not the window's.
  void ExpectDrawnOnOneWorker() {
    std::set<std::thread::id> drawn;
    for (const auto& op : printer.Log())
      if (op.kind != Kind::Font) drawn.insert(op.thread);
    ASSERT_EQ(drawn.size(), 1u) << "one worker draws and ends the document";
    EXPECT_NE(*drawn.begin(), std::this_thread::get_id());
  }

  void ExpectJobOver() {
    EXPECT_EQ(ProgressDialog::Showing(), nullptr) << "the progress dialog is still open";
    EXPECT_EQ(app.RunningJob, nullptr);
    EXPECT_EQ(app.FileIO, nullptr);
    EXPECT_FALSE(printer.DocumentOpen());
    MainWindow& form = session.Window();
    if (!app.Closing) {
      EXPECT_TRUE(form.printButton->isEnabled());
      EXPECT_TRUE(form.setupButton->isEnabled());
      EXPECT_TRUE(form.fontButton->isEnabled());
    }
  }
};

TEST_F(PrintJobTest, PrintsThePagesOfTheViewAndEndsTheDocumentFiveSecondsAfterTheLastLine) {
  UseLinesPerPage(20);
  UseTextFile("report.txt", NumberedLines(45, "\r\n"));
  ASSERT_TRUE(Start());
  ASSERT_EQ(app.LinesPerPage, 20);
  MainWindow& form = session.Window();

  const double start = clock.now;
  double first_read = -1, last_line = -1;
  bool stamp_seen = false, buttons_disabled = true, others_enabled = true;
  clock.on_yield = [&] {
    if (ProgressDialog* stamp = ProgressDialog::Showing()) {
      stamp_seen = stamp->isVisible() &&
                   stamp->MessageText() ==
                       "Printer: Recording printer on record:\r\rPrinting...\r''report.txt''";
    }
    if (!app.RunningJob) return;
    buttons_disabled = buttons_disabled && !form.printButton->isEnabled() &&
                       !form.setupButton->isEnabled() && !form.fontButton->isEnabled();
    others_enabled = others_enabled && form.panel->isEnabled() &&
                     form.zoomOptions[0]->isEnabled() && form.headerBox->isEnabled();
    if (first_read < 0 && LinesRead() > 0) first_read = clock.now;
  };
  form.printButton->click();
  ASSERT_NE(app.RunningJob, nullptr);
  QObject::connect(app.RunningJob, &WindowPrintJob::LinesDone, [&] { last_line = clock.now; });
  WaitForPrintJob(app, clock);

  EXPECT_TRUE(stamp_seen);
  EXPECT_TRUE(buttons_disabled);
  EXPECT_TRUE(others_enabled);
  // Nothing before the two seconds of grace; the end five seconds after the last line.
  EXPECT_GE(first_read - start, 2.0 - kClockSlack);
  ASSERT_GE(last_line, first_read);
  EXPECT_GE(clock.now - last_line, 5.0 - kClockSlack);
  EXPECT_EQ(LinesRead(), 45 + 1);  // every line, then the end

  ASSERT_EQ(printer.Delivered().size(), 1u);
  EXPECT_EQ(printer.AbortedDocuments(), 0);
  const Pages bodies = Bodies(printer.Delivered()[0]);
  EXPECT_EQ(bodies, PageLines());
  ASSERT_EQ(bodies.size(), 3u);
  EXPECT_EQ(bodies[2], (std::vector<std::string>{"L41", "L42", "L43", "L44", "L45"}));
  ExpectJobOver();
}

// The lines are laid out, measured and drawn, and the document begun and ended, on the job's
// worker, never on the window's thread; the window's event loop runs on meanwhile: a timer set
// while the worker stands at a line fires before the job goes on.
TEST_F(PrintJobTest, LinesAreLaidOutAndDrawnOffTheWindowsThread) {
  UseLinesPerPage(10);
  UseTextFile("report.txt", NumberedLines(35, "\r\n"));
  ASSERT_TRUE(Start());
  printer.ClearLog();
  printer.ClearMeasuringThreads();
  gate.HoldAfter(12);
  bool timer_set = false, timer_fired = false, fired_while_held = false;
  clock.on_yield = [&] {
    if (!gate.Held()) return;
    if (!timer_set) {
      timer_set = true;
      QTimer::singleShot(0, [&] { timer_fired = true; });
      return;
    }
    if (timer_fired && !fired_while_held) {
      fired_while_held = gate.Lines() == 12;
      gate.Release();
    }
  };
  Print();
  EXPECT_TRUE(fired_while_held) << "the window's timer waited for the job";
  ASSERT_EQ(printer.Delivered().size(), 1u);
  EXPECT_EQ(Bodies(printer.Delivered()[0]), PageLines());

  const std::thread::id window = std::this_thread::get_id();
  const std::set<std::thread::id> measured = printer.MeasuringThreads();
  EXPECT_FALSE(measured.empty());
  EXPECT_EQ(measured.count(window), 0u) << "the window's thread measured for the job";
  ExpectDrawnOnOneWorker();
  ExpectJobOver();
}

enum class CancelAt { GracePeriod, DuringLines, AfterLastLine, JustBeforeTheEnd };

struct CancelCase {
  const char* what;
  CancelAt when;
  bool by_window_close;
};
void PrintTo(const CancelCase& c, std::ostream* os) {
  *os << c.what;
}

class PrintCancel : public PrintJobTest, public ::testing::WithParamInterface<CancelCase> {};

// A cancel prints nothing: in the grace period no document is begun at all; while the lines
// print the worker stops at the next line and the whole document is aborted, also the pages
// already printed; in the five seconds after the last line the document is thrown away. The
// window's close cancels like the button, and the job goes on with its own reader while the
// window drops its own.
TEST_P(PrintCancel, NothingComesOut) {
  const CancelCase& c = GetParam();
  UseLinesPerPage(10);
  const std::string file = UseTextFile("report.txt", NumberedLines(25, "\r\n"));
  ASSERT_TRUE(Start());
  MainWindow& form = session.Window();

  const double start = clock.now;
  double last_line = -1;
  int lines_at_cancel = -1, printed_at_cancel = -1;
  if (c.when == CancelAt::DuringLines) gate.HoldAfter(12);
  clock.on_yield = [&] {
    if (lines_at_cancel >= 0) return;
    bool now = false;
    switch (c.when) {
      case CancelAt::GracePeriod:
        now = clock.now - start >= 1.0;
        break;
      case CancelAt::DuringLines:
        now = gate.Held();  // the worker stands after line 12
        break;
      case CancelAt::AfterLastLine:
        now = last_line >= 0 && clock.now - last_line >= 3.0;
        break;
      case CancelAt::JustBeforeTheEnd:
        now = last_line >= 0 && clock.now - last_line >= 5.0 - 1.5 * clock.step;
        break;
    }
    if (!now) return;
    lines_at_cancel = LinesRead();
    printed_at_cancel = LinesPrinted();
    if (c.by_window_close) {
      form.close();
      EXPECT_TRUE(app.Closing);
      EXPECT_EQ(app.FileIO, nullptr);
    } else {
      ASSERT_NE(ProgressDialog::Showing(), nullptr);
      ProgressDialog::Showing()->cancelButton()->click();
    }
    EXPECT_EQ(ProgressDialog::Showing(), nullptr) << "the dialog closes at once";
    gate.Release();
  };
  const int handles_before_job = HandlesOn(file);
  form.printButton->click();
  ASSERT_NE(app.RunningJob, nullptr);
  QObject::connect(app.RunningJob, &WindowPrintJob::LinesDone, [&] { last_line = clock.now; });
  WaitForPrintJob(app, clock);

  ASSERT_GE(lines_at_cancel, 0) << "the cancel was never made";
  EXPECT_TRUE(printer.Delivered().empty());
  if (c.when == CancelAt::GracePeriod) {
    EXPECT_FALSE(DocumentBegun());
    EXPECT_EQ(printer.AbortedDocuments(), 0);
    EXPECT_EQ(LinesRead(), 0);
    EXPECT_LT(clock.now - start, 1.0 + 2 * clock.step) << "the job ends at the cancel";
  } else {
    EXPECT_EQ(printer.AbortedDocuments(), 1);
    // The worker stops before the next line; nothing is read or printed after the cancel.
    EXPECT_EQ(LinesRead(), lines_at_cancel);
    EXPECT_EQ(LinesPrinted(), printed_at_cancel);
    if (c.when == CancelAt::DuringLines) {
      EXPECT_EQ(lines_at_cancel, 12);
    }
  }
  // The job's handle on the file is closed: what is left is the window's own, which a close of
  // the window closes too.
  EXPECT_EQ(HandlesOn(file), handles_before_job - (c.by_window_close ? 1 : 0));
  EXPECT_TRUE(messages.shown.empty());
  ExpectJobOver();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PrintCancel,
    ::testing::Values(
        CancelCase{"grace period", CancelAt::GracePeriod, false},
        CancelCase{"during the lines", CancelAt::DuringLines, false},
        CancelCase{"three seconds after the last line", CancelAt::AfterLastLine, false},
        CancelCase{"just before the five seconds end", CancelAt::JustBeforeTheEnd, false},
        CancelCase{"window closed in the grace period", CancelAt::GracePeriod, true},
        CancelCase{"window closed during the lines", CancelAt::DuringLines, true},
        CancelCase{"window closed after the last line", CancelAt::AfterLastLine, true}),
    CaseName());

// An empty file and a file of blank lines print their one page, the page the view shows, after
// the same seven seconds of the job's two waits.
TEST_F(PrintJobTest, EmptyAndBlankFilesPrintTheirPage) {
  UseHeader("Header", true);
  for (const char* text : {"", "\r\n\r\n\r\n"}) {
    UseTextFile("empty.txt", text);
    ASSERT_TRUE(Start());
    printer.ClearLog();
    const double start = clock.now;
    bool stamp_until_the_end = true;
    clock.on_yield = [&] {
      if (clock.now - start < 6.9)
        stamp_until_the_end = stamp_until_the_end && ProgressDialog::Showing();
    };
    const size_t before = printer.Delivered().size();
    Print();
    EXPECT_TRUE(stamp_until_the_end);
    EXPECT_GE(clock.now - start, 7.0 - kClockSlack);
    ASSERT_EQ(printer.Delivered().size(), before + 1);
    const RecordingPrinterDevice::Document& doc = printer.Delivered().back();
    ASSERT_EQ(doc.size(), 1u);
    std::vector<std::string> texts;
    for (const auto& p : doc[0]) texts.push_back(p.text);
    EXPECT_EQ(texts, PictureTexts(0));
    EXPECT_EQ(texts, (std::vector<std::string>{"Header", "- 1 -"}));
    EXPECT_TRUE(messages.shown.empty());
    ExpectJobOver();
  }
}

// ---- Header and page numbers ----

struct HeaderCase {
  const char* what;
  bool header, numbers;
};
void PrintTo(const HeaderCase& c, std::ostream* os) {
  *os << c.what;
}

class PrintHeader : public PrintJobTest, public ::testing::WithParamInterface<HeaderCase> {};

// Page 1: the header in HeaderSize bold at the top margin; later pages: 6 points plain. The number
// is "Times New Roman" FontSize bold, ending one "XXX" before the right edge, on the header's
// line. The body begins two header-block lines down on page 1 and at that height on every page.
TEST_P(PrintHeader, LaidOutOnTheFirstAndLaterPages) {
  const HeaderCase& c = GetParam();
  UseLinesPerPage(8);
  WriteSetting("Setup", "HeaderSize", "15");
  UseHeader(c.header ? "Harbour log" : "", c.numbers);
  UseTextFile("log.txt", NumberedLines(20, "\r\n"));
  ASSERT_TRUE(Start());
  Print();
  ASSERT_EQ(printer.Delivered().size(), 1u);
  const RecordingPrinterDevice::Document& doc = printer.Delivered()[0];
  EXPECT_EQ(Bodies(doc), PageLines());

  const double left = 2 * 28.346f, top = 28.346f;
  const Font body{"Courier New", 12, false, false};
  const Font number_font{"Times New Roman", 12, true, false};
  auto number_x = [](const std::string& text) { return 576 - (text.size() + 3) * 7.2; };
  ASSERT_EQ(doc.size(), c.header || c.numbers ? 4u : 3u);  // 5 or 8 body lines a page

  double body_top = 0;
  for (size_t page = 0; page < 3; ++page) {
    const std::string number = "- " + std::to_string(page + 1) + " -";
    std::vector<RecordingPrinterDevice::Printed> expected;
    if (c.header) {
      const Font header_font{"Times New Roman", page == 0 ? 15.0f : 6.0f, page == 0, false};
      expected.push_back({left, top, header_font, "Harbour log"});
    }
    if (c.numbers) expected.push_back({number_x(number), top, number_font, number});
    std::vector<RecordingPrinterDevice::Printed> got;
    for (const auto& p : doc[page])
      if (p.font.name != app.FontName && !p.text.empty()) got.push_back(p);
    ASSERT_EQ(got.size(), expected.size()) << "page " << page + 1;
    for (size_t i = 0; i < got.size(); ++i) {
      EXPECT_EQ(got[i].text, expected[i].text);
      EXPECT_EQ(got[i].font, expected[i].font) << expected[i].text;
      EXPECT_NEAR(got[i].x, expected[i].x, 1e-3) << expected[i].text;
      EXPECT_NEAR(got[i].y, expected[i].y, 1e-3) << expected[i].text;
    }
    const auto first_body = std::find_if(doc[page].begin(), doc[page].end(), [this](const auto& p) {
      return p.font.name == app.FontName;
    });
    ASSERT_NE(first_body, doc[page].end());
    EXPECT_EQ(first_body->font, body) << "page " << page + 1;
    EXPECT_NEAR(first_body->x, left, 1e-3);
    if (page == 0) {
      // Two lines of the block's last font: the number's when there is one, else the header's.
      const double block_line = c.numbers ? 12 : c.header ? 15 : 0;
      body_top = top + 2 * block_line;
    }
    EXPECT_NEAR(first_body->y, body_top, 1e-3) << "page " << page + 1;
  }
  EXPECT_EQ(printer.CurrentFont(), body);
}

INSTANTIATE_TEST_SUITE_P(Cases, PrintHeader,
                         ::testing::Values(HeaderCase{"header and numbers", true, true},
                                           HeaderCase{"header only", true, false},
                                           HeaderCase{"numbers only", false, true},
                                           HeaderCase{"neither", false, false}),
                         CaseName());

// ---- The pages ----

// The printer draws the layout's pages as they come: every run with its text, font and place,
// one page of the device for each laid-out page.
TEST_F(PrintJobTest, PrintsTheLaidOutPages) {
  UseLinesPerPage(10);
  WriteSetting("Setup", "HeaderSize", "15");
  UseHeader("Harbour log", true);
  UseTextFile("log.txt", NumberedLines(25, "\r\n"));
  ASSERT_TRUE(Start());
  Print();
  ASSERT_EQ(printer.Delivered().size(), 1u);
  const RecordingPrinterDevice::Document& doc = printer.Delivered()[0];
  EXPECT_EQ(printer.CurrentFont(), (Font{"Courier New", 12, false, false}));  // left as found

  PagePrinter measure(printer);
  const std::vector<layout::Page> pages =
      LayOutNumberedLines(session, layout::PaperPage(app, printer.ScaleWidth()), measure, 25);
  size_t index = 0;
  for (const layout::Page& page : pages) {
    ASSERT_LT(index, doc.size());
    const RecordingPrinterDevice::Page& printed = doc[index++];
    ASSERT_EQ(printed.size(), page.runs.size()) << "page " << index;
    for (size_t r = 0; r < printed.size(); ++r) {
      const layout::Run& run = page.runs[r];
      const layout::FontSpec& font = page.RunFont(run);
      EXPECT_EQ(printed[r].text, page.RunText(run));
      EXPECT_EQ(printed[r].font, (Font{font.name, font.size, font.bold, font.italic}));
      EXPECT_DOUBLE_EQ(printed[r].x, run.x);
      EXPECT_DOUBLE_EQ(printed[r].y, run.y);
    }
  }
  EXPECT_EQ(index, doc.size());
  EXPECT_EQ(doc.size(), 4u);
  EXPECT_EQ(Bodies(doc), PageLines());
}

TEST_F(PrintJobTest, AnEndMarkerLineIsPrintedLikeAnyOther) {
  UseTextFile("eof.txt", "first\r\n$EOF\r\nlast\r\n");
  ASSERT_TRUE(Start());
  Print();
  ASSERT_EQ(printer.Delivered().size(), 1u);
  EXPECT_EQ(Bodies(printer.Delivered()[0]), (Pages{{"first", "$EOF", "last"}}));
}

// ---- Failures ----

enum class Fault { Directory, Binary, Missing, Unreachable };

struct FailureCase {
  const char* what;
  Fault fault;
};
void PrintTo(const FailureCase& c, std::ostream* os) {
  *os << c.what;
}

class PrintFailure : public PrintJobTest, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(PrintFailure, EndsTheJobWithItsMessage) {
  const std::string file = UseTextFile("report.txt", NumberedLines(5, "\r\n"));
  ASSERT_TRUE(Start());
  std::string expected;
  switch (GetParam().fault) {
    case Fault::Directory:
      std::filesystem::remove(file);
      std::filesystem::create_directory(file);
      expected = "Warning! " + file + "\r\rThis is a directory, not a text file. (75)";
      break;
    case Fault::Binary:
      UseTextFile("report.txt", std::string("\x7F"
                                            "ELF\0\0",
                                            6));
      expected = "Warning! " + file + ": this looks like a binary file, not text. (75)";
      break;
    case Fault::Missing:
      std::filesystem::remove(file);
      expected = "Warning! " + file + ": " + strerror(ENOENT) + " (-2147220504)";
      break;
    case Fault::Unreachable:
      printer.SetUnreachable(true);
      expected = "Printer not installed or not plugged in.";
      break;
  }
  Print();
  ASSERT_EQ(messages.shown.size(), 1u);
  EXPECT_EQ(messages.shown[0].text, expected);
  EXPECT_EQ(messages.shown[0].title, "Print");
  EXPECT_EQ(messages.shown[0].icon, platform::MessageIcon::Exclamation);
  EXPECT_TRUE(printer.Delivered().empty());
  ExpectJobOver();
}

INSTANTIATE_TEST_SUITE_P(Cases, PrintFailure,
                         ::testing::Values(FailureCase{"text file is a directory",
                                                       Fault::Directory},
                                           FailureCase{"text file is binary", Fault::Binary},
                                           FailureCase{"text file is missing", Fault::Missing},
                                           FailureCase{"printer unreachable", Fault::Unreachable}),
                         CaseName());

// A job that fails part-way throws its pages away, so that the next job starts a document of its
// own instead of going on in the failed one.
TEST_F(PrintJobTest, AFailurePartWayAbortsTheDocument) {
  UseLinesPerPage(10);
  UseTextFile("report.txt", NumberedLines(25, "\r\n"));
  ASSERT_TRUE(Start());
  // On the worker, which alone uses the printer while the lines print.
  gate.OnEachLine([this](int line) {
    if (line == 14) printer.SetUnreachable(true);
  });
  Print();
  ASSERT_EQ(messages.shown.size(), 1u);
  EXPECT_EQ(messages.shown[0].text, "Printer not installed or not plugged in.");
  EXPECT_EQ(printer.AbortedDocuments(), 1);
  ExpectJobOver();

  printer.SetUnreachable(false);
  gate.OnEachLine(nullptr);
  Print();
  ASSERT_EQ(printer.Delivered().size(), 1u);
  EXPECT_EQ(Bodies(printer.Delivered()[0]), PageLines());
}

// ---- Events while the job runs ----

// A zoom option clicked while the job prints paginates anew: its reader shares the file with the
// job's, the job goes on with its own, and the Print, Font and Setup buttons stay disabled until
// the job ends.
TEST_F(PrintJobTest, PaginationDuringTheJob) {
  UseLinesPerPage(10);
  UseTextFile("report.txt", NumberedLines(35, "\r\n"));
  ASSERT_TRUE(Start());
  MainWindow& form = session.Window();
  bool zoomed = false, buttons_stayed_disabled = false;
  gate.HoldAfter(12);
  clock.on_yield = [&] {
    if (zoomed || !gate.Held()) return;
    zoomed = true;
    form.zoomOptions[1]->click();
    EXPECT_EQ(app.ZoomPercent, 60);  // a repaint, also while the job lays its pages out
    buttons_stayed_disabled = !form.printButton->isEnabled() && !form.setupButton->isEnabled() &&
                              !form.fontButton->isEnabled() && form.panel->isEnabled();
    gate.Release();
  };
  ClickPrint();
  ASSERT_TRUE(zoomed);
  EXPECT_TRUE(messages.shown.empty()) << messages.shown[0].text;
  EXPECT_TRUE(buttons_stayed_disabled);
  ASSERT_EQ(printer.Delivered().size(), 1u);
  EXPECT_EQ(Bodies(printer.Delivered()[0]), PageLines());
  EXPECT_EQ(PageLines().size(), 4u);
  ExpectJobOver();
}

// The job prints the layout as it was when its lines began: the page-number switch changed
// while they print changes none of its pages (the worker never reads the window's settings),
// and the next job has it.
TEST_F(PrintJobTest, PageNumbersSwitchedOnDuringTheLinesApplyToTheNextJob) {
  UseLinesPerPage(10);
  UseTextFile("report.txt", NumberedLines(20, "\r\n"));
  ASSERT_TRUE(Start());
  MainWindow& form = session.Window();
  bool switched = false;
  gate.HoldAfter(5);
  clock.on_yield = [&] {
    if (switched || !gate.Held()) return;
    switched = true;
    form.pageNumbersBox->click();
    gate.Release();
  };
  Print();
  ASSERT_TRUE(switched);
  ASSERT_TRUE(app.ShowPageNumbers);
  ASSERT_EQ(printer.Delivered().size(), 1u);
  const Pages printed = Bodies(printer.Delivered()[0]);
  ASSERT_EQ(printed.size(), 2u);
  EXPECT_EQ(printed[1].front(), "L11");
  for (const auto& page : printer.Delivered()[0])
    for (const auto& run : page) EXPECT_NE(run.text.rfind("- ", 0), 0u) << run.text;

  clock.on_yield = nullptr;
  Print();
  ASSERT_EQ(printer.Delivered().size(), 2u);
  const Pages numbered = Bodies(printer.Delivered()[1]);
  ASSERT_EQ(numbered.size(), 3u);
  EXPECT_EQ(numbered[1].size(), 7u);
  EXPECT_EQ(numbered, PageLines());
}

}  // namespace

// The page view counts pages beyond 16 bits, and the job prints them all, to the last.
TEST_F(PrintJobTest, MorePagesThanSixteenBitsHoldArePrintedToTheLast) {
  printer.SetPrintableArea(576, 12 + 2.0 * kPointsPerCm);  // one line a page
  std::string text;
  for (int i = 1; i <= 33000; ++i) text += "L" + std::to_string(i) + "\n";
  UseTextFile("long.txt", text);
  ASSERT_TRUE(Start());
  ASSERT_EQ(Window().PageCount(), 33000);
  Print();
  ASSERT_EQ(printer.Delivered().size(), 1u);
  const RecordingPrinterDevice::Document& doc = printer.Delivered().back();
  ASSERT_EQ(doc.size(), 33000u);
  ASSERT_FALSE(doc.back().empty());
  EXPECT_EQ(doc.back().back().text, "L33000");
  EXPECT_TRUE(messages.shown.empty());
}

// A text of some size is laid out ahead on other threads, as a command-line job's is, and
// prints the window's pages all the same, drawn on the job's worker; a cancel while its pages
// print stops the drawing at once, aborts the document and leaves none of the job's handles on
// the file open.
TEST_F(PrintJobTest, ALargeTextLaidOutOnSeveralThreadsPrintsTheWindowsPagesOrNothing) {
  const ThreadsSetting threads("4");
  UseLinesPerPage(10);
  const std::string file = UseTextFile("large.txt", NumberedLines(6000, "\r\n"));
  ASSERT_GT(std::filesystem::file_size(file), FilePrinter::kLeastBytesAhead);
  ASSERT_TRUE(Start());
  printer.ClearLog();
  printer.ClearMeasuringThreads();
  Print();
  ASSERT_EQ(printer.Delivered().size(), 1u);
  EXPECT_EQ(Bodies(printer.Delivered()[0]), PageLines());
  EXPECT_GE(printer.CopiesMeasuredOn().size(), 2u) << "laid out on the job's worker alone";
  ExpectDrawnOnOneWorker();
  ExpectJobOver();

  // Again, cancelled while the pages print.
  printer.ClearLog();
  const int handles_before_job = HandlesOn(file);
  int printed_at_cancel = -1;
  gate.HoldAfter(40);
  clock.on_yield = [&] {
    if (printed_at_cancel >= 0 || !gate.Held()) return;
    printed_at_cancel = LinesPrinted();
    ASSERT_NE(ProgressDialog::Showing(), nullptr);
    ProgressDialog::Showing()->cancelButton()->click();
    gate.Release();
  };
  Print();
  ASSERT_GE(printed_at_cancel, 0) << "the cancel was never made";
  EXPECT_GT(printed_at_cancel, 0);
  EXPECT_LT(printed_at_cancel, 6000);
  EXPECT_EQ(LinesPrinted(), printed_at_cancel) << "pages were drawn after the cancel";
  EXPECT_EQ(printer.Delivered().size(), 1u);
  EXPECT_EQ(printer.AbortedDocuments(), 1);
  EXPECT_EQ(HandlesOn(file), handles_before_job);
  EXPECT_TRUE(messages.shown.empty());
  ExpectJobOver();
}

// With Wrap Lines on, a line far longer than any page prints whole, to its last word, and the
// window shows the same pages.
TEST_F(PrintJobTest, AWrappedLineOfAnyLengthPrintsWhole) {
  std::string line;
  int last = 0;
  while (line.size() < 300000) line += std::to_string(++last) + ' ';
  UseTextFile("long.txt", line + "\nafter\n");
  app.WrapLines = true;
  ASSERT_TRUE(Start());
  Print();
  ASSERT_EQ(printer.Delivered().size(), 1u);
  const RecordingPrinterDevice::Document& doc = printer.Delivered()[0];
  std::string printed;
  for (const auto& page : Bodies(doc))
    for (const std::string& body : page) printed += body;
  EXPECT_EQ(printed, line + "after");
  EXPECT_EQ(static_cast<int32_t>(doc.size()), Window().PageCount());
  EXPECT_EQ(Bodies(doc), PageLines());
}
