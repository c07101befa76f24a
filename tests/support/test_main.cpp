// Test main: real widgets need a QApplication; tests run on the offscreen platform unless the
// environment names another (the Xvfb checks do).
#include <gtest/gtest.h>

#include <QApplication>
#include <clocale>
#include <cstdlib>

#include "support/test_cups.h"

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  // The tests read the program's texts in English, the language they are written in, whatever
  // the locale of the machine; a test of the translations names their directory itself.
  setenv("FOLVANE_TRANSLATIONS", "/nonexistent/translations", 0);
  KeepCupsToTestScheduler();
  QApplication app(argc, argv);
  // Qt switches the C library to the user's locale; the program must never depend on it.
  setlocale(LC_NUMERIC, "C");
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
