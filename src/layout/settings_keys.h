#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace platform {
class SettingsAccess;
}

// The keys of the settings file, each once: where it stands, what a new file holds, what a missing
// or empty key reads as, how its text is taken and written and what bounds it is held to. The
// reading at start-up, the defaults of a new file, the close handling's writes and the README's
// table of keys are all this table.
namespace layout {

struct LayoutState;

enum class Setting {
  File,
  Path,  // [CommandLine]
  LeftRight,
  TopBottom,
  Right,
  Bottom,  // [Margins]
  FontName,
  FontSize,
  Bold,
  Italic,  // [Font]
  Left,
  Top,
  Height,
  Width,
  Maximized,  // [Window]
  Orientation,
  PaperSize,
  Zoom,
  Header,
  HeaderSize,
  NumberPage,
  TabSize,
  Wrap,
  LineNumbers,
  Columns,
  Printer,  // [Setup]
};

// How a key's text is taken and written.
enum class SettingKind {
  Text,     // as the file holds it (the reader drops the blanks around it)
  Trimmed,  // without the spaces at its ends, quoted ones too
  YesNo,    // IsYes's words; written "yes" or "no"
  Number,   // ParseNumber: a comma or a dot as the decimal separator; written in the locale's form
  Whole,    // LeadingNumber, rounded (ties to even) where it is used; written as an integer
  Zoom,     // per cent as Number, or "page" or "width" for the fit choices; written "0.0##"
};

// What a value outside a key's bounds (both included) gives: the nearest bound, or the
// fallback, which `written_back` writes into the file in its place.
struct SettingBounds {
  double low, high;
  bool clamp = false;
  double fallback = 0;
  bool written_back = false;
};

struct SettingKey {
  Setting id;
  const char* section;
  const char* key;
  SettingKind kind;
  // What a new file holds: this text, or (nullptr) nothing; the window's keys take its place.
  const char* written;
  bool from_window;
  // The text a missing or empty key is taken as; empty for none.
  const char* read_default;
  std::optional<SettingBounds> bounds;
  // A key whose value stands in when this one is missing or out of bounds.
  std::optional<Setting> missing_as;
  // The default in screen pixels (the window's size): twips per pixel times the number.
  bool in_pixels;
  // What the README says a missing key reads as.
  const char* missing_text;
};

// Every key, in the order a new file has them.
std::span<const SettingKey> SettingKeys();
const SettingKey& KeyOf(Setting setting);

// A key as the program takes it.
struct SettingValue {
  std::string text;      // as read, or the default read
  double number = 0;     // Number, Whole, YesNo (1 or 0), Zoom (per cent): parsed, held to bounds
  bool missing = false;  // missing or empty in the file
  bool outside = false;  // outside its bounds: `number` is the fallback or the nearest bound
  std::optional<bool> fit_page;  // Zoom: "page" (true) or "width" (false)
};
SettingValue ReadKey(platform::SettingsAccess& settings, Setting setting);

// A value as its key is written.
std::string FormatKey(Setting setting, double number);
void WriteKey(platform::SettingsAccess& settings, Setting setting, const std::string& text);
// The new file's value, written when the key is missing or empty.
void WriteDefaultWhenEmpty(platform::SettingsAccess& settings, Setting setting);

// How the README shows the new file's value of a key.
std::string NewFileText(const SettingKey& key);

// The layout settings read at start-up: margins, paper, font, zoom, orientation, header text, tab
// size; out-of-bounds values that the table writes back are written.
void ReadLayoutKeys(LayoutState& state, platform::SettingsAccess& settings);

}  // namespace layout
