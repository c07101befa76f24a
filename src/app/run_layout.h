#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace layout {
struct LayoutState;
}

// A run's own layout: what the command line asks of the layout for one batch run, over the
// settings file's values and never written to it. Unset: as the settings file has it.
struct RunLayout {
  struct Margins {
    float left = 0, top = 0, right = 0, bottom = 0;  // cm
  };
  std::optional<int16_t> orientation;    // --landscape (2), --portrait (1)
  std::optional<std::string> font_name;  // --font
  std::optional<float> font_size;        // --font-size, points
  std::optional<bool> bold;              // --bold, --no-bold
  std::optional<bool> italic;            // --italic, --no-italic
  std::optional<Margins> margins;        // --margins
  std::optional<std::string> header;     // --header; empty (--no-header): no header line
  std::optional<bool> page_numbers;      // --page-numbers, --no-page-numbers
  std::optional<bool> wrap;              // --wrap, --no-wrap
  std::optional<int16_t> tab_size;       // --tab-size
  std::optional<bool> line_numbers;      // --line-numbers, --no-line-numbers
  std::optional<int16_t> columns;        // --columns
  std::string margins_text;              // --margins and --font-size as given, for messages
  std::string font_size_text;

  // Whether any of them was given.
  bool Any() const;
};

// The largest margin --margins takes, cm: more than any paper's side.
inline constexpr float kMaxMarginCm = 100;
// The smallest body font --font-size takes, points, as the settings file's Size.
inline constexpr float kMinFontPoints = 4;

// --margins=LEFT,TOP[,RIGHT,BOTTOM], centimetres from 0 to kMaxMarginCm. The values are
// separated by commas, with a dot as the decimal separator ("2,1.5"); when the text holds a
// semicolon, semicolons separate the values and a comma is a decimal separator as a dot is
// ("2;1,5"). So "1,5,2" is three values, which is refused, never 1.5 and 2. Two values give the
// right margin as the left and the bottom as the top, as the settings' Right and Bottom do when
// they are missing. nullopt for anything else.
std::optional<RunLayout::Margins> ParseMargins(const std::string& text);

// A number of points for --font-size, a dot or a comma as decimal separator, from
// kMinFontPoints to the largest the printer takes; nullopt otherwise.
std::optional<float> ParseFontSize(const std::string& text);

// Puts what was given over the state read from the settings file.
void ApplyRunLayout(const RunLayout& run, layout::LayoutState& state);

// The family the system gives for the body font `name` when it has no family of that name (as
// fontconfig substitutes one), or "" when it has it. Needs the application object.
std::string FontStandIn(const std::string& name);
