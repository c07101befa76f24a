// The real print dialog (Qt's, offscreen) on the test scheduler, answered by timers while it
// runs: it opens on the printer in use with each queue's state, and what was chosen comes back
// as the program's page choice and CUPS job options.
#include "platform/print_dialog.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPrintDialog>
#include <QRadioButton>
#include <QSpinBox>
#include <QTimer>
#include <algorithm>
#include <cstdlib>

#include "support/test_cups.h"

namespace {

template <typename T>
T* Child(QWidget* parent, const char* name) {
  T* child = parent ? parent->findChild<T*>(QString::fromLatin1(name)) : nullptr;
  EXPECT_NE(child, nullptr) << name;
  return child;
}

// The choice of a combo box whose text is, or begins with, `text`.
bool Choose(QComboBox* box, const QString& text) {
  const int index = box ? box->findText(text, Qt::MatchStartsWith) : -1;
  if (index < 0) return false;
  box->setCurrentIndex(index);
  return true;
}

std::optional<std::string> Option(const platform::PrintDialogAnswer& answer,
                                  const std::string& name) {
  for (const auto& [key, value] : answer.options)
    if (key == name) return value;
  return std::nullopt;
}

// A dialog left open by a check that failed inside it would keep the test waiting for ever:
// whatever is still up after half a minute is closed.
void CloseDialogsInTheEnd() {
  QTimer::singleShot(30000, [] {
    for (int i = 0; i < 10; ++i)
      if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
        dialog->reject();
  });
}

// A queue's state as the dialog offers it: other tests may be printing on the shared queues.
bool ReadyOrPrinting(const QString& state) {
  return state.startsWith("idle") || state.startsWith("processing") || state.startsWith("printing");
}

}  // namespace

TEST(PrintDialog, OpensOnThePrinterInUseAndGivesBackWhatWasChosen) {
  if (!HaveTestCups()) GTEST_SKIP() << kNoTestCups;
  CloseDialogsInTheEnd();
  const char* other = getenv("FOLVANE_TEST_CUPS_OTHER");
  ASSERT_NE(other, nullptr);
  platform::PrintDialogRequest request;
  request.printer = other;
  request.paper = "A4";
  request.page_count = 5;
  request.current_page = 2;
  bool looked = false, properties_looked = false;
  QTimer::singleShot(0, [&] {
    auto* dialog = qobject_cast<QPrintDialog*>(QApplication::activeModalWidget());
    ASSERT_NE(dialog, nullptr);
    looked = true;
    auto* printers = Child<QComboBox>(dialog, "printers");
    ASSERT_NE(printers, nullptr);
    EXPECT_EQ(printers->currentText().toStdString(), other);
    // Every queue is offered with its state.
    for (const std::string& queue : {TestCupsQueue(), std::string(other)}) {
      const int index = printers->findText(QString::fromStdString(queue));
      ASSERT_GE(index, 0) << queue;
      EXPECT_TRUE(ReadyOrPrinting(printers->itemData(index, Qt::ToolTipRole).toString())) << queue;
    }
    if (auto* type = Child<QLabel>(dialog, "type")) {
      EXPECT_TRUE(type->text().endsWith(")")) << type->text().toStdString();
    }
    // Not offered: printing to a file, a selection.
    EXPECT_EQ(printers->findText("Print to File (PDF)"), -1);
    if (auto* selection = Child<QAbstractButton>(dialog, "printSelection")) {
      EXPECT_FALSE(selection->isVisible());
    }

    Child<QSpinBox>(dialog, "copies")->setValue(2);
    Child<QAbstractButton>(dialog, "collate")->setChecked(true);
    auto* long_edge = Child<QRadioButton>(dialog, "duplexLong");
    ASSERT_TRUE(long_edge && long_edge->isEnabled());
    long_edge->setChecked(true);
    Child<QRadioButton>(dialog, "pagesRadioButton")->setChecked(true);
    Child<QLineEdit>(dialog, "pagesLineEdit")->setText("2-3");
    // The printer's properties: two pages per sheet, A4 paper, the lower tray.
    QTimer::singleShot(0, [&] {
      auto* properties = qobject_cast<QDialog*>(QApplication::activeModalWidget());
      ASSERT_TRUE(properties && properties != dialog);
      properties_looked = true;
      EXPECT_TRUE(Choose(Child<QComboBox>(properties, "pagesPerSheetCombo"), "2 "));
      EXPECT_TRUE(Choose(Child<QComboBox>(properties, "pageSizeCombo"), "A4"));
      bool tray = false;
      for (QComboBox* box : properties->findChildren<QComboBox*>())
        tray = tray || Choose(box, "Lower Tray");
      EXPECT_TRUE(tray) << "no paper source offered";
      properties->accept();
    });
    Child<QAbstractButton>(dialog, "properties")->click();
    dialog->accept();
  });
  const std::optional<platform::PrintDialogAnswer> answer = platform::ShowPrintDialog(request);
  ASSERT_TRUE(looked);
  EXPECT_TRUE(properties_looked);
  ASSERT_TRUE(answer);
  EXPECT_EQ(answer->printer, other);
  EXPECT_EQ(answer->range, platform::PrintDialogAnswer::Range::Pages);
  EXPECT_EQ(answer->pages, "2-3");
  EXPECT_EQ(answer->page_set, platform::PrintDialogAnswer::PageSet::All);
  EXPECT_EQ(Option(*answer, "copies"), "2");
  EXPECT_EQ(Option(*answer, "collate"), "true");
  EXPECT_EQ(Option(*answer, "sides"), "two-sided-long-edge");
  EXPECT_EQ(Option(*answer, "number-up"), "2");
  EXPECT_EQ(Option(*answer, "InputSlot"), "Lower");
  EXPECT_EQ(Option(*answer, "media"), "A4");
  // The pages are the program's to pick, never CUPS's as well.
  EXPECT_FALSE(Option(*answer, "page-ranges"));
  EXPECT_FALSE(Option(*answer, "page-set"));
}

// A confirmation that leaves the paper alone keeps the layout's: Qt's printer properties, made
// unseen at the confirmation, would put the queue's own in its place (Letter for A4 here).
TEST(PrintDialog, TheLayoutsPaperStandsUnlessAnotherIsChosen) {
  if (!HaveTestCups()) GTEST_SKIP() << kNoTestCups;
  CloseDialogsInTheEnd();
  platform::PrintDialogRequest request;
  request.printer = TestCupsQueue();
  request.paper = "A4";
  bool looked = false;
  QTimer::singleShot(0, [&] {
    auto* dialog = qobject_cast<QPrintDialog*>(QApplication::activeModalWidget());
    ASSERT_NE(dialog, nullptr);
    looked = true;
    dialog->accept();
  });
  const std::optional<platform::PrintDialogAnswer> answer = platform::ShowPrintDialog(request);
  ASSERT_TRUE(looked);
  ASSERT_TRUE(answer);
  EXPECT_EQ(answer->range, platform::PrintDialogAnswer::Range::All);
  EXPECT_FALSE(Option(*answer, "media")) << *Option(*answer, "media");
  EXPECT_FALSE(Option(*answer, "copies"));
}

TEST(PrintDialog, ACancelGivesNothing) {
  if (!HaveTestCups()) GTEST_SKIP() << kNoTestCups;
  CloseDialogsInTheEnd();
  platform::PrintDialogRequest request;
  request.printer = TestCupsQueue();
  bool looked = false;
  QTimer::singleShot(0, [&] {
    auto* dialog = qobject_cast<QPrintDialog*>(QApplication::activeModalWidget());
    ASSERT_NE(dialog, nullptr);
    looked = true;
    dialog->reject();
  });
  EXPECT_FALSE(platform::ShowPrintDialog(request));
  EXPECT_TRUE(looked);
}
