#pragma once

#include <string>

namespace platform {

// The application's title: main window caption and the default title of message boxes.
inline constexpr const char* kAppTitle = "Text Folvane";

// The build's version numbers and the About box's build settings.
int VersionMajor();
int VersionMinor();
int VersionRevision();
std::string CopyrightLine();
std::string MakerEmail();
std::string MakerWeb();

}  // namespace platform
