// Export PDF... of the window: the save dialog's offer, the document it writes, and a cancel that
// leaves nothing written and an existing file as it was.
#include "app/pdf_export.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QPushButton>
#include <QTimer>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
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
  // The export of the window, until it has ended in the event loop: whether it wrote the file.
  std::optional<bool> ExportFromWindow(const std::function<void()>& while_held = {}) {
    std::mutex mutex;
    std::condition_variable_any changed;
    bool held = false, released = false;
    SetExportSeam([&](const std::stop_token& stop) {
      std::unique_lock<std::mutex> lock(mutex);
      if (!while_held || held) return;
      held = true;
      changed.notify_all();
      changed.wait(lock, stop, [&] { return released; });
    });
    std::optional<bool> written;
    QEventLoop loop;
    PrintJobContext job = session.PrintJob();
    ExportPdfFromWindow(job, Window(), app, [&](bool done) {
      written = done;
      loop.quit();
    });
    if (while_held && WindowExportRunning()) {
      {
        std::unique_lock<std::mutex> lock(mutex);
        changed.wait(lock, [&] { return held; });
      }
      while_held();  // on the window's thread, while the export's thread waits
      const std::lock_guard<std::mutex> lock(mutex);
      released = true;
      changed.notify_all();
    }
    QTimer::singleShot(60000, &loop, &QEventLoop::quit);  // a hung export fails, not the suite
    if (!written) loop.exec();
    SetExportSeam(nullptr);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return written;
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
  EXPECT_EQ(ExportFromWindow(), true);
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
  EXPECT_EQ(ProgressDialog::Showing(), nullptr);
}

// Cancel in the progress dialog, and the window's close, stop the export's thread: nothing is
// written, a file of that name stays as it was; a cancelled save dialog exports nothing.
TEST_F(PdfExportTest, ACancelLeavesTheOldFileAsItWas) {
  UseTextFile("harbour.log", NumberedLines(3000, "\n"));
  ASSERT_TRUE(Start());
  const std::string pdf = dir.Write("old.pdf", "the old file");
  file_dialog.answer = pdf;
  const struct {
    const char* what;
    std::function<void()> stop;
  } cases[] = {
      {"cancel", [] { ProgressDialog::Showing()->cancelButton()->click(); }},
      {"close", [this] { Window().close(); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(ExportFromWindow([&] {
                EXPECT_TRUE(WindowExportRunning());
                EXPECT_FALSE(Window().printButton->isEnabled());  // one job at a time
                c.stop();
              }),
              false);
    EXPECT_FALSE(WindowExportRunning());
    EXPECT_EQ(ReadFileBytes(pdf), "the old file");
    EXPECT_EQ(ProgressDialog::Showing(), nullptr);
    EXPECT_FALSE(app.PrintCancelled && std::string(c.what) == "cancel");
  }

  file_dialog.answer = std::nullopt;
  app.Closing = false;
  EXPECT_EQ(ExportFromWindow(), false);
  EXPECT_EQ(ReadFileBytes(pdf), "the old file");
  EXPECT_TRUE(messages.shown.empty());
}
