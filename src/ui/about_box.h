#pragma once

#include <string>

// The About box: the program's title and version, the copyright line and the maker's contact
// lines. Its entry in the main window carries the command identifier kAboutCommandId.
inline constexpr int kAboutCommandId = 1004;

// The About box's text, its lines joined with a lone carriage return. A non-empty Extra adds a
// line after the version line.
std::string AboutText(const std::string& Extra);

// Shows the About box (modal, information icon, OK button) and returns when it is closed. It
// ends with the settings file in use, once start-up has said which it is.
void ShowAbout();
void SetAboutSettingsFile(const std::string& file);
