// Export PDF... of the window: the save dialog's offer, the document it writes, and a cancel that
// leaves nothing written and an existing file as it was.
#include "app/pdf_export.h"

#include <gtest/gtest.h>

#include <QPushButton>
#include <sstream>
#include <string>

#include "app/wiring.h"
#include "print/print_fixture.h"
#include "support/file_dialog_recorder.h"
#include "support/test_cups.h"

namespace {

class PdfExportTest : public PrintFixture {
 protected:
  // The body lines of every page of the exported file, in order.
  std::vector<std::string> ExportedLines(const std::string& pdf) {
    std::vector<std::string> lines;
    for (const std::string& page : PdfPageTexts(pdf)) {
      std::istringstream in(page);
      for (std::string line; std::getline(in, line);) {
        const size_t first = line.find_first_not_of(' ');
        if (first != std::string::npos) lines.push_back(line.substr(first));
      }
    }
    return lines;
  }
  FakeClock clock;
  FileDialogRecorder file_dialog;
};

}  // namespace

// The dialog offers the text's name with .pdf beside it; the export holds every line of the text,
// page by page, and the window's buttons are back once it has ended.
TEST_F(PdfExportTest, WritesTheTextWithTheWindowsLayout) {
  UseTextFile("harbour.log", NumberedLines(130, "\n"));
  ASSERT_TRUE(Start());
  const std::string pdf = dir.Path() + "chosen.pdf";
  file_dialog.answer = pdf;
  PrintJobContext job = PrintJob();
  ExportPdfFromWindow(job);
  ASSERT_EQ(file_dialog.requests.size(), 1u);
  const platform::FileDialogRequest& asked = file_dialog.requests[0];
  EXPECT_TRUE(asked.save);
  EXPECT_EQ(asked.file_name, "harbour.pdf");
  EXPECT_EQ(asked.directory + "/", dir.Path());
  EXPECT_EQ(asked.suffix, "pdf");
  std::vector<std::string> expected;
  for (int i = 1; i <= 130; ++i) expected.push_back("L" + std::to_string(i));
  EXPECT_EQ(ExportedLines(pdf), expected);
  EXPECT_GT(PdfPageTexts(pdf).size(), 1u);
  EXPECT_TRUE(messages.shown.empty());
  EXPECT_TRUE(Window().printButton->isEnabled());
  EXPECT_EQ(ProgressDialog::Instance(), nullptr);
}

// Cancel in the progress dialog: nothing is written, a file of that name stays as it was; a
// cancelled save dialog exports nothing.
TEST_F(PdfExportTest, ACancelLeavesTheOldFileAsItWas) {
  UseTextFile("harbour.log", NumberedLines(3000, "\n"));
  ASSERT_TRUE(Start());
  const std::string pdf = dir.Write("old.pdf", "the old file");
  clock.on_yield = [] {
    if (ProgressDialog* stamp = ProgressDialog::Instance()) stamp->cancelButton()->click();
  };
  PrintJobContext job = PrintJob();
  EXPECT_FALSE(ExportPdf(job, pdf));
  EXPECT_EQ(ReadFileBytes(pdf), "the old file");
  EXPECT_EQ(ProgressDialog::Instance(), nullptr);
  EXPECT_FALSE(App.PrintCancelled);

  clock.on_yield = nullptr;
  file_dialog.answer = std::nullopt;
  ExportPdfFromWindow(job);
  EXPECT_EQ(ReadFileBytes(pdf), "the old file");
  EXPECT_TRUE(messages.shown.empty());
}
