// The window's keys, wheel and drops.

#include <gtest/gtest.h>

#include <QApplication>
#include <QDropEvent>
#include <QGroupBox>
#include <QLabel>
#include <QMimeData>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTest>
#include <QUrl>
#include <QWheelEvent>
#include <functional>
#include <ostream>
#include <utility>

#include "platform/number_format.h"
#include "support/case_name.h"
#include "support/file_dialog_recorder.h"
#include "support/view_fixture.h"
#include "view/page_geometry.h"

namespace {

constexpr int kLinesPerPage = 61;
constexpr int kPages = 4;
// The scroll position every case starts from (unless it says otherwise), twips.
constexpr int kStart = 500;
// The foot of the page: the vertical bar's maximum.
constexpr int kFoot = -1;

class KeysTest : public ViewFixture {
 protected:
  void SetUp() override {
    ViewFixture::SetUp();
    wheel_lines_ = QApplication::wheelScrollLines();
    QApplication::setWheelScrollLines(3);
  }
  void TearDown() override {
    QApplication::setWheelScrollLines(wheel_lines_);
    ViewFixture::TearDown();
  }

  // Four pages of 61 lines, each taller and wider than the frame, in the shown and active
  // window as start-up leaves it. What the window asks to open is recorded here; nothing else
  // opens it.
  MainWindow& Ready() {
    printer.SetPrintableArea(576, 792);
    UseTextFile("text.txt", NumberedLines(kLinesPerPage * (kPages - 1) + 17, "\r\n"));
    EXPECT_TRUE(ApplyPrinter());
    MainWindow& form = Window();
    form.ShowZoomCaption();  // as start-up does
    form.BuildPages();
    EXPECT_EQ(form.PageCount(), kPages);
    QObject::disconnect(&form, &MainWindow::OpenRequested, nullptr, nullptr);
    QObject::connect(&form, &MainWindow::OpenRequested, &form,
                     [this](const std::string& path) { opened.push_back(path); });
    form.show();
    QApplication::setActiveWindow(&form);
    EXPECT_TRUE(QTest::qWaitForWindowActive(&form));
    return form;
  }

  // Page `page`, scrolled to `v` (kFoot: the page's foot) and `h`.
  void Start(int page, int v = kStart, int h = kStart) {
    MainWindow& form = Window();
    form.pageBar->setValue(page - 1);
    form.verticalBar->setValue(v == kFoot ? form.verticalBar->maximum() : v);
    form.horizontalBar->setValue(h);
  }

  // The page shown is `page`, scrolled to `v` (kFoot: the page's foot) and `h`, the page bar,
  // its caption and the picture agreeing.
  void ExpectShown(int page, int v, int h) {
    MainWindow& form = Window();
    const int v_twips = v == kFoot ? form.verticalBar->maximum() : v;
    EXPECT_EQ(app.CurrentPage, page);
    EXPECT_EQ(form.pageBar->value(), page - 1);
    EXPECT_EQ(form.pageBox->Page(), page);
    const PagePicture* picture = form.pageView();
    ASSERT_FALSE(picture->Runs().empty());
    EXPECT_EQ(picture->RunText(picture->Runs().front()),
              "L" + std::to_string(kLinesPerPage * (page - 1) + 1));
    EXPECT_EQ(form.verticalBar->value(), v_twips);
    EXPECT_EQ(picture->TopTwips(), -v_twips);
    EXPECT_EQ(form.horizontalBar->value(), h);
    EXPECT_EQ(picture->LeftTwips(), -h);
  }

  // A key pressed while `focus` has the keyboard focus.
  static void Press(QWidget* focus, QKeyCombination key) {
    focus->setFocus();
    QTest::keyClick(focus, key.key(), key.keyboardModifiers());
  }

  static void Wheel(QWidget* target, int turn, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    const QPointF at = QRectF(target->rect()).center();
    QWheelEvent wheel(at, target->mapToGlobal(at), QPoint(), QPoint(0, turn), Qt::NoButton,
                      modifiers, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(target, &wheel);
  }

  // A drag into the window let go over the frame: whether the window took the drag and the drop.
  // Qt hands the drop only to the window that took the drag, as the window system does.
  static std::pair<bool, bool> DragAndDrop(MainWindow& form, const QMimeData& data) {
    const QPoint at = form.frame->geometry().center();
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&form, &enter);
    QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&form, &drop);
    return {enter.isAccepted(), drop.isAccepted()};
  }

  // The zoom option shown as chosen: the one the zoom reached, and checked.
  int ZoomShown() {
    const int index = ZoomOptionIndex(app.ZoomPercent);
    EXPECT_TRUE(session.Window().zoomOptions[static_cast<size_t>(index)]->isChecked()) << index;
    return index;
  }

  std::vector<std::string> opened;

 private:
  int wheel_lines_ = 3;
};

// Failures name their case.
template <typename Case>
requires requires(const Case& c) {
  c.what;
}
void PrintTo(const Case& c, std::ostream* os) {
  *os << c.what;
}

QWidget* Picture(MainWindow& form) {
  return form.pageView();
}
QWidget* Frame(MainWindow& form) {
  return form.frame;
}
QWidget* PageBar(MainWindow& form) {
  return form.pageBar;
}
QWidget* VerticalBar(MainWindow& form) {
  return form.verticalBar;
}
QWidget* HorizontalBar(MainWindow& form) {
  return form.horizontalBar;
}
QWidget* ZoomOption(MainWindow& form) {
  return form.zoomOptions[3];
}

// The focused control's own keys would move that control instead (a scroll bar steps, the page
// bar turns the page, a zoom option chooses its neighbour).
struct KeyCase {
  const char* what;
  QKeyCombination key;
  QWidget* (*focus)(MainWindow&);
  int start_page;
  int page, v, h;  // after the key
};

class KeyTableTest : public KeysTest, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(KeyTableTest, LeadsToItsPageOrScrollPosition) {
  const KeyCase& c = GetParam();
  MainWindow& form = Ready();
  Start(c.start_page);
  const float zoom = app.ZoomPercent;
  Press(c.focus(form), c.key);
  ExpectShown(c.page, c.v, c.h);
  EXPECT_EQ(app.ZoomPercent, zoom);
  EXPECT_FALSE(app.Closing);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, KeyTableTest,
    ::testing::Values(
        KeyCase{"PageDown next page keeps the scroll", Qt::Key_PageDown, VerticalBar, 2, 3, kStart,
                kStart},
        KeyCase{"PageUp page before", Qt::Key_PageUp, Picture, 2, 1, kStart, kStart},
        KeyCase{"PageDown at the last page stays", Qt::Key_PageDown, Picture, 4, 4, kStart, kStart},
        KeyCase{"PageUp at the first page stays", Qt::Key_PageUp, PageBar, 1, 1, kStart, kStart},
        KeyCase{"Home first page", Qt::Key_Home, HorizontalBar, 3, 1, kStart, kStart},
        KeyCase{"Ctrl Home first page", Qt::CTRL | Qt::Key_Home, Picture, 3, 1, kStart, kStart},
        KeyCase{"End last page", Qt::Key_End, VerticalBar, 2, 4, kStart, kStart},
        KeyCase{"Ctrl End last page", Qt::CTRL | Qt::Key_End, PageBar, 2, 4, kStart, kStart},
        KeyCase{"Down one step", Qt::Key_Down, PageBar, 2, 2, kStart + 100, kStart},
        KeyCase{"Up one step", Qt::Key_Up, ZoomOption, 2, 2, kStart - 100, kStart},
        KeyCase{"Right one step", Qt::Key_Right, PageBar, 2, 2, kStart, kStart + 100},
        KeyCase{"Left one step", Qt::Key_Left, ZoomOption, 2, 2, kStart, kStart - 100}),
    CaseName());

TEST_F(KeysTest, CtrlPClicksPrintOnlyWhenItIsEnabled) {
  MainWindow& form = Ready();
  QObject::disconnect(&form, &MainWindow::PrintClicked, nullptr, nullptr);  // the click, not a job
  int clicks = 0;
  QObject::connect(&form, &MainWindow::PrintClicked, &form, [&] { ++clicks; });
  form.PrintJobStarted();
  Press(form.pageView(), Qt::CTRL | Qt::Key_P);
  EXPECT_EQ(clicks, 0);
  form.PrintJobEnded();
  Press(form.pageView(), Qt::CTRL | Qt::Key_P);
  EXPECT_EQ(clicks, 1);
  // The button's access key still reaches it (its click follows once the button has shown
  // itself pressed).
  Press(form.verticalBar, Qt::ALT | Qt::Key_P);
  EXPECT_TRUE(form.printButton->isDown());
}

struct CloseCase {
  const char* what;
  QKeyCombination key;
};

class CloseKeyTest : public KeysTest, public ::testing::WithParamInterface<CloseCase> {};

TEST_P(CloseKeyTest, ClosesThroughTheCloseHandling) {
  MainWindow& form = Ready();
  Press(form.verticalBar, GetParam().key);
  EXPECT_FALSE(form.isVisible());
  EXPECT_TRUE(app.Closing);
  EXPECT_TRUE(app.PrintCancelled);
  EXPECT_EQ(ReadSetting("Setup", "Zoom", ""), platform::FormatZoom(app.ZoomPercent));
}

INSTANTIATE_TEST_SUITE_P(Keys, CloseKeyTest,
                         ::testing::Values(CloseCase{"Ctrl Q", Qt::CTRL | Qt::Key_Q},
                                           CloseCase{"Ctrl W", Qt::CTRL | Qt::Key_W},
                                           CloseCase{"Escape", Qt::Key_Escape}),
                         CaseName());

// From 100 down to 40 and back up, stopping at both ends, through the options' own handling.
TEST_F(KeysTest, ZoomKeysStepThroughTheOptions) {
  MainWindow& form = Ready();
  ASSERT_EQ(ZoomShown(), 3);
  const struct {
    QKeyCombination key;
    int option;
  } steps[] = {
      {Qt::CTRL | Qt::Key_Plus, 3},
      {Qt::CTRL | Qt::Key_Minus, 2},
      {Qt::ControlModifier | Qt::KeypadModifier | Qt::Key_Minus, 1},
      {Qt::CTRL | Qt::Key_Minus, 0},
      {Qt::CTRL | Qt::Key_Minus, 0},
      {Qt::CTRL | Qt::Key_Equal, 1},
      {Qt::CTRL | Qt::Key_Plus, 2},
      {Qt::ControlModifier | Qt::KeypadModifier | Qt::Key_Plus, 3},
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(QKeySequence(step.key).toString().toStdString());
    Press(form.pageView(), step.key);
    EXPECT_EQ(ZoomShown(), step.option);
  }
}

// Ctrl+0 fits the page, Ctrl+9 the width; from a fitted zoom Ctrl++ and Ctrl+- go to the option
// next to it. None of it lays the page out again: the page shown is only scaled.
TEST_F(KeysTest, FitKeysAndStepsFromAFit) {
  MainWindow& form = Ready();
  const std::vector<PagePicture::Run> runs = form.pageView()->Runs();
  const int64_t passes = form.LayoutPasses();
  Press(form.pageView(), Qt::CTRL | Qt::Key_0);
  EXPECT_EQ(app.Fit, layout::ZoomFit::Page);
  EXPECT_TRUE(form.fitOptions[0]->isChecked());
  EXPECT_LE(form.pageView()->height(), form.frame->height());
  const float fitted = app.ZoomPercent;
  Press(form.verticalBar, Qt::CTRL | Qt::Key_9);
  EXPECT_EQ(app.Fit, layout::ZoomFit::Width);
  EXPECT_TRUE(form.fitOptions[1]->isChecked());
  EXPECT_LE(form.pageView()->width(), form.frame->width());
  EXPECT_GE(app.ZoomPercent, fitted);
  const float width_zoom = app.ZoomPercent;
  Press(form.pageView(), Qt::CTRL | Qt::Key_Plus);
  EXPECT_EQ(app.Fit, layout::ZoomFit::None);
  int above = 0;
  while (above < 3 && kZoomOptions[above] <= width_zoom) ++above;
  EXPECT_EQ(app.ZoomPercent, kZoomOptions[above]);
  EXPECT_EQ(form.LayoutPasses(), passes);
  ASSERT_EQ(form.pageView()->Runs().size(), runs.size());
  for (size_t i = 0; i < runs.size(); ++i) {
    EXPECT_EQ(form.pageView()->Runs()[i].x, runs[i].x);
    EXPECT_EQ(form.pageView()->Runs()[i].y, runs[i].y);
  }
}

TEST_F(KeysTest, CtrlWheelStepsTheZoomANotchAtATime) {
  MainWindow& form = Ready();
  ASSERT_EQ(ZoomShown(), 3);
  const struct {
    int turn, option;
  } steps[] = {{-120, 2}, {-60, 2}, {-60, 1}, {120, 2}, {240, 3}, {120, 3}};
  for (const auto& step : steps) {
    SCOPED_TRACE(step.turn);
    Wheel(form.pageView(), step.turn, Qt::ControlModifier);
    EXPECT_EQ(ZoomShown(), step.option);
  }
}

struct WheelCase {
  const char* what;
  QWidget* (*target)(MainWindow&);
  int start_page, start_v;
  int turn;  // eighths of a degree, positive away from the user
  Qt::KeyboardModifiers modifiers;
  int page, v, h;  // after the turn
};

class WheelTest : public KeysTest, public ::testing::WithParamInterface<WheelCase> {};

TEST_P(WheelTest, ScrollsOrTurnsThePage) {
  const WheelCase& c = GetParam();
  MainWindow& form = Ready();
  Start(c.start_page, c.start_v);
  Wheel(c.target(form), c.turn, c.modifiers);
  ExpectShown(c.page, c.v, c.h);
}

// Three lines of the bars' small step (100 twips) a notch.
INSTANTIATE_TEST_SUITE_P(
    Keys, WheelTest,
    ::testing::Values(
        WheelCase{"down scrolls", Picture, 2, kStart, -120, {}, 2, kStart + 300, kStart},
        WheelCase{"up scrolls", Picture, 2, kStart, 120, {}, 2, kStart - 300, kStart},
        WheelCase{"over the frame", Frame, 2, kStart, -120, {}, 2, kStart + 300, kStart},
        WheelCase{"a touchpad's small turn", Picture, 2, kStart, -40, {}, 2, kStart + 100, kStart},
        WheelCase{
            "down at the foot next page at its top", Picture, 2, kFoot, -120, {}, 3, 0, kStart},
        WheelCase{
            "up at the top page before at its foot", Picture, 2, 0, 120, {}, 1, kFoot, kStart},
        WheelCase{"down at the foot of the last page stays",
                  Picture,
                  4,
                  kFoot,
                  -120,
                  {},
                  4,
                  kFoot,
                  kStart},
        WheelCase{"up at the top of the first page stays", Picture, 1, 0, 120, {}, 1, 0, kStart},
        WheelCase{"Shift scrolls sideways", Picture, 2, kStart, -120, Qt::ShiftModifier, 2, kStart,
                  kStart + 300},
        WheelCase{"Shift at the foot turns no page", Picture, 2, kFoot, -120, Qt::ShiftModifier, 2,
                  kFoot, kStart + 300}),
    CaseName());

TEST_F(KeysTest, CtrlOAsksInTheFilesDirectoryAndOpensTheChoice) {
  MainWindow& form = Ready();
  FileDialogRecorder dialog;
  const std::string other = dir.Write("other.log", "other\n");
  dialog.answer = other;
  Press(form.horizontalBar, Qt::CTRL | Qt::Key_O);
  ASSERT_EQ(dialog.requests.size(), 1u);
  const platform::FileDialogRequest& request = dialog.requests[0];
  EXPECT_EQ(request.owner, &form);
  EXPECT_EQ(request.title, "Open");
  EXPECT_EQ(request.directory + "/", dir.Path());
  EXPECT_EQ(request.filters,
            (std::vector<std::string>{"Text files (*.txt *.log *.text *.csv *.tsv *.md)",
                                      "All files (*)"}));
  EXPECT_EQ(opened, std::vector<std::string>{other});

  dialog.answer.reset();
  Press(form.pageView(), Qt::CTRL | Qt::Key_O);
  EXPECT_EQ(dialog.requests.size(), 2u);
  EXPECT_EQ(opened.size(), 1u);  // a cancel asks for nothing
}

struct DropCase {
  const char* what;
  void (*fill)(QMimeData& data, const std::string& dir);
  bool opens;
};

QUrl LocalUrl(const std::string& name) {
  return QUrl::fromLocalFile(QString::fromStdString(name));
}

class DropTest : public KeysTest, public ::testing::WithParamInterface<DropCase> {};

TEST_P(DropTest, OpensOnlyOneLocalTextFile) {
  MainWindow& form = Ready();
  const std::string dropped = dir.Write("dropped.txt", "dropped\n");
  QMimeData data;
  GetParam().fill(data, dir.Path());
  const bool opens = GetParam().opens;
  EXPECT_EQ(DragAndDrop(form, data), std::make_pair(opens, opens));
  EXPECT_EQ(opened,
            GetParam().opens ? std::vector<std::string>{dropped} : std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(
    Keys, DropTest,
    ::testing::Values(
        DropCase{"a text file",
                 [](QMimeData& data, const std::string& dir) {
                   data.setUrls({LocalUrl(dir + "dropped.txt")});
                 },
                 true},
        DropCase{"a directory",
                 [](QMimeData& data, const std::string& dir) { data.setUrls({LocalUrl(dir)}); },
                 false},
        DropCase{"two files",
                 [](QMimeData& data, const std::string& dir) {
                   data.setUrls({LocalUrl(dir + "dropped.txt"), LocalUrl(dir + "text.txt")});
                 },
                 false},
        DropCase{"a missing file",
                 [](QMimeData& data, const std::string& dir) {
                   data.setUrls({LocalUrl(dir + "missing.txt")});
                 },
                 false},
        DropCase{"a web address",
                 [](QMimeData& data, const std::string&) {
                   data.setUrls({QUrl(QStringLiteral("https://example.org/dropped.txt"))});
                 },
                 false},
        DropCase{"text",
                 [](QMimeData& data, const std::string& dir) {
                   data.setText(QString::fromStdString(dir + "dropped.txt"));
                 },
                 false}),
    CaseName());

// While a pagination runs the panel is disabled and the page keys leave the user on their page;
// the scroll keys still scroll, a file to open is still passed on (it waits its turn there), and
// the window still closes.
TEST_F(KeysTest, DuringAPagination) {
  MainWindow& form = Ready();
  FileDialogRecorder dialog;
  dialog.answer = dir.Write("other.log", "other\n");
  const std::string dropped = dir.Write("dropped.txt", "dropped\n");
  QMimeData data;
  data.setUrls({LocalUrl(dropped)});
  // Three pages found: the page bar would have somewhere to go.
  PaginationGate gate(form, 3);
  form.WaitForEachPagination(false);
  form.BuildPages();
  gate.WaitUntilHeld();
  EXPECT_FALSE(form.panel->isEnabled());
  EXPECT_GE(form.PageCount(), 2);  // pages found: the page bar would have somewhere to go
  Press(form.pageView(), Qt::Key_PageDown);
  Press(form.pageView(), Qt::Key_Down);
  Press(form.pageView(), Qt::CTRL | Qt::Key_O);
  DragAndDrop(form, data);
  EXPECT_EQ(app.CurrentPage, 1);
  EXPECT_EQ(form.verticalBar->value(), 100);
  Press(form.pageView(), Qt::CTRL | Qt::Key_Q);
  EXPECT_FALSE(form.Paginating());
  EXPECT_EQ(opened, (std::vector<std::string>{*dialog.answer, dropped}));
  EXPECT_TRUE(app.Closing);
  EXPECT_FALSE(form.isVisible());
}

}  // namespace
