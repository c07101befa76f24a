#include "ui/about_box.h"

#include "platform/application_info.h"
#include "platform/message_box.h"

std::string AboutText(const std::string& Extra) {
  const std::string CR = "\r";
  std::string text = std::string(platform::kAppTitle) + "  -  version " +
                     std::to_string(platform::VersionMajor()) + "." +
                     std::to_string(platform::VersionMinor()) + "." +
                     std::to_string(platform::VersionRevision());
  if (!Extra.empty()) text += CR + Extra;
  // The blanks after the copyright line widen the box a little beyond its longest line.
  text += CR + CR + platform::CopyrightLine() + std::string(12, ' ');
  text += CR + CR + "for comments or bugs send e-mail to:" + CR;
  text += platform::MakerEmail() + " or visit web site at" + CR + platform::MakerWeb();
  return text;
}

namespace {

std::string& SettingsFileShown() {
  static std::string file;
  return file;
}

}  // namespace

void SetAboutSettingsFile(const std::string& file) { SettingsFileShown() = file; }

void ShowAbout() {
  std::string text = AboutText("");
  if (!SettingsFileShown().empty()) text += "\r\rSettings file: " + SettingsFileShown();
  platform::ShowMessage(text, platform::MessageIcon::Information, "About");
}
