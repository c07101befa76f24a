#include "print/progress_dialog.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QPushButton>

#include "app/session.h"
#include "platform/printer_device.h"
#include "platform/screen.h"
#include "support/case_name.h"
#include "support/recording_printer_device.h"

namespace {

class ProgressDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    app.TextFileName = "report.txt";
    printer.SetDeviceName("Office");
    printer.SetPort("LPT1:");
    platform::SetScreenOverride(ScreenAt(96, 1920, 1080));
  }
  void TearDown() override {
    if (dialog) dialog->CloseByProgram();
    Flush();
    platform::SetScreenOverride(std::nullopt);
  }

  static platform::ScreenInfo ScreenAt(double dpi, int width, int height) {
    platform::ScreenInfo screen;
    screen.twips_per_pixel_x = screen.twips_per_pixel_y = 1440.0 / dpi;
    screen.width_pixels = screen.work_right = width;
    screen.height_pixels = screen.work_bottom = height;
    return screen;
  }

  // Runs the deletion of closed dialogs.
  static void Flush() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

  // A dialog for the printer and the state's file, as a job shows it; its cancels are counted.
  ProgressDialog* Show() {
    dialog =
        ProgressDialog::Show(session.printers.Device(), app.TextFileName, [this] { ++cancels; });
    return dialog;
  }

  platform::RecordingPrinterDevice printer;
  Session session{&printer};
  AppState& app = session.state;
  QPointer<ProgressDialog> dialog;
  int cancels = 0;
};

TEST_F(ProgressDialogTest, ShowsPrinterAndFile) {
  ProgressDialog* stamp = Show();
  ASSERT_NE(stamp, nullptr);
  EXPECT_TRUE(stamp->isVisible());
  EXPECT_FALSE(stamp->isModal());
  EXPECT_EQ(stamp->MessageText(), "Printer: Office on LPT1:\r\rPrinting...\r''report.txt''");
  EXPECT_EQ(stamp->messageLabel()->text().split(QChar('\n')),
            QStringList({"Printer: Office on LPT1:", "", "Printing...", "''report.txt''"}));
  EXPECT_EQ(stamp->messageLabel()->textFormat(), Qt::PlainText);
  EXPECT_EQ(stamp->windowTitle(), "Print");
  EXPECT_EQ(stamp->cancelButton()->text(), "Cancel");
  EXPECT_TRUE(stamp->font().bold());
  EXPECT_FALSE(stamp->messageLabel()->font().bold());
  EXPECT_DOUBLE_EQ(stamp->messageLabel()->font().pointSizeF(), 8.25);
}

TEST_F(ProgressDialogTest, FullPathAndEightBitNameShowAsGiven) {
  app.TextFileName = "/home/ann/r\xE9sum\xE9.txt";  // Windows-1252 bytes
  ASSERT_NE(Show(), nullptr);
  EXPECT_EQ(dialog->messageLabel()->text().split(QChar('\n')).last(),
            QString::fromUtf8("''/home/ann/r\u00E9sum\u00E9.txt''"));
}

// A dialog is found while it is open, and not once it is closed, also before its deletion.
TEST_F(ProgressDialogTest, ShowingFindsTheOpenDialogOnly) {
  EXPECT_EQ(ProgressDialog::Showing(), nullptr);
  ProgressDialog* shown = Show();
  EXPECT_EQ(ProgressDialog::Showing(), shown);
  shown->CloseByProgram();
  EXPECT_EQ(ProgressDialog::Showing(), nullptr);
  Flush();
  EXPECT_TRUE(dialog.isNull()) << "a closed dialog deletes itself";
}

TEST_F(ProgressDialogTest, WindowHasNoCloseButtonAndStaysOnTop) {
  ASSERT_NE(Show(), nullptr);
  const Qt::WindowFlags flags = dialog->windowFlags();
  EXPECT_TRUE(flags.testFlag(Qt::WindowStaysOnTopHint));
  EXPECT_TRUE(flags.testFlag(Qt::CustomizeWindowHint));
  EXPECT_FALSE(flags.testFlag(Qt::WindowCloseButtonHint));
  EXPECT_FALSE(flags.testFlag(Qt::WindowMinimizeButtonHint));
  EXPECT_FALSE(flags.testFlag(Qt::WindowMaximizeButtonHint));
  EXPECT_EQ(dialog->windowType(), Qt::Tool);  // not in the task bar
  EXPECT_EQ(dialog->minimumSize(), dialog->maximumSize());
}

enum class CloseBy { CancelButton, User, Escape, Program };

struct CloseCase {
  const char* what;
  CloseBy how;
  bool cancelled;
};

class ProgressDialogClose : public ProgressDialogTest,
                            public ::testing::WithParamInterface<CloseCase> {};

TEST_P(ProgressDialogClose, OnlyTheProgramClosesWithoutCancelling) {
  ProgressDialog* stamp = Show();
  ASSERT_NE(stamp, nullptr);
  switch (GetParam().how) {
    case CloseBy::CancelButton:
      stamp->cancelButton()->click();
      break;
    case CloseBy::User:
      stamp->close();
      break;
    case CloseBy::Escape: {
      QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
      QApplication::sendEvent(stamp, &esc);
      break;
    }
    case CloseBy::Program:
      stamp->CloseByProgram();
      break;
  }
  EXPECT_EQ(ProgressDialog::Showing(), nullptr);
  EXPECT_EQ(cancels, GetParam().cancelled ? 1 : 0);
  // Closed is closed: a later close, by the program or the user, cancels nothing more.
  stamp->CloseByProgram();
  stamp->close();
  EXPECT_EQ(cancels, GetParam().cancelled ? 1 : 0);
  Flush();
  EXPECT_TRUE(dialog.isNull());
}

INSTANTIATE_TEST_SUITE_P(Cases, ProgressDialogClose,
                         ::testing::Values(CloseCase{"cancel button", CloseBy::CancelButton, true},
                                           CloseCase{"user or window manager", CloseBy::User, true},
                                           CloseCase{"escape key", CloseBy::Escape, true},
                                           CloseCase{"program", CloseBy::Program, false}),
                         CaseName());

struct PlaceCase {
  const char* what;
  double dpi;
  int screen_width, screen_height;
  QRect geometry;
};

class ProgressDialogPlace : public ProgressDialogTest,
                            public ::testing::WithParamInterface<PlaceCase> {};

// Size from twips at the screen's whole twips per pixel; place from the halves of the screen
// less the dialog, in twips, remainder dropped.
TEST_P(ProgressDialogPlace, CentredOnTheWholeScreen) {
  const PlaceCase& c = GetParam();
  platform::ScreenInfo screen = ScreenAt(c.dpi, c.screen_width, c.screen_height);
  screen.work_bottom = c.screen_height - 40;  // a panel does not move it
  platform::SetScreenOverride(screen);
  ASSERT_NE(Show(), nullptr);
  // The place is the outer frame's, as the window manager puts it.
  EXPECT_EQ(dialog->pos(), c.geometry.topLeft());
  EXPECT_EQ(dialog->size(), c.geometry.size());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ProgressDialogPlace,
    ::testing::Values(
        // 4110 x 1965 twips = 274 x 131 px; (28800 - 4110) \ 2 = 12345 twips = 823 px,
        // (16200 - 1965) \ 2 = 7117 twips = 474.47 -> 474 px.
        PlaceCase{"96 dpi", 96, 1920, 1080, QRect(823, 474, 274, 131)},
        // 12 twips per pixel: 342.5 -> 342 and 163.75 -> 164 px; (15360 - 4104) \ 2 = 5628
        // twips = 469 px, (9600 - 1968) \ 2 = 3816 twips = 318 px.
        PlaceCase{"120 dpi", 120, 1280, 800, QRect(469, 318, 342, 164)},
        // A screen smaller than the dialog: (3000 - 4110) \ 2 = -555 twips = -37 px,
        // (1500 - 1965) \ 2 = -232 twips (towards zero) = -15 px.
        PlaceCase{"tiny screen", 96, 200, 100, QRect(-37, -15, 274, 131)}),
    CaseName());

TEST_F(ProgressDialogTest, ControlsAtTheirPlaces) {
  ASSERT_NE(Show(), nullptr);
  EXPECT_EQ(dialog->messageLabel()->geometry(), QRect(6, 14, 261, 79));
  // 1403 / 15 = 93.53 -> 94.
  EXPECT_EQ(dialog->cancelButton()->geometry(), QRect(94, 100, 87, 22));
}

}  // namespace
