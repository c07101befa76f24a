// The real page-setup dialog (offscreen), answered by a timer while it runs: it opens on the paper
// and margins asked for, hides what the program would ignore, and gives back what was chosen.
#include "platform/page_setup_dialog.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDoubleSpinBox>
#include <QTimer>

#include "platform/printer_device.h"
#include "support/test_cups.h"

TEST(PageSetupDialog, OpensOnThePaperAndMarginsAndGivesBackTheChoice) {
  NoCupsScheduler no_printer;  // the PDF writer's dialog, whatever the machine has
  platform::PageSetupRequest request;
  request.paper = "A4";
  request.margins = platform::PageMargins{1.5f, 1, 2.5f, 3};
  bool looked = false;
  QTimer::singleShot(0, [&] {
    auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    ASSERT_NE(dialog, nullptr);
    looked = true;
    for (const char* ignored : {"pagesPerSheetButtonGroup", "reverseLandscape", "reversePortrait"}) {
      QWidget* control = dialog->findChild<QWidget*>(ignored);
      EXPECT_TRUE(!control || control->isHidden()) << ignored;
    }
    auto* left = dialog->findChild<QDoubleSpinBox*>("leftMargin");
    auto* bottom = dialog->findChild<QDoubleSpinBox*>("bottomMargin");
    auto* paper = dialog->findChild<QComboBox*>("pageSizeCombo");
    ASSERT_TRUE(left && bottom && paper);
    EXPECT_NEAR(left->value(), 15, 0.01);  // millimetres
    EXPECT_NEAR(bottom->value(), 30, 0.01);
    EXPECT_TRUE(paper->currentText().contains("A4")) << paper->currentText().toStdString();
    left->setValue(20);
    dialog->accept();
  });
  const std::optional<platform::PageSetupAnswer> answer = platform::ShowPageSetupDialog(request);
  ASSERT_TRUE(looked);
  ASSERT_TRUE(answer);
  EXPECT_EQ(answer->paper, std::optional<std::string>("A4"));
  ASSERT_TRUE(answer->margins);
  EXPECT_NEAR(answer->margins->left, 2.0, 0.001);
  EXPECT_NEAR(answer->margins->right, 2.5, 0.001);
  EXPECT_NEAR(answer->margins->bottom, 3.0, 0.001);
  EXPECT_EQ(answer->orientation, std::optional<int16_t>(1));
}
