/*
 * Keeps the settings in one table and reads, writes and describes them by its rows, so a key's
 * section, kind, defaults and bounds stand in one place. ReadKey takes a text through default,
 * conversion and bounds, in that order; FormatKey turns a number back into text for WriteKey.
 * ReadLayoutKeys passes the layout's keys through ReadKey into a LayoutState, the left and top
 * margins first, because the right and bottom ones fall back on them.
 */
#include "layout/settings_keys.h"

#include <array>
#include <limits>
#include <stdexcept>

#include "layout/layout_state.h"
#include "platform/number_convert.h"
#include "platform/number_format.h"
#include "platform/setting_values.h"
#include "platform/settings_access.h"

namespace layout {
namespace {

constexpr double kMost = std::numeric_limits<double>::max();
using Kind = SettingKind;
using S = Setting;

// These bounds replace a value outside them by the fallback instead of moving it to the nearer
// end: a TabSize of 20 becomes 8, not 16. With written_back, ReadLayoutKeys also stores the
// replacement in the settings.
SettingBounds Fallback(double low, double high, double fallback, bool written_back = false) {
  return SettingBounds{low, high, false, fallback, written_back};
}

// In the order a new file has them; the keys a new file leaves out stand with their section.
const std::array<SettingKey, 26>& Table() {
  // Built at the first call and kept until the program ends, so the references and spans handed
  // out stay valid. What a new file gets and what a missing key reads as are separate entries and
  // may differ: Zoom is written as 40 but reads as 45 when it is missing.
  static const std::array<SettingKey, 26> table = {{
      {S::File, "CommandLine", "File", Kind::Text, "", false, "", {}, {}, false, "—"},
      {S::Path,
       "CommandLine",
       "Path",
       Kind::Text,
       "",
       false,
       "",
       {},
       {},
       false,
       "the program's directory"},
      {S::LeftRight,
       "Margins",
       "LeftRight",
       Kind::Number,
       "2",
       false,
       "",
       Fallback(0, kMost, 2, true),
       {},
       false,
       "0"},
      {S::TopBottom,
       "Margins",
       "TopBottom",
       Kind::Number,
       "1",
       false,
       "",
       Fallback(0, kMost, 1, true),
       {},
       false,
       "0"},
      {S::Right, "Margins", "Right", Kind::Number, nullptr, false, "", Fallback(0, kMost, 0),
       S::LeftRight, false, "`LeftRight`"},
      {S::Bottom, "Margins", "Bottom", Kind::Number, nullptr, false, "", Fallback(0, kMost, 0),
       S::TopBottom, false, "`TopBottom`"},
      {S::FontName,
       "Font",
       "Name",
       Kind::Text,
       "Courier New",
       false,
       "Courier New",
       {},
       {},
       false,
       "Courier New"},
      {S::FontSize,
       "Font",
       "Size",
       Kind::Number,
       "11",
       false,
       "0",
       Fallback(4, kMost, 11),
       {},
       false,
       "11"},
      {S::Bold, "Font", "Bold", Kind::YesNo, "no", false, "no", {}, {}, false, "no"},
      {S::Italic, "Font", "Italic", Kind::YesNo, "no", false, "no", {}, {}, false, "no"},
      {S::Left, "Window", "Left", Kind::Whole, nullptr, true, "0", {}, {}, false, "0"},
      {S::Top, "Window", "Top", Kind::Whole, nullptr, true, "0", {}, {}, false, "0"},
      {S::Height,
       "Window",
       "Height",
       Kind::Whole,
       nullptr,
       true,
       "480",
       {},
       {},
       true,
       "480 pixels"},
      {S::Width, "Window", "Width", Kind::Whole, nullptr, true, "640", {}, {}, true, "640 pixels"},
      {S::Maximized, "Window", "Maximized", Kind::YesNo, "no", false, "no", {}, {}, false, "no"},
      {S::Orientation,
       "Setup",
       "Orientation",
       Kind::Whole,
       "1",
       false,
       "1",
       Fallback(1, kMost, 1),
       {},
       false,
       "1"},
      {S::PaperSize,
       "Setup",
       "PaperSize",
       Kind::Trimmed,
       nullptr,
       false,
       "",
       {},
       {},
       false,
       "the printer's own"},
      {S::Zoom,
       "Setup",
       "Zoom",
       Kind::Zoom,
       "40",
       false,
       "45",
       SettingBounds{40, 100, true},
       {},
       false,
       "45"},
      {S::Header, "Setup", "Header", Kind::Trimmed, "", false, "", {}, {}, false, "none"},
      {S::HeaderSize, "Setup", "HeaderSize", Kind::Number, "11", false, "11", {}, {}, false, "11"},
      {S::NumberPage, "Setup", "NumberPage", Kind::YesNo, "yes", false, "no", {}, {}, false, "no"},
      {S::TabSize,
       "Setup",
       "TabSize",
       Kind::Whole,
       "8",
       false,
       "8",
       Fallback(1, 16, 8),
       {},
       false,
       "8"},
      {S::Wrap, "Setup", "Wrap", Kind::YesNo, "yes", false, "no", {}, {}, false, "no"},
      {S::LineNumbers, "Setup", "LineNumbers", Kind::YesNo, "no", false, "no", {}, {}, false, "no"},
      {S::Columns,
       "Setup",
       "Columns",
       Kind::Whole,
       "1",
       false,
       "1",
       Fallback(1, 4, 1),
       {},
       false,
       "1"},
      // The system's default until Print... chooses one.
      {S::Printer,
       "Setup",
       "Printer",
       Kind::Trimmed,
       "",
       false,
       "",
       {},
       {},
       false,
       "the system's default"},
  }};
  return table;
}

// The words of the fit choices, in any case.
std::optional<bool> FitWord(const std::string& text) {
  // Works on a copy and lowers only A to Z, so " Page " gives true whatever the locale, and "45"
  // gives nullopt.
  std::string word = TrimSpaces(text);
  for (char& c : word)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  if (word == "page") return true;
  if (word == "width") return false;
  return std::nullopt;
}

}  // namespace

std::span<const SettingKey> SettingKeys() {
  return Table();
}

const SettingKey& KeyOf(Setting setting) {
  // A Setting without a row ends in the exception below, so a new one needs a row, and the array's
  // size must grow with it.
  for (const SettingKey& key : Table())
    if (key.id == setting) return key;
  throw std::logic_error("a setting without a key");
}

SettingValue ReadKey(platform::SettingsAccess& settings, Setting setting) {
  const SettingKey& key = KeyOf(setting);
  SettingValue value;
  value.text = settings.Read(key.section, key.key, "");
  // An empty value counts as missing, which is noted before the default hides it. The default then
  // passes through the same conversion and bounds as a written value: a missing FontSize reads as
  // "0", lies below 4 and comes out as 11, both missing and outside.
  value.missing = value.text.empty();
  if (value.missing) value.text = key.read_default;
  switch (key.kind) {
    case Kind::Text:
      break;
    case Kind::Trimmed:
      value.text = TrimSpaces(value.text);
      break;
    case Kind::YesNo:
      value.number = IsYes(value.text) ? 1 : 0;
      break;
    case Kind::Number:
      value.number = ParseNumber(value.text);
      break;
    case Kind::Whole:
      value.number = LeadingNumber(value.text);
      break;
    case Kind::Zoom:
      // The number is read beside the word and held to the bounds as well, so a fit choice also
      // comes with a percentage.
      value.fit_page = FitWord(value.text);
      value.number = ParseNumber(value.text);
      break;
  }
  // Both ends are allowed values. Zoom clamps, so 120 becomes 100 and 30 becomes 40; the other
  // bounded keys take their fallback, so a FontSize of 3 becomes 11, not 4.
  if (key.bounds && (value.number < key.bounds->low || value.number > key.bounds->high)) {
    value.outside = true;
    if (key.bounds->clamp)
      value.number = value.number < key.bounds->low ? key.bounds->low : key.bounds->high;
    else
      value.number = key.bounds->fallback;
  }
  return value;
}

std::string FormatKey(Setting setting, double number) {
  switch (KeyOf(setting).kind) {
    case Kind::YesNo:
      return YesNo(number != 0);
    case Kind::Zoom:
      return platform::FormatZoom(number);
    case Kind::Number:
    case Kind::Whole:
      return platform::FormatReal(static_cast<float>(number));
    case Kind::Text:
    case Kind::Trimmed:
      break;
  }
  throw std::logic_error("a text key has no number");
}

void WriteKey(platform::SettingsAccess& settings, Setting setting, const std::string& text) {
  const SettingKey& key = KeyOf(setting);
  settings.Write(key.section, key.key, text);
}

void WriteDefaultWhenEmpty(platform::SettingsAccess& settings, Setting setting) {
  const SettingKey& key = KeyOf(setting);
  // A null default marks a key that a new file leaves out, so it is tested before anything is
  // written. An empty default is not null: an empty Header is still written, with an empty text.
  if (key.written && settings.Read(key.section, key.key, "").empty())
    settings.Write(key.section, key.key, key.written);
}

std::string NewFileText(const SettingKey& key) {
  // Asked before the default, because Left, Top, Height and Width have none and would otherwise
  // come out as a dash.
  if (key.from_window) return "the window's";
  if (!key.written) return "—";
  return std::string("`") + key.key + "=" + key.written + "`";
}

void ReadLayoutKeys(LayoutState& state, platform::SettingsAccess& settings) {
  // A value the table writes back in its place is written at once, as the file is read.
  const auto read = [&](Setting setting) {
    const SettingValue value = ReadKey(settings, setting);
    const SettingKey& key = KeyOf(setting);
    // Only LeftRight and TopBottom ask for this. A LeftRight of -1 is read as 2 and stored as 2,
    // whereas a Right of -1 stays in the settings as it stands.
    if (value.outside && key.bounds && key.bounds->written_back)
      WriteKey(settings, setting, FormatKey(setting, value.number));
    return value;
  };
  state.MarginLeftRight = static_cast<float>(read(Setting::LeftRight).number);
  state.MarginTopBottom = static_cast<float>(read(Setting::TopBottom).number);
  // The right and bottom margins, when they differ from the left and top ones.
  const SettingValue right = read(Setting::Right);
  // Needs MarginLeftRight, set above. With a LeftRight of 3, a missing Right or one of -1 gives 3,
  // while a Right of 0 is within its bounds and stays 0.
  state.MarginRight =
      right.missing || right.outside ? state.MarginLeftRight : static_cast<float>(right.number);
  const SettingValue bottom = read(Setting::Bottom);
  state.MarginBottom =
      bottom.missing || bottom.outside ? state.MarginTopBottom : static_cast<float>(bottom.number);
  state.PaperSize = read(Setting::PaperSize).text;
  state.FontName = read(Setting::FontName).text;
  state.FontSize = static_cast<float>(read(Setting::FontSize).number);
  const SettingValue zoom = read(Setting::Zoom);
  state.ZoomPercent = static_cast<float>(zoom.number);
  state.Fit = !zoom.fit_page ? ZoomFit::None : *zoom.fit_page ? ZoomFit::Page : ZoomFit::Width;
  // Orientation has no upper bound but the largest double, so the value has to be limited as it is
  // narrowed to 16 bits.
  state.Orientation = RoundClamped<int16_t>(read(Setting::Orientation).number);
  state.HeaderText = read(Setting::Header).text;
  state.TabSize = RoundClamped<int16_t>(read(Setting::TabSize).number);
  state.FontBold = read(Setting::Bold).number != 0;
  state.FontItalic = read(Setting::Italic).number != 0;
}

}  // namespace layout
