#include "ui/about_box.h"

#include <gtest/gtest.h>

#include "platform/application_info.h"
#include "support/message_recorder.h"

namespace {

std::string Version() {
  return std::to_string(platform::VersionMajor()) + "." + std::to_string(platform::VersionMinor()) +
         "." + std::to_string(platform::VersionRevision());
}

// The lines after the version line are the same with and without an extra line.
std::string Tail() {
  return "\r\r" + platform::CopyrightLine() + "            \r\r" +
         "for comments or bugs send e-mail to:\r" + platform::MakerEmail() +
         " or visit web site at\r" + platform::MakerWeb();
}

TEST(AboutBox, TextWithoutExtra) {
  EXPECT_EQ(AboutText(""), "Text Folvane  -  version " + Version() + Tail());
  // Lines are parted by "\r" alone.
  EXPECT_EQ(AboutText("").find('\n'), std::string::npos);
}

TEST(AboutBox, ExtraIsOneLineAfterTheVersion) {
  EXPECT_EQ(AboutText("beta"), "Text Folvane  -  version " + Version() + "\rbeta" + Tail());
}

TEST(AboutBox, ShowAboutShowsTheTextAsInformation) {
  MessageRecorder messages;
  ShowAbout();
  SetAboutSettingsFile("/home/me/.config/folvane/FOLVANE.INI");
  ShowAbout();
  // The file name stays set from one ShowAbout to the next, so it is cleared for later tests, and
  // before the ASSERT, which can leave the test early.
  SetAboutSettingsFile("");
  ASSERT_EQ(messages.shown.size(), 2u);
  EXPECT_EQ(messages.shown[1].text,
            AboutText("") + "\r\rSettings file: /home/me/.config/folvane/FOLVANE.INI");
  EXPECT_EQ(messages.shown[0].text, AboutText(""));
  EXPECT_EQ(messages.shown[0].title, "About");
  EXPECT_EQ(messages.shown[0].icon, platform::MessageIcon::Information);
}

}  // namespace
