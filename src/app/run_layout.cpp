/*
 * Turns the text of layout options into checked numbers and lays the options that were given over
 * a layout state. Margins and font size both go through one strict number reader, and bad text
 * comes back as nullopt, with no message from here. An unset optional leaves the state's value
 * alone, so the state must already hold the settings file's values when the run's layout is
 * applied. The font check stands apart and asks Qt's font database.
 */
#include "app/run_layout.h"

#include <QFont>
#include <QFontDatabase>
#include <QFontInfo>
#include <QString>
#include <QStringList>
#include <charconv>
#include <cmath>
#include <vector>

#include "layout/layout_state.h"
#include "platform/font_size.h"
#include "platform/text_decode.h"

namespace {

// A plain decimal number: digits with at most one decimal separator ('.', and ',' when
// `comma_decimal`), blanks around it; no sign, no exponent, so that nothing odd passes as a
// length.
std::optional<double> PlainNumber(std::string text, bool comma_decimal) {
  // Text that is empty or all spaces ends here. Only spaces are trimmed, so a tab is refused by
  // the loop below.
  const size_t first = text.find_first_not_of(' ');
  if (first == std::string::npos) return std::nullopt;
  text = text.substr(first, text.find_last_not_of(' ') - first + 1);
  int separators = 0, digits = 0;
  for (char& c : text) {
    if (c >= '0' && c <= '9') {
      ++digits;
    } else if (c == '.' || (comma_decimal && c == ',')) {
      // from_chars reads a dot whatever the locale, so an accepted comma becomes one: "1,5" is
      // read as "1.5".
      c = '.';
      ++separators;
    } else {
      return std::nullopt;
    }
  }
  // A lone "." has no digits and "1.2.3" has two separators; ".5" and "5." pass.
  if (digits == 0 || separators > 1) return std::nullopt;
  double value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // Digits alone can still be too large for a double, which from_chars reports as an error.
  if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(value))
    return std::nullopt;
  return value;
}

// Keeps empty parts, so n separators give n + 1 parts: "2,,1" gives "2", "" and "1", and
// PlainNumber then refuses the empty one.
std::vector<std::string> Split(const std::string& text, char separator) {
  std::vector<std::string> parts;
  size_t from = 0;
  for (size_t at; (at = text.find(separator, from)) != std::string::npos; from = at + 1)
    parts.push_back(text.substr(from, at - from));
  parts.push_back(text.substr(from));
  return parts;
}

}  // namespace

bool RunLayout::Any() const {
  // Asks whether each option was given, not what it says: a `bold` of false counts.
  return orientation || font_name || font_size || bold || italic || margins || header ||
         page_numbers || wrap || tab_size || line_numbers || columns;
}

std::optional<RunLayout::Margins> ParseMargins(const std::string& text) {
  const bool semicolons = text.find(';') != std::string::npos;
  const std::vector<std::string> parts = Split(text, semicolons ? ';' : ',');
  if (parts.size() != 2 && parts.size() != 4) return std::nullopt;
  std::vector<float> cm;
  for (const std::string& part : parts) {
    const std::optional<double> value = PlainNumber(part, semicolons);
    // No lower bound is needed, since PlainNumber takes no sign.
    if (!value || *value > kMaxMarginCm) return std::nullopt;
    cm.push_back(static_cast<float>(*value));
  }
  // "2;1,5" gives left 2, top 1.5, right 2, bottom 1.5.
  if (cm.size() == 2) return RunLayout::Margins{cm[0], cm[1], cm[0], cm[1]};
  return RunLayout::Margins{cm[0], cm[1], cm[2], cm[3]};
}

std::optional<float> ParseFontSize(const std::string& text) {
  // A single value needs no list separator, so a comma is always decimal here: "10,5" is 10.5 and
  // "12,000" is 12.
  const std::optional<double> points = PlainNumber(text, true);
  if (!points || *points < kMinFontPoints || *points > platform::kMaxFontPoints)
    return std::nullopt;
  return static_cast<float>(*points);
}

void ApplyRunLayout(const RunLayout& run, layout::LayoutState& state) {
  if (run.orientation) state.Orientation = *run.orientation;
  if (run.font_name) state.FontName = *run.font_name;
  if (run.font_size) state.FontSize = *run.font_size;
  // Tests that the option is set, so a given false still overrides a true from the file.
  if (run.bold) state.FontBold = *run.bold;
  if (run.italic) state.FontItalic = *run.italic;
  if (run.margins) {
    // The state's MarginLeftRight and MarginTopBottom take the left and top sides alone; right and
    // bottom have fields of their own.
    state.MarginLeftRight = run.margins->left;
    state.MarginTopBottom = run.margins->top;
    state.MarginRight = run.margins->right;
    state.MarginBottom = run.margins->bottom;
  }
  if (run.header) state.HeaderText = *run.header;
  if (run.page_numbers) state.ShowPageNumbers = *run.page_numbers;
  if (run.wrap) state.WrapLines = *run.wrap;
  if (run.tab_size) state.TabSize = *run.tab_size;
  if (run.line_numbers) state.LineNumbers = *run.line_numbers;
  if (run.columns) state.Columns = *run.columns;
}

std::string FontStandIn(const std::string& name) {
  const QString wanted = platform::DecodeText(name).trimmed();
  for (const QString& family : QFontDatabase::families())
    if (family.compare(wanted, Qt::CaseInsensitive) == 0) return "";
  // What the system gives instead, as the printer's font would become.
  const QString given = QFontInfo(QFont(wanted)).family();
  // A family absent from the list may still resolve to its own name, which is no substitution.
  if (given.compare(wanted, Qt::CaseInsensitive) == 0) return "";
  return given.toStdString();
}
