#include "app/startup.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <limits>
#include <optional>

#include "app/app_state.h"
#include "app/settings.h"
#include "app/wiring.h"
#include "platform/app_dir.h"
#include "platform/event_loop.h"
#include "platform/file_dialog.h"
#include "platform/message_box.h"
#include "platform/number_convert.h"
#include "platform/number_format.h"
#include "platform/printer_device.h"
#include "platform/screen.h"
#include "platform/setting_values.h"
#include "platform/single_instance.h"
#include "ui/about_box.h"
#include "ui/system_menu.h"
#include "view/main_window.h"
#include "view/printer_settings.h"

namespace {

constexpr int kEndedWithMessage = 1;

bool Holds(const std::string& s, char c) { return s.find(c) != std::string::npos; }

int EndWith(const std::string& text) {
  platform::ShowMessage(text, platform::MessageIcon::Error, platform::kAppTitle);
  return kEndedWithMessage;
}

// A stored window value: the leading number, rounded, kept inside the 32-bit range.
int32_t WindowKey(const char* key, const std::string& fallback) {
  return RoundClamped<int32_t>(LeadingNumber(ReadSetting("Window", key, fallback)));
}

int32_t Clamp32(int64_t v) {
  return static_cast<int32_t>(std::clamp<int64_t>(v, std::numeric_limits<int32_t>::min(),
                                                  std::numeric_limits<int32_t>::max()));
}

// The open dialog of a start without a file: text files first, any file allowed, from the home
// directory. The chosen file's full name; nullopt for a cancel.
std::optional<std::string> ChooseFirstTextFile() {
  platform::FileDialogRequest request;
  request.title = "Open";
  const char* home = getenv("HOME");
  request.directory = home && *home == '/' ? home : "/";
  request.filters = {platform::kTextFileFilter, "All files (*)"};
  const std::optional<std::string> chosen = platform::ShowOpenFileDialog(request);
  if (!chosen || chosen->empty()) return std::nullopt;
  return platform::FromWorkingDirectory(*chosen);
}

}  // namespace

void GetWorkArea(int32_t& left, int32_t& top, int32_t& right, int32_t& bottom) {
  const platform::ScreenInfo screen = platform::CurrentScreen();
  left = screen.work_left;
  top = screen.work_top;
  right = screen.work_right;
  bottom = screen.work_bottom;
}

WindowPlacement PlaceInWorkArea(WindowPlacement w, int32_t tpp_x, int32_t tpp_y, int32_t work_left,
                                int32_t work_top, int32_t work_right, int32_t work_bottom) {
  // Worked in 64 bits and kept in range, so that absurd stored values cannot overflow.
  int64_t left = w.left, top = w.top, width = w.width, height = w.height;
  if (left < 0) left = int64_t{tpp_x} * work_left;
  const int64_t max_width = (int64_t{work_right} - work_left) * tpp_x;
  if (width > max_width) width = max_width;
  if (left + width > max_width) left = int64_t{tpp_x} * work_right - width;
  if (top < 0) top = int64_t{tpp_y} * work_top;
  const int64_t max_height = (int64_t{work_bottom} - work_top) * tpp_y;
  if (height > max_height) height = max_height;
  if (top + height > max_height) top = int64_t{tpp_y} * work_bottom - height;
  return WindowPlacement{Clamp32(left), Clamp32(top), Clamp32(width), Clamp32(height)};
}

void ReadLayoutSettings() {
  App.MarginLeftRight = ParseNumber(ReadSetting("Margins", "LeftRight", ""));
  if (App.MarginLeftRight < 0) {
    App.MarginLeftRight = 2;
    WriteSetting("Margins", "LeftRight", "2");
  }
  App.MarginTopBottom = ParseNumber(ReadSetting("Margins", "TopBottom", ""));
  if (App.MarginTopBottom < 0) {
    App.MarginTopBottom = 1;
    WriteSetting("Margins", "TopBottom", "1");
  }
  // The right and bottom margins, when they differ from the left and top ones.
  const std::string right = ReadSetting("Margins", "Right", "");
  App.MarginRight = right.empty() ? -1 : ParseNumber(right);
  if (App.MarginRight < 0) App.MarginRight = App.MarginLeftRight;
  const std::string bottom = ReadSetting("Margins", "Bottom", "");
  App.MarginBottom = bottom.empty() ? -1 : ParseNumber(bottom);
  if (App.MarginBottom < 0) App.MarginBottom = App.MarginTopBottom;
  App.PaperSize = TrimSpaces(ReadSetting("Setup", "PaperSize", ""));
  App.FontName = ReadSetting("Font", "Name", "");
  if (App.FontName.empty()) App.FontName = "Courier New";
  App.FontSize = ParseNumber(ReadSetting("Font", "Size", "0"));
  if (App.FontSize < 4) App.FontSize = 11;
  App.ZoomPercent = ParseNumber(ReadSetting("Setup", "Zoom", "45"));
  if (App.ZoomPercent < 40) {
    App.ZoomPercent = 40;
  } else if (App.ZoomPercent > 100) {
    App.ZoomPercent = 100;
  }
  App.Orientation = RoundClamped<int16_t>(LeadingNumber(ReadSetting("Setup", "Orientation", "1")));
  if (App.Orientation < 1) App.Orientation = 1;
  App.HeaderText = ReadSetting("Setup", "Header", "");
  // A tab stop every 1 to 16 columns; anything else is the usual 8.
  const double tab_size = LeadingNumber(ReadSetting("Setup", "TabSize", "8"));
  App.TabSize = tab_size >= 1 && tab_size <= 16 ? RoundClamped<int16_t>(tab_size) : 8;
  App.FontBold = CBoolean(ReadSetting("Font", "Bold", "no"));
  App.FontItalic = CBoolean(ReadSetting("Font", "Italic", "no"));
}

std::optional<int> Main(const std::vector<std::string>& files) {
  if (platform::AnotherInstanceRunning()) {
    // The running window shows the file instead; when it ends first, this start takes its place.
    const std::string path =
        files.empty() || files.front().empty() ? "" : platform::FromWorkingDirectory(files.front());
    if (const std::optional<int> status = HandToRunningWindow(path)) return status;
  }
  const platform::ScreenInfo screen = platform::CurrentScreen();
  App.TwipsPerPixelX = CLng(screen.twips_per_pixel_x);
  App.TwipsPerPixelY = CLng(screen.twips_per_pixel_y);
  App.AppDir = platform::ProgramDirectory();
  if (App.AppDir.empty() || App.AppDir.back() != '/') App.AppDir += '/';

  UseSettingsFile(FindSettingsFile(App.AppDir));
  SetAboutSettingsFile(SettingsFilePath());
  RemoveStaleSettingsTempFiles(std::chrono::minutes(1));
  if (!ExistFile(SettingsFilePath())) {
    // The defaults go in before the window loads, so that Page Numbers and Wrap Lines show
    // what the new file says; the window keys take the place and size the window was made with.
    Form1& form = MainWindow();
    WriteDefaultSettings(form);
    form.Load();
  }

  if (!files.empty() && !files.front().empty()) {
    // A name from the command line is the user's: a relative one is taken from the current
    // directory, as every program takes it. The window opens the file by the full name it shows;
    // in a working directory so deep that the full name is too long for the system to open, the
    // name stays as given, relative to it, which opens.
    const std::string& given = files.front();
    std::string name = platform::FromWorkingDirectory(given);
    if (name.size() >= PATH_MAX) name = given;
    const size_t slash = name.rfind('/');  // none: the directory part stays empty
    App.TextFilePath = name.substr(0, slash + 1);
    App.TextFileName = name.substr(slash + 1);
  } else {
    App.TextFileName = ReadSetting("CommandLine", "File", "");
    App.TextFilePath = ReadSetting("CommandLine", "Path", "");
    if (App.TextFileName.empty()) {
      // Started from the desktop's menu, without a file: the user picks one, as Ctrl+O does.
      const std::optional<std::string> chosen = ChooseFirstTextFile();
      if (!chosen)
        return EndWith(std::string("As input a text file is requested.\r\rYou can use the Settings\r") +
                       "of the configuration File (" + kSettingsFileName + ")");
      const size_t slash = chosen->rfind('/');
      App.TextFilePath = chosen->substr(0, slash + 1);
      App.TextFileName = chosen->substr(slash + 1);
    }
    const std::string names = "FileName=" + App.TextFileName + "\rFilePath=" + App.TextFilePath + "\r\r";
    if (Holds(App.TextFileName, ':') || Holds(App.TextFileName, '/'))
      return EndWith(names + "No valid file name in the configuration file.");
    if (!App.TextFilePath.empty()) {
      if (App.TextFilePath.front() != '/')
        return EndWith(names + "No valid file path in the configuration file.");
      if (App.TextFilePath.back() != '/') App.TextFilePath += '/';
    } else {
      App.TextFilePath = App.AppDir;
    }
  }

  ReadLayoutSettings();

  if (files.size() > 1) {
    platform::ShowMessage("The window shows one text file at a time: " + files.front() +
                              " is shown; the other " + std::to_string(files.size() - 1) +
                              (files.size() == 2 ? " is" : " are") +
                              " not.\r\rTo print several files, use folvane -p.",
                          platform::MessageIcon::Information, platform::kAppTitle);
  }

  Form1& form = MainWindow();
  if (!form.Loaded()) form.Load();
  form.SetFontLine(Form1::FontDescription(App));

  platform::SetPdfOutputBase(App.TextFileFullName());
  UseKeptPrinter();  // [Setup] Printer: the pages are laid out on the printer in use
  if (!ApplyPrinterSettings(platform::Printer(), App, form)) return kEndedWithMessage;

  int32_t work_left = 0, work_top = 0, work_right = 0, work_bottom = 0;
  GetWorkArea(work_left, work_top, work_right, work_bottom);
  const WindowPlacement stored{
      WindowKey("Left", "0"), WindowKey("Top", "0"),
      WindowKey("Width", platform::FormatReal(static_cast<float>(640 * screen.twips_per_pixel_x))),
      WindowKey("Height", platform::FormatReal(static_cast<float>(480 * screen.twips_per_pixel_y)))};
  const WindowPlacement placed = PlaceInWorkArea(stored, App.TwipsPerPixelX, App.TwipsPerPixelY,
                                                 work_left, work_top, work_right, work_bottom);
  form.SetWindowLeft(placed.left);
  form.SetWindowTop(placed.top);
  form.SetWindowWidth(placed.width);
  form.SetWindowHeight(placed.height);
  if (CBoolean(ReadSetting("Window", "Maximized", "no")))
    form.setWindowState(form.windowState() | Qt::WindowMaximized);

  form.show();
  form.ShowZoomCaption();
  platform::DoEvents();
  // Later starts are served from the moment the window shows, through its first pagination.
  ServeLaterStarts();
  form.BuildPages();
  if (App.Closing) return 0;
  form.picView()->setFocus();
  SysMenuHook(&form, "");
  return std::nullopt;
}
