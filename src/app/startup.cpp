#include "app/startup.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <limits>
#include <optional>

#include "app/session.h"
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
int32_t WindowKey(platform::SettingsAccess& settings, layout::Setting key, double twips_per_pixel) {
  const layout::SettingValue value = layout::ReadKey(settings, key);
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

void ReadLayoutSettings(layout::LayoutState& layout, platform::SettingsAccess& settings) {
  RereadSettingsFile();  // the file as it is now, read once for all its keys
  layout::ReadLayoutKeys(layout, settings);
}

std::optional<int> Main(Session& session, const std::vector<std::string>& files) {
  AppState& state = session.state;
  if (platform::AnotherInstanceRunning()) {
    // The running window shows the file instead; when it ends first, this start takes its place.
    const std::string path =
        files.empty() || files.front().empty() ? "" : platform::FromWorkingDirectory(files.front());
    if (const std::optional<int> status = HandToRunningWindow(path)) return status;
  }
  const platform::ScreenInfo screen = platform::CurrentScreen();
  state.TwipsPerPixelX = RoundToInt32(screen.twips_per_pixel_x);
  state.TwipsPerPixelY = RoundToInt32(screen.twips_per_pixel_y);
  state.AppDir = platform::ProgramDirectory();
  if (state.AppDir.empty() || state.AppDir.back() != '/') state.AppDir += '/';

  UseSettingsFile(FindSettingsFile(state.AppDir));
  SetAboutSettingsFile(SettingsFilePath());
  RemoveStaleSettingsTempFiles(std::chrono::minutes(1));
  if (!ExistFile(SettingsFilePath())) {
    // The defaults go in before the window loads, so that Page Numbers and Wrap Lines show
    // what the new file says; the window keys take the place and size the window was made with.
    MainWindow& form = session.Window();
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
    state.TextFilePath = name.substr(0, slash + 1);
    state.TextFileName = name.substr(slash + 1);
  } else {
    state.TextFileName = layout::ReadKey(session.settings, layout::Setting::File).text;
    state.TextFilePath = layout::ReadKey(session.settings, layout::Setting::Path).text;
    if (state.TextFileName.empty()) {
      // Started from the desktop's menu, without a file: the user picks one, as Ctrl+O does.
      const std::optional<std::string> chosen = ChooseFirstTextFile();
      if (!chosen)
        return EndWith(
            platform::Fill(platform::Tr("start-up",
                                        "As input a text file is requested.\r\rYou can use the "
                                        "Settings\rof the configuration File (%1)"),
                           {kSettingsFileName}));
      const size_t slash = chosen->rfind('/');
      state.TextFilePath = chosen->substr(0, slash + 1);
      state.TextFileName = chosen->substr(slash + 1);
    }
    const auto refused = [&state](const char* fault) {
      return platform::Fill(platform::Tr("start-up", "FileName=%1\rFilePath=%2\r\r%3"),
                            {state.TextFileName, state.TextFilePath, fault});
    };
    if (Holds(state.TextFileName, ':') || Holds(state.TextFileName, '/'))
      return EndWith(refused(
          platform::Tr("start-up", "No valid file name in the configuration file.").c_str()));
    if (!state.TextFilePath.empty()) {
      if (state.TextFilePath.front() != '/')
        return EndWith(refused(
            platform::Tr("start-up", "No valid file path in the configuration file.").c_str()));
      if (state.TextFilePath.back() != '/') state.TextFilePath += '/';
    } else {
      state.TextFilePath = state.AppDir;
    }
  }

  ReadLayoutSettings(state, session.settings);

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

  MainWindow& form = session.Window();
  if (!form.Loaded()) form.Load();
  form.SetFontLine(MainWindow::FontDescription(state));

  session.printers.SetPdfOutputBase(state.TextFileFullName());
  UseKeptPrinter(session);  // [Setup] Printer: the pages are laid out on the printer in use
  if (!ApplyPrinterSettings(session.printers.Device(), state, form)) return kEndedWithMessage;

  int32_t work_left = 0, work_top = 0, work_right = 0, work_bottom = 0;
  GetWorkArea(work_left, work_top, work_right, work_bottom);
  const WindowPlacement stored{
      WindowKey(session.settings, layout::Setting::Left, screen.twips_per_pixel_x),
      WindowKey(session.settings, layout::Setting::Top, screen.twips_per_pixel_y),
      WindowKey(session.settings, layout::Setting::Width, screen.twips_per_pixel_x),
      WindowKey(session.settings, layout::Setting::Height, screen.twips_per_pixel_y)};
  const WindowPlacement placed = PlaceInWorkArea(stored, state.TwipsPerPixelX, state.TwipsPerPixelY,
                                                 work_left, work_top, work_right, work_bottom);
  form.SetWindowLeft(placed.left);
  form.SetWindowTop(placed.top);
  form.SetWindowWidth(placed.width);
  form.SetWindowHeight(placed.height);
  if (layout::ReadKey(session.settings, layout::Setting::Maximized).number != 0)
    form.setWindowState(form.windowState() | Qt::WindowMaximized);

  form.show();
  form.ShowZoomCaption();
  // Later starts are served from the moment the window shows, through its first pagination.
  ServeLaterStarts(session);
  form.BuildPages();
  if (state.Closing) return 0;
  form.pageView()->setFocus();
  HookWindowMenu(&form, "");
  return std::nullopt;
}
