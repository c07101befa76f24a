// The print job end to end: the system's printer device on the tests' own CUPS queue, whose
// backend keeps every document it receives.
#include <gtest/gtest.h>

#include <QPushButton>
#include <algorithm>
#include <sstream>

#include "app/settings.h"
#include "fileio/kernel_io.h"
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
    device = std::make_unique<platform::QtPrinterDevice>(App.TextFilePath + App.TextFileName);
    ASSERT_FALSE(device->IsPdfWriter());
    platform::SetPrinterOverride(device.get());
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
  ASSERT_GE(pictures.size(), 3u) << "lines per page: " << App.LinesPerPage;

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

// The scheduler gone when the job's document begins: the printer is not there.
TEST_F(PrintQueueTest, SchedulerGoneEndsTheJobWithThePrinterMessage) {
  UseHeader("Harbour works", true);
  UseUniqueTextFile("unreachable.txt", LogLines(5));
  ASSERT_TRUE(Start());
  {
    NoCupsScheduler gone;
    Print();
  }
  ASSERT_EQ(messages.shown.size(), 1u);
  EXPECT_EQ(messages.shown[0].text, "Printer not installed or not plugged in.");
  EXPECT_EQ(messages.shown[0].title, "Print");
  EXPECT_FALSE(device->DocumentOpen());
  EXPECT_EQ(device->LastJobId(), 0);
  EXPECT_FALSE(TitleKnownToScheduler());
}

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
  UseUniqueTextFile("cancelled.txt", LogLines(30));
  ASSERT_TRUE(Start());
  const double start = clock.now;
  double last_line = -1;
  bool done = false;
  clock.on_yield = [&] {
    if (done) return;
    // The job closes its file after the last line.
    if (last_line < 0 && App.FileIO && App.FileIO->hFile() == 0) last_line = clock.now;
    switch (GetParam().when) {
      case CancelAt::GracePeriod:
        if (clock.now - start < 1.0) return;
        break;
      case CancelAt::AfterLastLine:
        if (last_line < 0 || clock.now - last_line < 4.0) return;
        break;
      case CancelAt::WindowClosed:
        if (!device->DocumentOpen()) return;
        break;
    }
    done = true;
    if (GetParam().when == CancelAt::WindowClosed)
      Form1::Get().close();
    else
      Stamp::Instance()->cmdCancel()->click();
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
