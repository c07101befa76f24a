#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "ui/command_context.h"

class QWidget;

// The body font as the font dialog exchanges it with the state.
struct FontChoice {
  std::string Name;  // face name
  float Size = 0;    // points; fractional sizes such as 10.5 occur
  bool Bold = false;
  bool Italic = false;
};

// The face-name field of the dialog's exchange record: 32 bytes with a terminating zero, so a
// name holds at most 31 bytes.
inline constexpr size_t kFaceNameBytes = 32;
using FaceNameBytes = std::array<uint8_t, kFaceNameBytes>;

// Shows the font dialog on Choice, titled Title. An empty name starts it on "MS Sans Serif" and a
// size of 0 on 8 points; both are put into Choice even when the dialog is cancelled. True when
// the user confirmed: Choice then holds the chosen face, size, bold (a weight above 400) and
// italic.
bool DialogFont(QWidget* owner, FontChoice& Choice, const std::string& Title);

// The byte at 1-based Position of Text (UTF-8), or 0 past its end.
uint8_t CharCodeAt(int32_t Position, const std::string& Text);

// The text of a face-name field, up to its first zero byte.
std::string BytesToText(const FaceNameBytes& Bytes);

// The Font button: the dialog on the current font; a confirmed choice becomes the state, is
// written to the settings file and shown in the font line, goes to the printer and the pages
// are built again.
void OnFontClicked(CommandContext& command);
