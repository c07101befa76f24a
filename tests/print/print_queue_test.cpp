// The print job end to end: the system's printer device on the tests' own CUPS queue, whose
// backend keeps every document it receives.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cups/cups.h>

#include <QProcess>
#include <QPushButton>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>

#include "app/settings.h"
#include "fileio/file_access.h"
#include "platform/qt_printer_device.h"
#include "print/print_fixture.h"
#include "print/print_job.h"
#include "support/case_name.h"
#include "support/test_cups.h"

namespace {

// A page's text lines as pdftotext lays them out, blanks trimmed and runs of blanks made one.
std::vector<std::string> TextLines(const std::string& page) {
  std::vector<std::string> lines;
  std::istringstream in(page);
  std::string line;
  while (std::getline(in, line)) {
    std::string tidy;
    for (const char c : line) {
      if (c == ' ' && (tidy.empty() || tidy.back() == ' ')) continue;
      tidy += c;
    }
    while (!tidy.empty() && tidy.back() == ' ') tidy.pop_back();
    if (!tidy.empty()) lines.push_back(tidy);
  }
  return lines;
}

std::string WithoutBlanks(std::string s) {
  s.erase(std::remove(s.begin(), s.end(), ' '), s.end());
  return s;
}

class PrintQueueTest : public PrintFixture {
 protected:
  void SetUp() override {
    if (!HaveTestCups()) GTEST_SKIP() << kNoTestCups;
    PrintFixture::SetUp();
  }

  // The text file, named after the test's directory so that its job title is unique among the
  // test programs printing at the same time; the system's printer device, named after it.
  void UseUniqueTextFile(const std::string& name, const std::string& bytes) {
    std::string leaf = dir.Path().substr(0, dir.Path().size() - 1);
    title = leaf.substr(leaf.rfind('/') + 1) + "-" + name;
    UseTextFile(title, bytes);
    device = std::make_unique<platform::QtPrinterDevice>(app.TextFilePath + app.TextFileName);
    ASSERT_FALSE(device->IsPdfWriter());
    session.printers.UseDevice(device.get());
  }

  bool TitleKnownToScheduler() const {
    const std::vector<std::string> titles = SchedulerJobTitles();
    return std::find(titles.begin(), titles.end(), title) != titles.end();
  }

  std::string title;
  std::unique_ptr<platform::QtPrinterDevice> device;
};

std::string LogLines(int n) {
  std::string text;
  for (int i = 1; i <= n; ++i) {
    char line[64];
    snprintf(line, sizeof line, "Entry %03d of the harbour log\r\n", i);
    text += line;
  }
  return text;
}

// Each printed page holds the lines of its page picture, in order, below the header and the
// page number of that page.
TEST_F(PrintQueueTest, PrintedPagesHoldTheLinesOfTheirPagePictures) {
  UseHeader("Harbour works", true);
  UseUniqueTextFile("pages.txt", LogLines(110));
  ASSERT_TRUE(Start());
  const std::vector<std::vector<std::string>> pictures = PageLines();
  ASSERT_GE(pictures.size(), 3u) << "lines per page: " << app.LinesPerPage;

  Print();
  EXPECT_TRUE(messages.shown.empty()) << messages.shown[0].text;
  ASSERT_GT(device->LastJobId(), 0);
  const auto kept = WaitForKeptJob(device->LastJobId());
  ASSERT_TRUE(kept) << "job " << device->LastJobId() << " not kept in " << TestCupsOutput();
  EXPECT_EQ(ReadFileBytes(*kept + ".title"), title + "\n");
  const std::vector<std::string> pages = PdfPageTexts(*kept);
  ASSERT_EQ(pages.size(), pictures.size());

  for (size_t page = 0; page < pages.size(); ++page) {
    const std::string number = "-" + std::to_string(page + 1) + "-";
    bool header_seen = false, number_seen = false;
    std::vector<std::string> body;
    for (const std::string& line : TextLines(pages[page])) {
      // The header block: the header text and the number, on one line or two.
      std::string rest = WithoutBlanks(line);
      for (const std::string& part : {WithoutBlanks("Harbour works"), number}) {
        const size_t at = rest.find(part);
        if (at == std::string::npos) continue;
        (part == number ? number_seen : header_seen) = true;
        rest.erase(at, part.size());
      }
      if (!rest.empty()) body.push_back(line);
    }
    EXPECT_TRUE(header_seen) << "page " << page + 1 << ":\n" << pages[page];
    EXPECT_TRUE(number_seen) << "page " << page + 1 << ":\n" << pages[page];
    EXPECT_EQ(body, pictures[page]) << "page " << page + 1;
  }
}

// The window's job draws the pages the batch export draws for the same file and layout: the
// one print loop, page for page.
TEST_F(PrintQueueTest, PrintsThePagesTheBatchExportWrites) {
  app.FontName = "Liberation Mono";  // one the system has: the command line takes no stand-in
  UseHeader("Harbour works", true);
  UseUniqueTextFile("batch.txt", LogLines(140) + "\fafter a form feed\r\n\tand a tab\r\n");
  ASSERT_TRUE(Start());
  Print();
  ASSERT_TRUE(messages.shown.empty()) << messages.shown[0].text;
  const auto kept = WaitForKeptJob(device->LastJobId());
  ASSERT_TRUE(kept);

  // The program's own -o, in a process of its own (a batch run reads its settings and never
  // writes them, for the rest of its process), on the same settings file and print system.
  // The build's program, beside this test program's folder.
  const std::string program =
      (std::filesystem::read_symlink("/proc/self/exe").parent_path().parent_path() / "src" /
       "folvane")
          .string();
  ASSERT_TRUE(std::filesystem::exists(program)) << program;
  const std::string pdf = dir.Path() + "batch.pdf";
  if (!std::filesystem::exists(SettingsFile())) dir.Write("FOLVANE.INI", "");
  QProcess batch;
  batch.start(QString::fromStdString(program),
              {"-q", "-o", QString::fromStdString(pdf), "--settings",
               QString::fromStdString(SettingsFile()), "--font=Liberation Mono", "--font-size=12",
               "--margins=2,1,2,1", "--portrait", "--header=Harbour works", "--page-numbers",
               QString::fromStdString(app.TextFileFullName())});
  ASSERT_TRUE(batch.waitForFinished(60000));
  ASSERT_EQ(batch.exitCode(), 0) << batch.readAllStandardError().toStdString();
  const std::vector<std::string> printed = PdfPageTexts(*kept), exported = PdfPageTexts(pdf);
  ASSERT_GE(printed.size(), 3u);
  EXPECT_EQ(printed, exported);
}

// ---- Faults while a job runs ----

enum class Fault {
  SchedulerGoneBefore,
  SchedulerGoneDuring,
  SpoolFull,
  Truncated,
  Replaced,
  Grown,
  Deleted,
  Renamed
};

struct FaultCase {
  const char* what;
  Fault fault;
  bool printed;         // the document reaches the queue, with the text as it was
  const char* message;  // what the one message shown says, when not printed
};
void PrintTo(const FaultCase& c, std::ostream* os) {
  *os << c.what;
}

class PrintQueueFault : public PrintQueueTest, public ::testing::WithParamInterface<FaultCase> {};

// Each fault ends the job with a message naming its cause, and nothing of the job reaches the
// queue; a file that grows, is replaced, deleted or renamed while it prints comes out as it was
// when Print was pressed.
TEST_P(PrintQueueFault, EndsWithItsCauseOrPrintsTheTextAsItWas) {
  const FaultCase& c = GetParam();
  const std::string original = LogLines(150);
  UseUniqueTextFile("fault.txt", original);
  const std::string file = app.TextFileFullName();
  ASSERT_TRUE(Start());
  const std::vector<std::vector<std::string>> pictures = PageLines();
  ASSERT_GE(pictures.size(), 3u);

  std::optional<NoCupsScheduler> gone;
  struct rlimit saved_limit {};
  if (c.fault == Fault::SchedulerGoneBefore) {
    gone.emplace();
    session.print_thread.Run([] { cupsSetServer(nullptr); });  // for the worker too
  }
  if (c.fault == Fault::SpoolFull) {
    // The spool's file may not grow past 4 KiB: its writes fail as on a full disk.
    signal(SIGXFSZ, SIG_IGN);
    getrlimit(RLIMIT_FSIZE, &saved_limit);
    struct rlimit small = saved_limit;
    small.rlim_cur = 4096;
    setrlimit(RLIMIT_FSIZE, &small);
  }
  bool done = false;
  // Some lines into the job, the worker standing still; the scheduler goes once the document
  // has begun (a page of about 50 lines is drawn).
  gate.HoldAfter(c.fault == Fault::SchedulerGoneDuring ? 70 : 20);
  if (c.fault == Fault::SchedulerGoneDuring) {
    // The print system's client keeps its server per thread: it goes for the worker, which
    // hands the document over.
    gate.OnEachLine([&](int line) {
      if (line == 70 && device->DocumentOpen()) gone.emplace();
    });
  }
  clock.on_yield = [&] {
    if (done || !gate.Held()) return;
    done = true;
    switch (c.fault) {
      case Fault::SchedulerGoneDuring: {
        EXPECT_TRUE(gone) << "the document was not begun at line 70";
        break;
      }
      case Fault::Truncated: {
        EXPECT_EQ(truncate(file.c_str(), 700), 0);
        break;
      }
      case Fault::Replaced: {
        EXPECT_EQ(rename(dir.Write("other.txt", "another text\n").c_str(), file.c_str()), 0);
        break;
      }
      case Fault::Grown: {
        std::ofstream(file, std::ios::app) << "appended while printing\r\n";
        break;
      }
      case Fault::Deleted: {
        EXPECT_EQ(unlink(file.c_str()), 0);
        break;
      }
      case Fault::Renamed: {
        EXPECT_EQ(rename(file.c_str(), (file + ".old").c_str()), 0);
        break;
      }
      default:
        break;
    }
    gate.Release();
  };
  Print();
  if (c.fault == Fault::SpoolFull) setrlimit(RLIMIT_FSIZE, &saved_limit);
  gone.reset();
  session.print_thread.Run([] { cupsSetServer(nullptr); });  // the worker finds the scheduler again
  if (c.fault != Fault::SchedulerGoneBefore && c.fault != Fault::SpoolFull) {
    EXPECT_TRUE(done) << "the fault was never made";
  }
  EXPECT_FALSE(device->DocumentOpen());

  if (!c.printed) {
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].title, "Print");
    EXPECT_EQ(messages.shown[0].text.rfind("Warning! ", 0), 0u) << messages.shown[0].text;
    EXPECT_NE(messages.shown[0].text.find(c.message), std::string::npos) << messages.shown[0].text;
    EXPECT_EQ(device->LastJobId(), 0);
    EXPECT_FALSE(TitleKnownToScheduler());
    return;
  }
  EXPECT_TRUE(messages.shown.empty()) << messages.shown[0].text;
  ASSERT_GT(device->LastJobId(), 0);
  const auto kept = WaitForKeptJob(device->LastJobId());
  ASSERT_TRUE(kept);
  const std::vector<std::string> pages = PdfPageTexts(*kept);
  ASSERT_EQ(pages.size(), pictures.size());
  for (size_t page = 0; page < pages.size(); ++page)
    EXPECT_EQ(TextLines(pages[page]), pictures[page]) << "page " << page + 1;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PrintQueueFault,
    ::testing::Values(
        FaultCase{"scheduler gone before the job", Fault::SchedulerGoneBefore, false,
                  ") does not answer: the printer folvane-test cannot be reached. (484)"},
        FaultCase{"scheduler gone during the job", Fault::SchedulerGoneDuring, false,
                  "The printer folvane-test did not take the document: "},
        FaultCase{"spool full", Fault::SpoolFull, false, ": File too large. (75)"},
        FaultCase{"file truncated", Fault::Truncated, false,
                  "Warning! The text file changed while it was printed; nothing was printed."},
        FaultCase{"file replaced by another under its name", Fault::Replaced, true, ""},
        FaultCase{"file grown", Fault::Grown, true, ""},
        FaultCase{"file deleted", Fault::Deleted, true, ""},
        FaultCase{"file renamed", Fault::Renamed, true, ""}),
    CaseName());

enum class CancelAt { GracePeriod, AfterLastLine, WindowClosed };

struct QueueCancelCase {
  const char* what;
  CancelAt when;
};
void PrintTo(const QueueCancelCase& c, std::ostream* os) {
  *os << c.what;
}

class PrintQueueCancel : public PrintQueueTest,
                         public ::testing::WithParamInterface<QueueCancelCase> {};

TEST_P(PrintQueueCancel, SendsNothingToTheQueue) {
  UseUniqueTextFile("cancelled.txt", LogLines(150));
  ASSERT_TRUE(Start());
  const double start = clock.now;
  bool done = false;
  if (GetParam().when == CancelAt::WindowClosed) gate.HoldAfter(70);  // on the second page
  clock.on_yield = [&] {
    if (done) return;
    switch (GetParam().when) {
      case CancelAt::GracePeriod:
        if (clock.now - start < 1.0) return;
        break;
      case CancelAt::AfterLastLine:
        if (lines_done_at < 0 || clock.now - lines_done_at < 4.0) return;
        break;
      case CancelAt::WindowClosed:
        if (!gate.Held()) return;  // while printing, the document begun
        EXPECT_TRUE(device->DocumentOpen());
        break;
    }
    done = true;
    if (GetParam().when == CancelAt::WindowClosed)
      session.Window().close();
    else
      ProgressDialog::Showing()->cancelButton()->click();
    gate.Release();
  };
  Print();
  ASSERT_TRUE(done);
  EXPECT_TRUE(messages.shown.empty());
  EXPECT_FALSE(device->DocumentOpen());
  EXPECT_EQ(device->LastJobId(), 0);
  // A document handed over would be known to the scheduler at once.
  EXPECT_FALSE(TitleKnownToScheduler());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PrintQueueCancel,
    ::testing::Values(QueueCancelCase{"cancel in the grace period", CancelAt::GracePeriod},
                      QueueCancelCase{"cancel after the last line", CancelAt::AfterLastLine},
                      QueueCancelCase{"main window closed while printing", CancelAt::WindowClosed}),
    CaseName());

}  // namespace

// ---- The printer's state, and no printer at all ----

namespace {

struct StateCase {
  const char* what;
  OwnTestQueue::Kind kind;
  bool sent;            // the job goes to the queue
  const char* message;  // what the one message says, after "The printer <queue>"
};
void PrintTo(const StateCase& c, std::ostream* os) {
  *os << c.what;
}

class PrintQueueState : public PrintQueueTest, public ::testing::WithParamInterface<StateCase> {};

}  // namespace

// The window says so before it prints: a stopped printer gets the job all the same (it waits
// there), one that takes no jobs gets nothing.
TEST_P(PrintQueueState, IsSaidBeforeThePrint) {
  const StateCase& c = GetParam();
  const OwnTestQueue queue(c.kind, "state");
  ASSERT_TRUE(queue.Made());
  UseUniqueTextFile("state.txt", LogLines(20));
  device = std::make_unique<platform::QtPrinterDevice>(platform::PrinterChoice{queue.Name()},
                                                       app.TextFilePath + app.TextFileName);
  session.printers.UseDevice(device.get());
  ASSERT_TRUE(Start());
  Print();
  ASSERT_EQ(messages.shown.size(), 1u);
  EXPECT_EQ(messages.shown[0].title, "Print");
  EXPECT_EQ(messages.shown[0].text, "The printer " + queue.Name() + c.message);
  EXPECT_EQ(device->LastJobId() > 0, c.sent);
  EXPECT_EQ(TitleKnownToScheduler(), c.sent);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PrintQueueState,
    ::testing::Values(StateCase{"stopped", OwnTestQueue::Kind::Stopped, true,
                                " is stopped; the job will wait until it is started."},
                      StateCase{"rejecting", OwnTestQueue::Kind::Rejecting, false,
                                " does not accept jobs; nothing was printed."}),
    CaseName());

namespace {

using NoPrintSystemTest = PrintFixture;

}  // namespace

// Without a print system the document goes to a PDF file beside the text, as ever, and the
// message after the job names that file and why.
TEST_F(NoPrintSystemTest, TheMessageAfterTheJobNamesThePdfFileWritten) {
  NoCupsScheduler no_cups;
  UseTextFile("report.txt", LogLines(5));
  dir.Write("report.txt.pdf", "an older document");
  platform::QtPrinterDevice pdf(app.TextFilePath + app.TextFileName);
  ASSERT_TRUE(pdf.PrintsToFile());
  session.printers.UseDevice(&pdf);
  ASSERT_TRUE(Start());
  Print();
  const std::string written = dir.File("report.txt (2).pdf");
  ASSERT_EQ(messages.shown.size(), 1u);
  EXPECT_EQ(messages.shown[0].title, "Print");
  EXPECT_EQ(messages.shown[0].icon, platform::MessageIcon::Information);
  EXPECT_EQ(messages.shown[0].text, "There is no printer: the print system at " +
                                        std::string(getenv("CUPS_SERVER")) +
                                        " does not answer.\r\rThe document was written to the "
                                        "PDF file " +
                                        written + ".");
  EXPECT_EQ(PdfPageTexts(written).size(), 1u);
  EXPECT_EQ(ReadFileBytes(dir.File("report.txt.pdf")), "an older document");
  session.printers.UseDevice(nullptr);
}
