#pragma once

#include <gtest/gtest.h>

#include "app/app_state.h"
#include "app/settings.h"
#include "platform/app_dir.h"
#include "platform/number_format.h"
#include "support/message_recorder.h"
#include "support/temp_dir.h"

// Starting state for a test of the program: the state reset, the program's directory (and so
// the settings file) in a fresh temporary directory, English number separators, message boxes
// recorded instead of shown.
class AppFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetAppState();
    ResetReadOnlyNotice();
    UseSettingsFile("");  // App.AppDir's, as a start would choose for a writable directory
    platform::SetProgramDirectoryOverride(dir.Path());
    platform::SetSeparatorsOverride(platform::NumberSeparators{".", ","});
    App.AppDir = dir.Path();
  }
  void TearDown() override {
    ResetAppState();
    UseSettingsFile("");
    platform::SetProgramDirectoryOverride(std::nullopt);
    platform::SetSeparatorsOverride(std::nullopt);
  }

  std::string SettingsFile() const { return dir.File("FOLVANE.INI"); }

  TempDir dir;
  MessageRecorder messages;
};
