/*
 * Builds the About text from translated pieces and shows it in a message box, adding the settings
 * file line only if a name was stored beforehand.
 */
#include "ui/about_box.h"

#include "platform/application_info.h"
#include "platform/message_box.h"
#include "platform/translations.h"

std::string AboutText(const std::string& Extra) {
  const std::string CR = "\r";
  // Parts are not padded: 2, 0 and 5 give "2.0.5".
  const std::string version = std::to_string(platform::VersionMajor()) + "." +
                              std::to_string(platform::VersionMinor()) + "." +
                              std::to_string(platform::VersionRevision());
  std::string text =
      platform::Fill(platform::Tr("about", "%1  -  version %2"), {platform::kAppTitle, version});
  if (!Extra.empty()) text += CR + Extra;
  // The blanks after the copyright line widen the box a little beyond its longest line.
  text += CR + CR + platform::CopyrightLine() + std::string(12, ' ');
  // Two CRs leave one blank line; the last puts the mail address on its own line.
  text += CR + CR + platform::Tr("about", "for comments or bugs send e-mail to:") + CR;
  text +=
      platform::Fill(platform::Tr("about", "%1 or visit web site at"), {platform::MakerEmail()}) +
      CR + platform::MakerWeb();
  return text;
}

namespace {

// Created empty on first use and returned by reference, so the setter and ShowAbout share one
// string.
std::string& SettingsFileShown() {
  static std::string file;
  return file;
}

}  // namespace

void SetAboutSettingsFile(const std::string& file) {
  SettingsFileShown() = file;
}

void ShowAbout() {
  std::string text = AboutText("");
  // Added here, so AboutText's own result never contains it.
  if (!SettingsFileShown().empty())
    text +=
        "\r\r" + platform::Fill(platform::Tr("about", "Settings file: %1"), {SettingsFileShown()});
  platform::ShowMessage(text, platform::MessageIcon::Information, platform::Tr("about", "About"));
}
