#include "ui/window_menu.h"

#include <gtest/gtest.h>

#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>

#include "app/settings.h"
#include "support/file_dialog_recorder.h"
#include "support/view_fixture.h"
#include "ui/about_box.h"
#include "view/printer_settings.h"

namespace {

class WindowMenuTest : public ViewFixture {
 protected:
  void SetUp() override {
    ViewFixture::SetUp();
    UseTextFile("text.txt", NumberedLines(5, "\r\n"));
    ASSERT_TRUE(ApplyPrinter());
    Window().show();
    Window().BuildPages();
    HookWindowMenu(&Window(), "");
  }
  void TearDown() override {
    if (QMenu* menu = SystemMenu(&Window())) menu->hide();
    ViewFixture::TearDown();
  }

  QMenu* Menu() { return SystemMenu(&Window()); }

  // The right button over a control, as the window system reports it: a context-menu request
  // at the control, then the button's release there.
  void RightClick(QWidget* control) { RightClick(control, control->rect().center()); }
  void RightClick(QWidget* control, QPoint at) {
    QContextMenuEvent menu_request(QContextMenuEvent::Mouse, at, control->mapToGlobal(at));
    QCoreApplication::sendEvent(control, &menu_request);
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(at), control->mapToGlobal(QPointF(at)),
                        Qt::RightButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(control, &release);
  }

  QAction* Item(const QString& caption) {
    for (QAction* action : Menu()->actions())
      if (action->text() == caption) return action;
    ADD_FAILURE() << "no item " << caption.toStdString();
    return nullptr;
  }
};

TEST_F(WindowMenuTest, OpenThenWindowCommandsThenASeparatorAndAbout) {
  ASSERT_NE(Menu(), nullptr);
  QStringList items;
  for (const QAction* action : Menu()->actions())
    items << (action->isSeparator() ? QStringLiteral("-") : action->text());
  EXPECT_EQ(items,
            QStringList({"&Open...", "&Export PDF...", "&Print...", "File &Information", "-",
                         "&Restore", "Mi&nimize", "Ma&ximize", "-", "&Close", "-", "About..."}));
  EXPECT_EQ(Item("About...")->data().toInt(), kAboutCommandId);
  // Export PDF... asks the window for the export, as Ctrl+Shift+E does (its dialog is cancelled).
  FileDialogRecorder file_dialog;
  int asked = 0;
  QObject::connect(&Window(), &MainWindow::ExportClicked, [&asked] { ++asked; });
  Item("&Export PDF...")->trigger();
  EXPECT_EQ(asked, 1);
}

TEST_F(WindowMenuTest, CaptionWithATextShowsItAsGiven) {
  QWidget other;
  HookWindowMenu(&other, "Tom & Jerry");
  ASSERT_NE(SystemMenu(&other), nullptr);
  // Open... is the main window's.
  EXPECT_EQ(SystemMenu(&other)->actions().front()->text(), "&Restore");
  EXPECT_EQ(SystemMenu(&other)->actions().back()->text(), "About Tom && Jerry");  // shown as "&"
  HookWindowMenu(nullptr, "");  // no window, nothing to do
}

// The right button over the control panel, also over its labels and buttons, opens the menu; over
// the window's own background it still shows the file's information, and never the menu.
TEST_F(WindowMenuTest, RightButtonOverThePanelOpensIt) {
  MainWindow& form = Window();
  for (QWidget* control : {static_cast<QWidget*>(form.panel), static_cast<QWidget*>(form.pageLabel),
                           static_cast<QWidget*>(form.printButton)}) {
    RightClick(control);
    EXPECT_TRUE(Menu()->isVisible()) << control->metaObject()->className();
    Menu()->hide();
  }
  EXPECT_TRUE(messages.shown.empty()) << "a click on the panel showed " << messages.shown[0].text;

  const QPoint background(form.panel->geometry().left() - 3, form.height() - 3);
  ASSERT_EQ(form.childAt(background), nullptr);
  RightClick(&form, background);
  EXPECT_FALSE(Menu()->isVisible());
  ASSERT_EQ(messages.shown.size(), 1u);
  EXPECT_EQ(messages.shown[0].text.rfind("FilePath:\r", 0), 0u);
}

TEST_F(WindowMenuTest, AboutShowsTheBoxAndLeavesTheWindowAsItWas) {
  MainWindow& form = Window();
  const QRect geometry = form.geometry();
  Item("About...")->trigger();
  ASSERT_EQ(messages.shown.size(), 1u);
  EXPECT_EQ(messages.shown[0].text, AboutText(""));
  EXPECT_EQ(messages.shown[0].title, "About");
  EXPECT_EQ(messages.shown[0].icon, platform::MessageIcon::Information);
  EXPECT_TRUE(form.isVisible());
  EXPECT_EQ(form.geometry(), geometry);
  EXPECT_FALSE(app.Closing);
}

TEST_F(WindowMenuTest, WindowStateCommands) {
  MainWindow& form = Window();
  auto offered = [&](const char* caption) {
    emit Menu()->aboutToShow();
    return Item(caption)->isEnabled();
  };
  EXPECT_FALSE(offered("&Restore"));
  EXPECT_TRUE(offered("Ma&ximize"));
  Item("Ma&ximize")->trigger();
  EXPECT_TRUE(form.isMaximized());
  EXPECT_FALSE(offered("Ma&ximize"));
  EXPECT_TRUE(offered("&Restore"));
  Item("&Restore")->trigger();
  EXPECT_FALSE(form.isMaximized());
  Item("Mi&nimize")->trigger();
  EXPECT_TRUE(form.isMinimized());
  EXPECT_FALSE(offered("Mi&nimize"));
  EXPECT_TRUE(messages.shown.empty());
}

// Open... is Ctrl+O: the open dialog, and the file chosen there asked for.
TEST_F(WindowMenuTest, OpenAsksForTheChosenFile) {
  MainWindow& form = Window();
  QObject::disconnect(&form, &MainWindow::OpenRequested, nullptr, nullptr);
  std::vector<std::string> opened;
  QObject::connect(&form, &MainWindow::OpenRequested, &form,
                   [&](const std::string& path) { opened.push_back(path); });
  FileDialogRecorder dialog;
  dialog.answer = dir.Write("other.txt", "other\n");
  Item("&Open...")->trigger();
  ASSERT_EQ(dialog.requests.size(), 1u);
  EXPECT_EQ(dialog.requests[0].title, "Open");
  EXPECT_EQ(opened, std::vector<std::string>{*dialog.answer});
  EXPECT_TRUE(form.isVisible());
}

// Close goes through the window's close handling: the stop flags are set and the window's place
// and zoom are written.
TEST_F(WindowMenuTest, CloseRunsTheWindowsCloseHandling) {
  Item("&Close")->trigger();
  EXPECT_FALSE(Window().isVisible());
  EXPECT_TRUE(app.Closing);
  EXPECT_TRUE(app.PrintCancelled);
  EXPECT_FALSE(ReadSetting("Setup", "Zoom", "").empty());
  EXPECT_FALSE(ReadSetting("Window", "Width", "").empty());
}

}  // namespace
