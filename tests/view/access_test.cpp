#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTest>
#include <string>
#include <vector>

#include "support/view_fixture.h"
#include "view/main_window.h"

namespace {

class AccessTest : public ViewFixture {
 protected:
  // A laid-out window on `lines` lines, ten to a page.
  MainWindow& Ready(int lines) {
    printer.SetPrintableArea(576, 10 * 12 + 2.0 * 28.346f);
    UseTextFile("text.txt", NumberedLines(lines, "\n"));
    EXPECT_TRUE(ApplyPrinter());
    Window().BuildPages();
    return Window();
  }
};

QString AccessibleText(QWidget* widget, QAccessible::Text which) {
  QAccessibleInterface* face = QAccessible::queryAccessibleInterface(widget);
  return face ? face->text(which) : QString();
}

std::string Label(const QWidget* widget) {
  return widget ? widget->metaObject()->className() + std::string(" ") +
                      widget->accessibleName().toStdString()
                : std::string("none");
}

// Every control the user can reach or work says what it is: an interactive widget without a
// name is silent for a screen reader.
TEST_F(AccessTest, EveryControlHasAnAccessibleName) {
  MainWindow& form = Ready(25);
  int controls = 0;
  for (QWidget* widget : form.findChildren<QWidget*>()) {
    const bool interactive = (widget->focusPolicy() & Qt::TabFocus) ||
                             qobject_cast<QAbstractButton*>(widget) ||
                             qobject_cast<QScrollBar*>(widget) ||
                             qobject_cast<QLineEdit*>(widget) || qobject_cast<QComboBox*>(widget);
    if (!interactive || widget->window() != &form) continue;  // a popup's own parts
    ++controls;
    // A combo box's accessible name on Linux is its value, its label given by a relation.
    EXPECT_FALSE(qobject_cast<QComboBox*>(widget)
                     ? widget->accessibleName().isEmpty()
                     : AccessibleText(widget, QAccessible::Name).isEmpty())
        << Label(widget);
  }
  EXPECT_GE(controls, 17);

  const struct {
    QWidget* control;
    const char* name;
    const char* description;  // empty: none needed
  } cases[] = {
      {form.zoomOptions[0], "40 per cent", "Zoom"},
      {form.zoomOptions[3], "100 per cent", "Zoom"},
      {form.fitOptions[0], "Fit page", "Zoom"},
      {form.fitOptions[1], "Fit width", "Zoom"},
      {form.pageBar, "Page", "Moves from page to page"},
      {form.pageBox, "Page number", ""},
      {form.wrapBox, "Wrap Lines", ""},
      {form.fontLabel, "Font", ""},
      {form.columnsBox, "Columns", ""},
      {form.pageView(), "Page shown", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.control->accessibleName().toStdString(), c.name);
    if (*c.description) {
      EXPECT_EQ(AccessibleText(c.control, QAccessible::Description).toStdString(), c.description)
          << c.name;
    }
  }
}

// A control with a key names it in its tooltip: the caption's Alt key and the window's shortcut.
TEST_F(AccessTest, TooltipsNameTheShortcuts) {
  MainWindow& form = Ready(5);
  const struct {
    QWidget* control;
    const char* tip;
  } cases[] = {
      {form.printButton, "Print (Alt+P, Ctrl+P)"}, {form.closeButton, "Close (Esc)"},
      {form.pageBox, "Page number (Alt+G)"},       {form.pageBar, "Page (PgUp, PgDown, Home, End)"},
      {form.fitOptions[0], "Fit page (Ctrl+0)"},   {form.fitOptions[1], "Fit width (Ctrl+9)"},
      {form.headerBox, "Header (Alt+H)"},          {form.pageNumbersBox, "Page Numbers (Alt+N)"},
      {form.wrapBox, "Wrap Lines (Alt+W)"},        {form.lineNumbersBox, "Line Numbers (Alt+L)"},
      {form.columnsBox, "Columns (Alt+M)"},        {form.fontButton, "Font... (Alt+F)"},
      {form.setupButton, "Setup... (Alt+S)"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.control->toolTip().toStdString(), c.tip);
}

// The page view reads as the page it shows, a line of the page a line of its text, and follows
// the page bar.
TEST_F(AccessTest, ThePageViewReadsThePageShown) {
  MainWindow& form = Ready(25);
  QAccessibleInterface* face = QAccessible::queryAccessibleInterface(form.pageView());
  ASSERT_NE(face, nullptr);
  const auto lines = [](int first, int last) {
    std::string text;
    for (int i = first; i <= last; ++i)
      text += std::string(i > first ? "\n" : "") + "L" + std::to_string(i);
    return text;
  };
  EXPECT_EQ(face->text(QAccessible::Value).toStdString(), lines(1, 10));
  QAccessibleTextInterface* text = face->textInterface();
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text->text(0, text->characterCount()).toStdString(), lines(1, 10));

  form.pageBar->setValue(2);
  EXPECT_EQ(face->text(QAccessible::Value).toStdString(), lines(21, 25));
}

// Tab walks the panel from top to bottom, stops at the chosen zoom option alone (whichever it
// is), reaches the page bar and the page box, then the page, and comes round again.
TEST_F(AccessTest, TabWalksThePanelDownToThePage) {
  MainWindow& form = Ready(25);
  form.zoomOptions[2]->click();  // 80
  form.show();
  form.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
  form.printButton->setEnabled(true);
  form.printButton->setFocus(Qt::TabFocusReason);
  const std::vector<QWidget*> expected = {
      form.printButton,    form.closeButton, form.pageBox,        form.pageBar,
      form.zoomOptions[2], form.headerBox,   form.pageNumbersBox, form.wrapBox,
      form.lineNumbersBox, form.columnsBox,  form.fontButton,     form.setupButton,
      form.pageView(),     form.printButton};
  std::vector<std::string> walked = {Label(QApplication::focusWidget())};
  for (size_t i = 1; i < expected.size(); ++i) {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    walked.push_back(Label(QApplication::focusWidget()));
  }
  std::vector<std::string> wanted;
  for (QWidget* w : expected) wanted.push_back(Label(w));
  EXPECT_EQ(walked, wanted);
}

}  // namespace
