// The window's page is the printed page: the page picture grabbed at 100 per cent and the
// exported PDF's page rendered by pdftoppm at the same pixel size put each text line's ink in the
// same rows and columns, for plain text, tabs, wrapped lines, form feeds, a header with page
// numbers, landscape paper and a large and a small font.
#include <gtest/gtest.h>

#include <QImage>
#include <QPixmap>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <memory>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "app/pdf_export.h"
#include "platform/qt_printer_device.h"
#include "print/print_fixture.h"
#include "support/case_name.h"

namespace {

struct InkCase {
  const char* what;
  std::string text;
  std::function<void(AppState& app)> arrange;
};

void PrintTo(const InkCase& c, std::ostream* os) {
  *os << c.what;
}

// The ink of one band of rows: its first and last row and column with a dark pixel; all -1 for
// none.
struct Ink {
  int top = -1, bottom = -1, left = -1, right = -1;
};

Ink InkIn(const QImage& image, int from_row, int to_row) {
  Ink ink;
  for (int y = std::max(0, from_row); y < std::min(to_row, image.height()); ++y)
    for (int x = 0; x < image.width(); ++x) {
      if (qGray(image.pixel(x, y)) >= 128) continue;
      if (ink.top < 0) ink.top = y;
      ink.bottom = y;
      if (ink.left < 0 || x < ink.left) ink.left = x;
      if (x > ink.right) ink.right = x;
    }
  return ink;
}

class WindowPaperInkTest : public PrintFixture, public ::testing::WithParamInterface<InkCase> {
 protected:
  // The page of the exported PDF, rendered at the screen's 96 dots per inch and cut to the
  // printable area, as large as the window's page picture.
  QImage RenderedPage(const std::string& pdf, int page, double left, double top, QSize size) {
    const std::string out = dir.Path() + "rendered";
    const std::string command =
        "pdftoppm -r 96 -png -singlefile -f " + std::to_string(page) + " -l " +
        std::to_string(page) + " -x " + std::to_string(std::lround(left * 96 / 72)) + " -y " +
        std::to_string(std::lround(top * 96 / 72)) + " -W " + std::to_string(size.width()) +
        " -H " + std::to_string(size.height()) + " '" + pdf + "' '" + out + "'";
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    return QImage(QString::fromStdString(out + ".png"));
  }

  std::unique_ptr<platform::QtPrinterDevice> device;
};

}  // namespace

TEST_P(WindowPaperInkTest, EachLinesInkStandsAlike) {
  const InkCase& c = GetParam();
  UseTextFile("text.txt", c.text);
  const std::string window_pdf = dir.Path() + "window.pdf";
  // The window on the device the export writes with: the same paper, printable area and fonts.
  device = std::make_unique<platform::QtPrinterDevice>(platform::PrinterChoice{"", window_pdf, 1},
                                                       dir.Path() + "text.txt");
  session.printers.UseDevice(device.get());
  app.ZoomPercent = 100;
  c.arrange(app);
  ASSERT_TRUE(Start());
  MainWindow& form = Window();
  ASSERT_EQ(app.ZoomPercent, 100);

  const std::string pdf = dir.Path() + "text.pdf";
  PrintJobContext job = session.PrintJob();
  ASSERT_TRUE(ExportPdf(job, pdf));
  const int pages = std::min(form.PageCount(), 2);
  ASSERT_GE(pages, 1);
  for (int number = 1; number <= pages; ++number) {
    SCOPED_TRACE("page " + std::to_string(number));
    ASSERT_TRUE(form.ShowIndexedPage(number));
    PagePicture& picture = *form.pageView();
    const QImage shown = picture.grab().toImage();
    const QImage printed =
        RenderedPage(pdf, number, device->PrintableLeft(), device->PrintableTop(), shown.size());
    ASSERT_EQ(printed.size(), shown.size());
    // A band for each line of the page: from its runs' top to the next line's.
    std::set<double> tops;
    for (const PagePicture::Run& run : picture.Runs()) tops.insert(run.y);
    const double scale = picture.PixelsPerPoint();
    int with_ink = 0;
    for (auto at = tops.begin(); at != tops.end(); ++at) {
      const auto next = std::next(at);
      const int from = static_cast<int>(std::lround(*at * scale));
      const int to =
          next == tops.end() ? shown.height() : static_cast<int>(std::lround(*next * scale));
      const Ink on_screen = InkIn(shown, from, to);
      const Ink on_paper = InkIn(printed, from, to);
      SCOPED_TRACE("line at " + std::to_string(*at) + " points");
      EXPECT_NEAR(on_screen.top, on_paper.top, 1);
      EXPECT_NEAR(on_screen.bottom, on_paper.bottom, 1);
      EXPECT_NEAR(on_screen.left, on_paper.left, 1);
      EXPECT_NEAR(on_screen.right, on_paper.right, 1);
      if (on_screen.top >= 0) ++with_ink;
    }
    EXPECT_GT(with_ink, 0);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Texts, WindowPaperInkTest,
    ::testing::Values(
        InkCase{"plain", "The harbour master's log\nCrane 4 out of service\nTide 3.2 m\n",
                [](AppState&) {}},
        InkCase{"tabs", "a\tb\tc\n\tindented\tand more\n12345678\tafter\n", [](AppState&) {}},
        InkCase{"wrapped",
                std::string(300, 'w') + "\nwords that go on " + std::string(40, 'x') +
                    " and on and on past the right margin of the page until they wrap\n",
                [](AppState& app) { app.WrapLines = true; }},
        InkCase{"form feeds", "first page\fsecond page\nmore\n", [](AppState&) {}},
        InkCase{"header and numbers", "line one\nline two\n",
                [](AppState& app) {
                  app.HeaderText = "Harbour {page} of {pages}";
                  app.ShowPageNumbers = true;
                }},
        InkCase{"landscape", "a line on landscape paper\nand another one\n",
                [](AppState& app) { app.Orientation = 2; }},
        InkCase{"large font", "Big type\nWide\n", [](AppState& app) { app.FontSize = 28; }},
        InkCase{"small font", "tiny type, many columns of it, 0123456789\nsecond\n",
                [](AppState& app) { app.FontSize = 6; }}),
    CaseName());
