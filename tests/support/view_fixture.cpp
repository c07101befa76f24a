/*
 * Sets up a window with a fixed screen, printer and layout state, and reads its pages back as
 * text. The window normally waits for each pagination, so pages can be read as soon as they are
 * built; PaginationGate and PaginateInTheEventLoop serve the tests that watch a pagination while
 * it runs. The reading helpers share the window's one page picture: they turn it to a page, copy
 * the texts, and turn it back.
 */
#include "support/view_fixture.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QScrollBar>
#include <QTimer>

#include "app/wiring.h"
#include "layout/paper_measure.h"
#include "view/printer_settings.h"

void ViewFixture::SetUp() {
  AppFixture::SetUp();
  platform::ScreenInfo screen;
  screen.twips_per_pixel_x = screen.twips_per_pixel_y = 15;
  screen.work_right = screen.width_pixels = 1280;
  screen.work_bottom = screen.height_pixels = 800;
  platform::SetScreenOverride(screen);
  printer.SetPrintableArea(576, 792);
  printer.SetDpi(600);
  // The session holds the address of a member of this fixture, so TearDown has to take it back.
  session.printers.UseDevice(&printer);
  app.TwipsPerPixelX = app.TwipsPerPixelY = 15;
  app.FontName = "Courier New";
  app.FontSize = 12;
  app.ZoomPercent = 100;
  app.Orientation = 1;
  app.MarginLeftRight = app.MarginRight = 2;
  app.MarginTopBottom = app.MarginBottom = 1;
  Window();  // loaded now, so that its load step does not undo what a test sets up
}

void ViewFixture::TearDown() {
  // The window ends first, while the printer and screen it was set up with are still in place.
  session.EndWindow();
  session.printers.UseDevice(nullptr);
  platform::SetScreenOverride(std::nullopt);
  AppFixture::TearDown();
}

MainWindow& ViewFixture::Window() {
  MainWindow& form = session.Window();
  if (!form.Loaded()) {
    // A test reads the pages once BuildPages returns; the tests of the running pagination
    // turn this off.
    form.WaitForEachPagination(true);
    // Reached only while the window is not loaded; later calls return it as it stands, with a
    // test's changes kept.
    form.Load();
  }
  return form;
}

bool ViewFixture::ApplyPrinter() {
  return ApplyPrinterSettings(session.printers.Device(), app, Window());
}

std::string ViewFixture::UseTextFile(const std::string& name, const std::string& bytes) {
  app.TextFilePath = dir.Path();
  app.TextFileName = name;
  return dir.Write(name, bytes);
}

namespace {

// Page `index` + 1 drawn in the picture from the index; the page the user is on is drawn again
// when the reader is done.
class PageDrawn {
 public:
  // `index` counts from 0, ShowIndexedPage from 1. A page that cannot be shown fails the test but
  // does not stop it.
  PageDrawn(MainWindow& form, const ViewState& view, int index) : form_(form), view_(view) {
    EXPECT_TRUE(form.ShowIndexedPage(index + 1)) << "page " << index + 1;
  }
  ~PageDrawn() { form_.ShowIndexedPage(view_.CurrentPage); }

 private:
  MainWindow& form_;
  const ViewState& view_;
};

}  // namespace

std::vector<std::string> ViewFixture::PictureTexts(int index) {
  std::vector<std::string> texts;
  // Has to live until the runs are read: its destructor draws the current page again in the same
  // picture.
  const PageDrawn drawn(Window(), app, index);
  const PagePicture* picture = Window().pageView();
  for (const PagePicture::Run& run : picture->Runs()) texts.push_back(picture->RunText(run));
  return texts;
}

std::vector<std::vector<std::string>> ViewFixture::PageLines() {
  MainWindow& form = Window();
  std::vector<std::vector<std::string>> pages;
  for (int i = 0; i < form.PageCount(); ++i) {
    const PageDrawn drawn(form, app, i);
    const PagePicture* picture = form.pageView();
    std::vector<std::string> lines;
    // Body text is told from the rest by font name and size alone; bold and italic are not
    // compared.
    for (const PagePicture::Run& run : picture->Runs())
      if (picture->Fonts()[run.font].name == app.FontName &&
          picture->Fonts()[run.font].size == app.FontSize)
        lines.push_back(picture->RunText(run));
    pages.push_back(lines);
  }
  return pages;
}

std::vector<layout::Page> LayOutNumberedLines(Session& session, const layout::PageSpec& spec,
                                              layout::TextMeasure& measure, int n) {
  // Declared before the layout, which is given its address, so that it is destroyed after it.
  layout::PaperMeasure paper;
  layout::PageLayout laid(
      spec, measure,
      [&session](layout::PageCursor& page, int32_t number, int32_t& lines) {
        layout::LayOutPageHeader(
            page, layout::CurrentHeader(session.state, session.settings, number), number, lines);
      },
      &paper);
  // The last argument is true for each line but the final one: with n = 3, for L1 and L2 but not
  // L3.
  for (int i = 1; i <= n; ++i) laid.AddLine("L" + std::to_string(i), false, i < n);
  laid.Finish();
  std::vector<layout::Page> pages;
  while (std::optional<layout::Page> page = laid.TakeFinishedPage()) pages.push_back(*page);
  return pages;
}

// For n = 2 and "\r\n" the text is "L1\r\nL2\r\n", or "L1\r\nL2" when final_end is false. An n of
// 0 gives an empty text.
std::string NumberedLines(int n, const std::string& line_end, bool final_end) {
  std::string text;
  for (int i = 1; i <= n; ++i) {
    text += "L" + std::to_string(i);
    if (i < n || final_end) text += line_end;
  }
  return text;
}

PaginationGate::PaginationGate(MainWindow& form, int32_t pages) : form_(form) {
  form.SetPaginationSeam([this, pages](int32_t begun, const std::stop_token& stop) {
    std::unique_lock<std::mutex> lock(mutex_);
    // With pages = 2, calls that report 0 or 1 pages begun pass, and the first that reports 2 or
    // more is held. used_ then lets all later calls through.
    if (used_ || begun < pages) return;
    used_ = held_ = true;
    changed_.notify_all();
    // The stop token ends the wait as well, so a run that is stopped while held does not wait for
    // Release.
    changed_.wait(lock, stop, [this] { return released_; });
  });
}

PaginationGate::~PaginationGate() {
  // A held thread is let go before the mutex and condition it waits on are destroyed. The seam is
  // cleared because its function refers to this object.
  Release();
  form_.SetPaginationSeam(nullptr);
}

void PaginationGate::WaitUntilHeld() {
  {
    std::unique_lock<std::mutex> lock(mutex_);
    // There is no time limit, so a pagination that gets as far as the hold must already have been
    // started. held_ stays true, and a later call returns at once.
    changed_.wait(lock, [this] { return held_; });
  }
  // The report of the pages found before the hold, posted to the window.
  QCoreApplication::processEvents();
}

void PaginationGate::Release() {
  const std::lock_guard<std::mutex> lock(mutex_);
  released_ = true;
  changed_.notify_all();
}

void PaginateInTheEventLoop(MainWindow& form) {
  form.WaitForEachPagination(false);
  form.BuildPages();
  // A pagination that is already over would send no signal, and the loop would sit until the timer
  // ran out.
  if (form.Paginating()) {
    QEventLoop loop;
    QObject::connect(&form, &MainWindow::PaginationEnded, &loop, &QEventLoop::quit);
    QTimer::singleShot(60000, &loop, &QEventLoop::quit);  // a hung run fails, not the suite
    loop.exec();
  }
  // Back to the setting that Window() gives, which the other helpers count on.
  form.WaitForEachPagination(true);
}
