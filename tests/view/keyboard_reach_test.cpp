// Everything the window does, done from the keyboard alone.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QGroupBox>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTest>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/input_box.h"
#include "support/file_dialog_recorder.h"
#include "support/view_fixture.h"
#include "ui/window_menu.h"
#include "view/main_window.h"

namespace {

// Answers the header's question without a window.
class HeaderAnswer : public platform::InputBoxSeam {
 public:
  HeaderAnswer() { platform::SetInputBoxSeam(this); }
  ~HeaderAnswer() override { platform::SetInputBoxSeam(nullptr); }
  std::optional<std::string> Ask(const std::string&, const std::string&,
                                 const std::string&) override {
    ++asked;
    return std::string("Report");
  }
  int asked = 0;
};

// Three pages of 61 lines, the last short.
constexpr int kLines = 61 * 2 + 17;

class KeyboardReachTest : public ViewFixture {
 protected:
  // Three pages wider and taller than the frame, in the shown and active window, its commands
  // counted instead of carried out.
  MainWindow& Ready() {
    UseTextFile("text.txt", NumberedLines(kLines, "\n"));
    EXPECT_TRUE(ApplyPrinter());
    MainWindow& form = Window();
    form.BuildPages();
    EXPECT_EQ(form.PageCount(), 3);
    QObject::disconnect(&form, &MainWindow::OpenRequested, nullptr, nullptr);
    const auto count = [this, &form](auto signal, const char* name) {
      QObject::disconnect(&form, signal, nullptr, nullptr);
      QObject::connect(&form, signal, &form, [this, name] { commands.push_back(name); });
    };
    count(&MainWindow::PrintClicked, "print");
    count(&MainWindow::PrintDialogClicked, "print dialog");
    count(&MainWindow::ExportClicked, "export");
    count(&MainWindow::FontClicked, "font");
    count(&MainWindow::SetupClicked, "setup");
    form.show();
    QApplication::setActiveWindow(&form);
    EXPECT_TRUE(QTest::qWaitForWindowActive(&form));
    return form;
  }

  static std::string Label(const QWidget* widget) {
    return widget ? widget->metaObject()->className() + std::string(" ") +
                        widget->accessibleName().toStdString()
                  : std::string("none");
  }

  std::vector<std::string> commands;
};

// Tab from the first control comes round to it again, and on the way it has reached every
// control of the window that takes the keyboard's focus; the zoom options it passes over (the
// group takes Tab at its chosen option) are Ctrl++ and Ctrl+-'s, Ctrl+0's and Ctrl+9's.
TEST_F(KeyboardReachTest, TabReachesEveryControlThatTakesTheFocus) {
  MainWindow& form = Ready();
  form.printButton->setFocus(Qt::TabFocusReason);
  ASSERT_EQ(QApplication::focusWidget(), form.printButton);
  std::set<const QWidget*> reached = {form.printButton};
  for (int i = 0; i < 50; ++i) {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    if (QApplication::focusWidget() == form.printButton) break;
    reached.insert(QApplication::focusWidget());
  }
  ASSERT_EQ(QApplication::focusWidget(), form.printButton) << "Tab never came round";

  // Every control the user works, unless its keys are the window's: the arrows scroll the page
  // whatever has the focus, Ctrl++ and Ctrl+- step through the zoom options (the next case).
  int controls = 0;
  for (const QWidget* widget : form.findChildren<QWidget*>()) {
    const bool interactive =
        (widget->focusPolicy() & Qt::TabFocus) || qobject_cast<const QAbstractButton*>(widget) ||
        qobject_cast<const QScrollBar*>(widget) || qobject_cast<const QComboBox*>(widget);
    if (!interactive || widget->window() != &form || !widget->isVisibleTo(&form) ||
        !widget->isEnabled())
      continue;
    ++controls;
    const bool window_keys = widget == form.horizontalBar || widget == form.verticalBar ||
                             qobject_cast<const QRadioButton*>(widget);
    EXPECT_TRUE(reached.count(widget) || window_keys)
        << Label(widget) << " is never reached by Tab";
  }
  EXPECT_GE(controls, 19);
  for (const QWidget* widget : std::initializer_list<const QWidget*>{
           form.closeButton, form.pageBox, form.pageBar, form.columnsBox, form.fontButton,
           form.setupButton, form.pageView()})
    EXPECT_TRUE(reached.count(widget)) << Label(widget);
  // Each option of the zoom group is Tab's when chosen, or an arrow away from the chosen one.
  int tab_options = 0;
  for (const QRadioButton* option : form.findChildren<QRadioButton*>())
    tab_options += reached.count(option) ? 1 : 0;
  EXPECT_EQ(tab_options, 1);
}

// Each of the window's actions has a key, pressed where the focus happens to be (the page, unless
// a case moves it): shortcuts, the captions' Alt keys, and the keys of the control Tab reaches.
TEST_F(KeyboardReachTest, EveryActionHasAKey) {
  MainWindow& form = Ready();
  FileDialogRecorder open_dialog;
  HeaderAnswer header;
  HookWindowMenu(&form, "");
  const auto focused = [] { return QApplication::focusWidget(); };
  const struct Case {
    const char* action;
    std::vector<QKeyCombination> keys;  // pressed one after the other
    std::function<bool()> done;
  } cases[] = {
      {"Print (Ctrl+P)",
       {Qt::CTRL | Qt::Key_P},
       [this] { return commands == std::vector<std::string>{"print"}; }},
      {"Print (Alt+P)",
       {Qt::ALT | Qt::Key_P},
       [this] { return commands == std::vector<std::string>{"print"}; }},
      {"Print... (Ctrl+Shift+P)",
       {Qt::CTRL | Qt::SHIFT | Qt::Key_P},
       [this] { return commands == std::vector<std::string>{"print dialog"}; }},
      {"Export PDF... (Ctrl+Shift+E)",
       {Qt::CTRL | Qt::SHIFT | Qt::Key_E},
       [this] { return commands == std::vector<std::string>{"export"}; }},
      {"Font... (Alt+F)",
       {Qt::ALT | Qt::Key_F},
       [this] { return commands == std::vector<std::string>{"font"}; }},
      {"Setup... (Alt+S)",
       {Qt::ALT | Qt::Key_S},
       [this] { return commands == std::vector<std::string>{"setup"}; }},
      {"Open... (Ctrl+O)",
       {Qt::CTRL | Qt::Key_O},
       [&open_dialog] { return open_dialog.requests.size() == 1; }},
      {"File information (Ctrl+I)",
       {Qt::CTRL | Qt::Key_I},
       [this] {
         return messages.shown.size() == 1 && messages.shown[0].text.rfind("FilePath:", 0) == 0;
       }},
      {"next page (PgDown)", {Qt::Key_PageDown}, [this] { return app.CurrentPage == 2; }},
      {"last page (End)", {Qt::Key_End}, [this] { return app.CurrentPage == 3; }},
      {"page before (PgUp)", {Qt::Key_PageUp}, [this] { return app.CurrentPage == 2; }},
      {"first page (Home)", {Qt::Key_Home}, [this] { return app.CurrentPage == 1; }},
      {"a page typed (Alt+G, 3, Enter)",
       {Qt::ALT | Qt::Key_G, Qt::Key_3, Qt::Key_Return},
       [this] { return app.CurrentPage == 3; }},
      {"scroll across (Right)",
       {Qt::Key_Right},
       [&form] { return form.horizontalBar->value() == form.horizontalBar->singleStep(); }},
      {"scroll down (Down)",
       {Qt::Key_Down},
       [&form] { return form.verticalBar->value() == form.verticalBar->singleStep(); }},
      {"smaller zoom (Ctrl+-)",
       {Qt::CTRL | Qt::Key_Minus},
       [this] { return app.Fit == layout::ZoomFit::None && app.ZoomPercent == 80; }},
      {"larger zoom (Ctrl++)",
       {Qt::CTRL | Qt::Key_Plus},
       [this] { return app.Fit == layout::ZoomFit::None && app.ZoomPercent == 100; }},
      {"Fit page (Ctrl+0)",
       {Qt::CTRL | Qt::Key_0},
       [this] { return app.Fit == layout::ZoomFit::Page; }},
      {"Fit width (Ctrl+9)",
       {Qt::CTRL | Qt::Key_9},
       [this] { return app.Fit == layout::ZoomFit::Width; }},
      {"Header (Alt+H)",
       {Qt::ALT | Qt::Key_H},
       [this, &header] { return header.asked == 1 && app.HeaderText == "Report"; }},
      {"Page Numbers (Alt+N)", {Qt::ALT | Qt::Key_N}, [this] { return !app.ShowPageNumbers; }},
      {"Wrap Lines (Alt+W)", {Qt::ALT | Qt::Key_W}, [this] { return !app.WrapLines; }},
      {"Line Numbers (Alt+L)", {Qt::ALT | Qt::Key_L}, [this] { return app.LineNumbers; }},
      {"Columns (Alt+M, 2)", {Qt::ALT | Qt::Key_M, Qt::Key_2}, [this] { return app.Columns == 2; }},
      {"File information in the window menu (Tab to Setup..., the menu key, I)",
       {Qt::Key_I},
       [this] {
         return messages.shown.size() == 2 && messages.shown[1].text.rfind("FilePath:", 0) == 0;
       }},
      {"Close (Esc)", {Qt::Key_Escape}, [&form] { return !form.isVisible(); }},
  };
  // Where a case's keys go first: the control Tab reaches for it, else the page; the window
  // menu's open from the context-menu key over the panel, as the window system reports it.
  const auto start = [&form](const std::string& action) {
    if (action.find("in the window menu") != std::string::npos) {
      form.setupButton->setFocus(Qt::TabFocusReason);
      QContextMenuEvent menu_key(QContextMenuEvent::Keyboard, form.setupButton->rect().center(),
                                 form.setupButton->mapToGlobal(form.setupButton->rect().center()));
      QCoreApplication::sendEvent(form.setupButton, &menu_key);
      EXPECT_TRUE(SystemMenu(&form)->isVisible());
      SystemMenu(&form)->setFocus();
    } else {
      form.pageView()->setFocus(Qt::TabFocusReason);
    }
  };
  app.ShowPageNumbers = true;
  form.pageNumbersBox->setChecked(true);
  app.WrapLines = true;
  form.wrapBox->setChecked(true);
  ASSERT_FALSE(app.LineNumbers);
  ASSERT_EQ(app.Columns, 1);
  ASSERT_EQ(app.ZoomPercent, 100);
  for (const Case& c : cases) {
    commands.clear();
    if (QMenu* menu = SystemMenu(&form)) menu->hide();
    start(c.action);
    for (QKeyCombination key : c.keys)
      QTest::keyClick(focused(), key.key(), key.keyboardModifiers());
    // A caption's Alt key clicks its control a moment later, as a click of the mouse shows.
    for (int waited = 0; !c.done() && waited < 5000; waited += 10) QTest::qWait(10);
    EXPECT_TRUE(c.done()) << c.action;
  }
}

// File information is the window menu's as well, with its key shown beside it, and the menu names
// the keys of the window's other commands.
TEST_F(KeyboardReachTest, TheWindowMenuShowsFileInformationAndTheKeys) {
  MainWindow& form = Ready();
  HookWindowMenu(&form, "");
  ASSERT_NE(SystemMenu(&form), nullptr);
  std::vector<std::string> keys;
  QAction* information = nullptr;
  for (QAction* action : SystemMenu(&form)->actions()) {
    if (action->isSeparator()) continue;
    if (action->text() == "File &Information") information = action;
    if (!action->shortcut().isEmpty())
      keys.push_back(action->text().toStdString() + " " +
                     action->shortcut().toString().toStdString());
  }
  EXPECT_EQ(keys, (std::vector<std::string>{"&Open... Ctrl+O", "&Export PDF... Ctrl+Shift+E",
                                            "&Print... Ctrl+Shift+P", "File &Information Ctrl+I"}));
  ASSERT_NE(information, nullptr);
  information->trigger();
  ASSERT_EQ(messages.shown.size(), 1u);
  EXPECT_EQ(messages.shown[0].text, "FilePath:\r" + dir.File("text.txt") + "\r\rFileLength:\r" +
                                        std::to_string(NumberedLines(kLines, "\n").size()) +
                                        " bytes");
}

}  // namespace
