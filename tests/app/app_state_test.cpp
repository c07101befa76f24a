#include "app/app_state.h"

#include <gtest/gtest.h>

TEST(AppState, ResetPutsEveryVariableBack) {
  App.TextFileName = "report.txt";
  App.ZoomPercent = 60;
  App.Orientation = 2;
  App.LinesPerPage = 61;
  App.CurrentPage = 5;
  App.Closing = true;
  App.FontName = "Courier New";
  App.TextFileHandle = 7;
  App.FileIO = std::shared_ptr<FileAccess>(nullptr);
  ResetAppState();
  EXPECT_EQ(App.TextFileName, "");
  EXPECT_EQ(App.ZoomPercent, 0.0f);
  EXPECT_EQ(App.Orientation, 0);
  EXPECT_EQ(App.LinesPerPage, 0);
  EXPECT_EQ(App.CurrentPage, 0);
  EXPECT_FALSE(App.Closing);
  EXPECT_EQ(App.FontName, "");
  EXPECT_EQ(App.TextFileHandle, 0);
  EXPECT_EQ(App.FileIO, nullptr);
}
