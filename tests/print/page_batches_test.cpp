// A print job's pages laid out in batches on several threads are the pages one layout makes from
// the start: at every batch size, with headers that count the pages, form feeds, wrapped and
// numbered lines, columns and lines longer than a piece; and a text that changes is found out.
#include <gtest/gtest.h>

#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

#include <optional>
#include <string>
#include <vector>

#include "fileio/file_access.h"
#include "fileio/text_file_check.h"
#include "print/file_printer.h"
#include "support/case_name.h"
#include "support/threads_setting.h"
#include "support/view_fixture.h"

namespace {

using platform::RecordingPrinterDevice;

struct Layout {
  std::string header;  // empty: none
  bool numbers = false, wrap = false, line_numbers = false;
  int16_t columns = 1;
};

struct BatchCase {
  const char* what;
  std::string text;
  Layout layout;
};

std::string Repeated(const std::string& piece, size_t times) {
  std::string out;
  for (size_t i = 0; i < times; ++i) out += piece;
  return out;
}

// Lines of various lengths, form feeds alone, together, at the start and in the middle of lines.
std::string FormFeeds() {
  std::string text = "\fstart\n";
  for (int i = 1; i <= 60; ++i) {
    text += "line " + std::to_string(i);
    if (i % 7 == 0) text += "\fafter a feed";
    if (i % 13 == 0) text += "\f\f";
    text += "\n";
  }
  return text + "\f";
}

std::string LongLines() {
  std::string text;
  for (int i = 1; i <= 40; ++i)
    text += "line " + std::to_string(i) + " " + Repeated("word ", static_cast<size_t>(i * 3)) +
            "\tend\r\n";
  return text;
}

class PageBatchesTest : public ViewFixture, public ::testing::WithParamInterface<BatchCase> {
 protected:
  void Use(const Layout& layout, const std::string& text) {
    printer.SetPrintableArea(576, 2 * 28.346 + 12.0 * 10 + 3);  // ten lines a page
    app.HeaderText = layout.header;
    app.ShowPageNumbers = layout.numbers;
    app.WrapLines = layout.wrap;
    app.LineNumbers = layout.line_numbers;
    app.Columns = layout.columns;
    name_ = UseTextFile("text.txt", text);
    ASSERT_TRUE(ApplyPrinter());
  }

  // The pages the job drew, one thread's layout (batch 0) or batches of that many pages; how it
  // ended in `end`. `before` runs once the job has opened the file.
  RecordingPrinterDevice::Document Printed(int32_t batch, FilePrinter::PageFilter filter = {},
                                           FilePrinter::Step* end = nullptr,
                                           const std::function<void()>& before = {}) {
    const ThreadsSetting threads(batch > 0 ? "9" : "1");
    FileAccess reader;
    const int32_t handle = OpenTextFile(reader, name_);
    const size_t documents = printer.Delivered().size();
    FilePrinter::Step step = FilePrinter::Step::More;
    {
      FilePrinter paper(reader, handle, name_, app, session.settings, printer, std::move(filter));
      if (before) before();
      // Index parts of a few lines, so that the index too is made on several threads.
      paper.LayOutAhead(batch > 0 ? batch : 32, 200, 0);
      while (step == FilePrinter::Step::More) step = paper.Next();
    }
    reader.Close(-1);
    if (end) *end = step;
    if (step != FilePrinter::Step::Done) {
      printer.AbortDoc();
      return {};
    }
    printer.EndDoc();
    EXPECT_EQ(printer.Delivered().size(), documents + 1);
    return printer.Delivered().back();
  }

  static void ExpectSame(const RecordingPrinterDevice::Document& got,
                         const RecordingPrinterDevice::Document& want) {
    ASSERT_EQ(got.size(), want.size()) << "pages";
    for (size_t p = 0; p < want.size(); ++p) {
      ASSERT_EQ(got[p].size(), want[p].size()) << "runs of page " << p + 1;
      for (size_t r = 0; r < want[p].size(); ++r) {
        SCOPED_TRACE("page " + std::to_string(p + 1) + " run " + std::to_string(r));
        EXPECT_EQ(got[p][r].text, want[p][r].text);
        EXPECT_EQ(got[p][r].font, want[p][r].font);
        EXPECT_DOUBLE_EQ(got[p][r].x, want[p][r].x);
        EXPECT_DOUBLE_EQ(got[p][r].y, want[p][r].y);
      }
    }
  }

  std::string name_;
};

}  // namespace

TEST_P(PageBatchesTest, BatchesLayOutThePagesOfOneLayout) {
  Use(GetParam().layout, GetParam().text);
  const RecordingPrinterDevice::Document one = Printed(0);
  ASSERT_FALSE(one.empty());
  for (int32_t batch : {1, 2, 3, 7}) {
    SCOPED_TRACE("batches of " + std::to_string(batch));
    ExpectSame(Printed(batch), one);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Texts, PageBatchesTest,
    ::testing::Values(BatchCase{"numbered lines under a header that counts the pages",
                                NumberedLines(95, "\n"),
                                {"{file} page {page} of {pages}", true}},
                      BatchCase{"form feeds", FormFeeds(), {"log", true}},
                      BatchCase{"wrapped numbered lines", LongLines(), {"", false, true, true}},
                      BatchCase{
                          "columns", NumberedLines(130, "\r\n", false), {"", true, false, true, 3}},
                      // Pages that begin inside a line, which the reader hands out in pieces.
                      BatchCase{"a line of many pieces",
                                "first\n" + Repeated("x", 200000) + "\nlast\n",
                                {"", false, true}},
                      BatchCase{"one line without an end", "alone", {}},
                      BatchCase{"an empty text", "", {}}),
    CaseName());

// Only the pages asked for are drawn, and the same ones.
TEST_F(PageBatchesTest, OnlyThePagesWantedAreDrawn) {
  Use({"head", true}, NumberedLines(200, "\n"));
  const auto wanted = [](int32_t page) { return page == 2 || page >= 17; };
  const RecordingPrinterDevice::Document one = Printed(0, wanted);
  ASSERT_GT(one.size(), 5u);
  ExpectSame(Printed(3, wanted), one);
}

// A text that shrinks once the job has opened it ends the job as changed; one replaced under its
// name prints as it was opened, as one thread prints it.
TEST_F(PageBatchesTest, AShrunkTextIsChangedAReplacedOnePrintsAsOpened) {
  Use({}, NumberedLines(300, "\n"));
  FilePrinter::Step end = FilePrinter::Step::More;
  const RecordingPrinterDevice::Document one = Printed(0);
  EXPECT_TRUE(Printed(2, {}, &end, [&] { ASSERT_EQ(truncate(name_.c_str(), 100), 0); }).empty());
  EXPECT_EQ(end, FilePrinter::Step::Changed);

  ASSERT_EQ(truncate(name_.c_str(), 0), 0);
  Use({}, NumberedLines(300, "\n"));
  const std::string other = dir.Write("other.txt", "another text\n");
  const RecordingPrinterDevice::Document replaced =
      Printed(2, {}, &end, [&] { ASSERT_EQ(rename(other.c_str(), name_.c_str()), 0); });
  EXPECT_EQ(end, FilePrinter::Step::Done);
  ExpectSame(replaced, one);
}
