/*
 * Fills one session's state with values, then checks that a second session still starts with empty
 * names, zeros and null pointers.
 */
#include "app/app_state.h"

#include <gtest/gtest.h>

#include "app/session.h"

// A session's state starts as a start-up expects it, whatever another session did with its own.
TEST(AppState, EachSessionStartsFromNothing) {
  Session used;
  AppState& app = used.state;
  app.TextFileName = "report.txt";
  app.ZoomPercent = 60;
  app.Orientation = 2;
  app.LinesPerPage = 61;
  app.CurrentPage = 5;
  app.Closing = true;
  app.FontName = "Courier New";
  app.TextFileHandle = 7;
  // Made after the writes and while the first session is still alive, so state shared between the
  // two would show in the checks below.
  Session fresh;
  const AppState& state = fresh.state;
  EXPECT_EQ(state.TextFileName, "");
  EXPECT_EQ(state.ZoomPercent, 0.0f);
  EXPECT_EQ(state.Orientation, 0);
  EXPECT_EQ(state.LinesPerPage, 0);
  EXPECT_EQ(state.CurrentPage, 0);
  EXPECT_FALSE(state.Closing);
  EXPECT_EQ(state.FontName, "");
  EXPECT_EQ(state.TextFileHandle, 0);
  EXPECT_EQ(state.FileIO, nullptr);
  EXPECT_EQ(fresh.ExistingWindow(), nullptr);
  EXPECT_EQ(fresh.printers.Queue(), "");
}
