#include "ui/font_dialog.h"

#include <cmath>
#include <cstdlib>
#include <exception>

#include "platform/font_dialog.h"
#include "platform/number_convert.h"
#include "platform/number_format.h"
#include "platform/printer_device.h"
#include "platform/screen.h"
#include "platform/setting_values.h"
#include "platform/settings_access.h"
#include "platform/translations.h"
#include "platform/utf8_cut.h"
#include "view/main_window.h"
#include "view/printer_settings.h"

namespace {

// The exchange record the dialog reads its start from and writes its choice into. It lives for
// the whole run; what a call does not set keeps the value the last dialog left there.
struct DialogRecord {
  int32_t height = 0;  // negative: character height, screen pixels
  int32_t weight = 0;  // 100 .. 900
  uint8_t italic = 0;
  FaceNameBytes face{};
  int32_t point_size = 0;  // tenths of a point
};
DialogRecord DialogLogFont;
std::string FontDialogTitle;

constexpr const char* kDefaultFace = "MS Sans Serif";
constexpr float kDefaultSize = 8;

// a * b / c rounded to the nearest integer (halves away from zero); -1 when c is 0 or the
// result does not fit 32 bits.
int32_t MulDiv(int32_t a, int32_t b, int32_t c) {
  if (c == 0) return -1;
  const long double exact = static_cast<long double>(static_cast<int64_t>(a) * b) / c;
  const long double rounded = std::round(exact);
  if (rounded < INT32_MIN || rounded > INT32_MAX) return -1;
  return static_cast<int32_t>(rounded);
}

int32_t ScreenDpiY() {
  const double twips_per_pixel = platform::CurrentScreen().twips_per_pixel_y;
  return twips_per_pixel > 0 ? static_cast<int32_t>(std::nearbyint(1440.0 / twips_per_pixel)) : 96;
}

// Fills the face field from a name: at most kFaceNameBytes - 1 bytes, so that the terminating
// zero always fits, and never half of a UTF-8 character.
void SetFaceName(FaceNameBytes& field, const std::string& name) {
  const size_t length = platform::Utf8CutLength(name, kFaceNameBytes - 1);
  field.fill(0);
  for (size_t i = 0; i < length; ++i) field[i] = CharCodeAt(static_cast<int32_t>(i + 1), name);
}

// Runs one step of the Font button; a step that fails is left out and the next one runs.
template <typename Step>
void RunStep(Step&& step) {
  try {
    step();
  } catch (const std::exception&) {
  }
}

}  // namespace

uint8_t CharCodeAt(int32_t Position, const std::string& Text) {
  if (Position < 1 || static_cast<size_t>(Position) > Text.size()) return 0;
  return static_cast<uint8_t>(Text[static_cast<size_t>(Position) - 1]);
}

std::string BytesToText(const FaceNameBytes& Bytes) {
  std::string text;
  for (const uint8_t byte : Bytes) {
    if (byte == 0) break;
    text += static_cast<char>(byte);
  }
  return text;
}

bool DialogFont(QWidget* owner, FontChoice& Choice, const std::string& Title) {
  if (Choice.Name.empty()) Choice.Name = kDefaultFace;
  if (Choice.Size == 0) Choice.Size = kDefaultSize;

  const int32_t dpi = ScreenDpiY();
  // The height from the size rounded to whole points (ties to even), as a character height.
  DialogLogFont.height = -MulDiv(RoundToInt32(Choice.Size), dpi, 72);
  DialogLogFont.weight = Choice.Bold ? 700 : 400;
  DialogLogFont.italic = Choice.Italic ? 1 : 0;
  SetFaceName(DialogLogFont.face, Choice.Name);
  FontDialogTitle = Title;
  const float tenths = Choice.Size * 10.0f;  // single precision, as the record's size is
  DialogLogFont.point_size = RoundToInt32(tenths);

  platform::FontDialogRequest request;
  request.owner = owner;
  request.title = FontDialogTitle;
  request.face = BytesToText(DialogLogFont.face);
  request.height = DialogLogFont.height;
  request.dpi = dpi;
  request.point_size = DialogLogFont.point_size;
  request.weight = DialogLogFont.weight;
  request.italic = DialogLogFont.italic != 0;
  const std::optional<platform::FontDialogAnswer> answer = platform::ShowFontDialog(request);
  if (!answer) return false;

  SetFaceName(DialogLogFont.face, answer->face);
  DialogLogFont.point_size = answer->point_size;
  DialogLogFont.weight = answer->weight;
  DialogLogFont.italic = answer->italic ? 1 : 0;

  Choice.Name = BytesToText(DialogLogFont.face);
  Choice.Size = static_cast<float>(DialogLogFont.point_size) / 10.0f;
  Choice.Bold = DialogLogFont.weight > 400;  // semibold and medium count as bold
  Choice.Italic = DialogLogFont.italic != 0;
  return true;
}

void OnFontClicked(CommandContext& command) {
  const std::string title = platform::Tr("font dialog", "Choose a character Font");
  layout::LayoutState& state = command.layout;
  platform::SettingsAccess& settings = command.settings;
  RunStep([&] { command.printer.EndDoc(); });

  FontChoice choice;
  RunStep([&] {
    choice = FontChoice{state.FontName, state.FontSize, state.FontBold, state.FontItalic};
  });

  // A dialog that fails with an error goes on with the record as the error left it.
  bool confirmed = true;
  RunStep([&] { confirmed = DialogFont(&command.window, choice, title); });
  if (!confirmed) return;

  RunStep([&] {
    state.FontName = choice.Name;
    state.FontSize = choice.Size;
    state.FontBold = choice.Bold;
    state.FontItalic = choice.Italic;
  });
  // The settings file gone since start-up: it comes back whole, with the defaults.
  RunStep([&] { settings.RestoreWhenMissing(); });
  RunStep([&] { settings.Write("Font", "Name", state.FontName); });
  RunStep([&] { settings.Write("Font", "Size", platform::FormatReal(state.FontSize)); });
  RunStep([&] { command.window.SetFontLine(MainWindow::FontDescription(state)); });
  RunStep([&] { settings.Write("Font", "Bold", YesNo(state.FontBold)); });
  RunStep([&] { settings.Write("Font", "Italic", YesNo(state.FontItalic)); });

  bool applied = true;
  RunStep([&] { applied = ApplyPrinterSettings(command.printer, state, command.window); });
  if (!applied) return;  // it has shown its message; the pages stay as they were
  RunStep([&] { command.window.BuildPages(); });
}
