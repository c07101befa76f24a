#include "app/startup.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <limits>
#include <optional>

#include "app/app_state.h"
#include "app/settings.h"
#include "app/wiring.h"
#include "layout/settings_keys.h"
#include "platform/app_dir.h"
#include "platform/file_dialog.h"
#include "platform/message_box.h"
#include "platform/number_convert.h"
#include "platform/number_format.h"
#include "platform/printer_device.h"
#include "platform/screen.h"
#include "platform/setting_values.h"
#include "platform/single_instance.h"
#include "platform/translations.h"
#include "ui/about_box.h"
#include "ui/window_menu.h"
#include "view/main_window.h"
#include "view/printer_settings.h"

namespace {

constexpr int kEndedWithMessage = 1;

bool Holds(const std::string& s, char c) {
  return s.find(c) != std::string::npos;
}

int EndWith(const std::string& text) {
  platform::ShowMessage(text, platform::MessageIcon::Error, platform::kAppTitle);
  return kEndedWithMessage;
}

// A stored window value, twips: the leading number, rounded, kept inside the 32-bit range; a
// missing size is the table's pixels on this screen.
int32_t WindowKey(layout::Setting key, double twips_per_pixel) {
  const layout::SettingValue value = layout::ReadKey(ProgramSettings(), key);
  const bool pixels = value.missing && layout::KeyOf(key).in_pixels;
  return RoundClamped<int32_t>(pixels ? static_cast<float>(value.number * twips_per_pixel)
                                      : value.number);
}

int32_t Clamp32(int64_t v) {
  return static_cast<int32_t>(std::clamp<int64_t>(v, std::numeric_limits<int32_t>::min(),
                                                  std::numeric_limits<int32_t>::max()));
}

// The open dialog of a start without a file: text files first, any file allowed, from the home
// directory. The chosen file's full name; nullopt for a cancel.
std::optional<std::string> ChooseFirstTextFile() {
  platform::FileDialogRequest request;
  request.title = platform::Tr("start-up", "Open");
  const char* home = getenv("HOME");
  request.directory = home && *home == '/' ? home : "/";
  request.filters = {platform::Tr("main window", platform::kTextFileFilter),
                     platform::Tr("main window", "All files (*)")};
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
  RereadSettingsFile();  // the file as it is now, read once for all its keys
  layout::ReadLayoutKeys(App, ProgramSettings());
}

std::optional<int> Main(const std::vector<std::string>& files) {
  if (platform::AnotherInstanceRunning()) {
    // The running window shows the file instead; when it ends first, this start takes its place.
    const std::string path =
        files.empty() || files.front().empty() ? "" : platform::FromWorkingDirectory(files.front());
    if (const std::optional<int> status = HandToRunningWindow(path)) return status;
  }
  const platform::ScreenInfo screen = platform::CurrentScreen();
  App.TwipsPerPixelX = RoundToInt32(screen.twips_per_pixel_x);
  App.TwipsPerPixelY = RoundToInt32(screen.twips_per_pixel_y);
  App.AppDir = platform::ProgramDirectory();
  if (App.AppDir.empty() || App.AppDir.back() != '/') App.AppDir += '/';

  UseSettingsFile(FindSettingsFile(App.AppDir));
  SetAboutSettingsFile(SettingsFilePath());
  RemoveStaleSettingsTempFiles(std::chrono::minutes(1));
  if (!ExistFile(SettingsFilePath())) {
    // The defaults go in before the window loads, so that Page Numbers and Wrap Lines show
    // what the new file says; the window keys take the place and size the window was made with.
    MainWindow& form = TheMainWindow();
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
    App.TextFileName = layout::ReadKey(ProgramSettings(), layout::Setting::File).text;
    App.TextFilePath = layout::ReadKey(ProgramSettings(), layout::Setting::Path).text;
    if (App.TextFileName.empty()) {
      // Started from the desktop's menu, without a file: the user picks one, as Ctrl+O does.
      const std::optional<std::string> chosen = ChooseFirstTextFile();
      if (!chosen)
        return EndWith(
            platform::Fill(platform::Tr("start-up",
                                        "As input a text file is requested.\r\rYou can use the "
                                        "Settings\rof the configuration File (%1)"),
                           {kSettingsFileName}));
      const size_t slash = chosen->rfind('/');
      App.TextFilePath = chosen->substr(0, slash + 1);
      App.TextFileName = chosen->substr(slash + 1);
    }
    const auto refused = [](const char* fault) {
      return platform::Fill(platform::Tr("start-up", "FileName=%1\rFilePath=%2\r\r%3"),
                            {App.TextFileName, App.TextFilePath, fault});
    };
    if (Holds(App.TextFileName, ':') || Holds(App.TextFileName, '/'))
      return EndWith(refused(
          platform::Tr("start-up", "No valid file name in the configuration file.").c_str()));
    if (!App.TextFilePath.empty()) {
      if (App.TextFilePath.front() != '/')
        return EndWith(refused(
            platform::Tr("start-up", "No valid file path in the configuration file.").c_str()));
      if (App.TextFilePath.back() != '/') App.TextFilePath += '/';
    } else {
      App.TextFilePath = App.AppDir;
    }
  }

  ReadLayoutSettings();

  if (files.size() > 1) {
    platform::ShowMessage(
        platform::Fill(files.size() == 2
                           ? platform::Tr("start-up",
                                          "The window shows one text file at a time: %1 is shown; "
                                          "the other %2 is not.\r\rTo print several files, use "
                                          "folvane -p.")
                           : platform::Tr("start-up",
                                          "The window shows one text file at a time: %1 is shown; "
                                          "the other %2 are not.\r\rTo print several files, use "
                                          "folvane -p."),
                       {files.front(), std::to_string(files.size() - 1)}),
        platform::MessageIcon::Information, platform::kAppTitle);
  }

  MainWindow& form = TheMainWindow();
  if (!form.Loaded()) form.Load();
  form.SetFontLine(MainWindow::FontDescription(App));

  platform::SetPdfOutputBase(App.TextFileFullName());
  UseKeptPrinter();  // [Setup] Printer: the pages are laid out on the printer in use
  if (!ApplyPrinterSettings(platform::Printer(), App, form)) return kEndedWithMessage;

  int32_t work_left = 0, work_top = 0, work_right = 0, work_bottom = 0;
  GetWorkArea(work_left, work_top, work_right, work_bottom);
  const WindowPlacement stored{WindowKey(layout::Setting::Left, screen.twips_per_pixel_x),
                               WindowKey(layout::Setting::Top, screen.twips_per_pixel_y),
                               WindowKey(layout::Setting::Width, screen.twips_per_pixel_x),
                               WindowKey(layout::Setting::Height, screen.twips_per_pixel_y)};
  const WindowPlacement placed = PlaceInWorkArea(stored, App.TwipsPerPixelX, App.TwipsPerPixelY,
                                                 work_left, work_top, work_right, work_bottom);
  form.SetWindowLeft(placed.left);
  form.SetWindowTop(placed.top);
  form.SetWindowWidth(placed.width);
  form.SetWindowHeight(placed.height);
  if (layout::ReadKey(ProgramSettings(), layout::Setting::Maximized).number != 0)
    form.setWindowState(form.windowState() | Qt::WindowMaximized);

  form.show();
  form.ShowZoomCaption();
  // Later starts are served from the moment the window shows, through its first pagination.
  ServeLaterStarts();
  form.BuildPages();
  if (App.Closing) return 0;
  form.pageView()->setFocus();
  HookWindowMenu(&form, "");
  return std::nullopt;
}
