#pragma once

#include <gtest/gtest.h>

#include "app/session.h"
#include "app/settings.h"
#include "platform/app_dir.h"
#include "platform/number_format.h"
#include "support/message_recorder.h"
#include "support/temp_dir.h"

// Starting state for a test of the program: a session of its own (a fresh state, no window yet,
// the system's printer until a test puts a twin in its place), the program's directory (and so
// the settings file) in a fresh temporary directory, English number separators, message boxes
// recorded instead of shown.
class AppFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetReadOnlyNotice();
    UseSettingsFile("");  // the program directory's, as a start would choose for a writable one
    platform::SetProgramDirectoryOverride(dir.Path());
    platform::SetSeparatorsOverride(platform::NumberSeparators{".", ","});
    app.AppDir = dir.Path();
  }
  void TearDown() override {
    session.EndWindow();
    UseSettingsFile("");
    platform::SetProgramDirectoryOverride(std::nullopt);
    platform::SetSeparatorsOverride(std::nullopt);
  }

  std::string SettingsFile() const { return dir.File("FOLVANE.INI"); }

  TempDir dir;
  MessageRecorder messages;
  Session session;
  AppState& app = session.state;
};
