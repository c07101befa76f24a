#include "app/startup.h"

#include <gtest/gtest.h>

#include <QEventLoop>
#include <QTimer>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <climits>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/settings.h"
#include "app/wiring.h"
#include "layout/settings_keys.h"
#include "platform/single_instance.h"
#include "support/case_name.h"
#include "support/file_dialog_recorder.h"
#include "support/test_cups.h"
#include "support/view_fixture.h"

namespace {

// A start as the program makes it, until its first pagination has ended in the event loop.
std::optional<int> Start(Session& session, const std::vector<std::string>& files) {
  const std::optional<int> status = Main(session, files);
  if (MainWindow* window = session.ExistingWindow(); window && window->Paginating()) {
    QEventLoop loop;
    QObject::connect(window, &MainWindow::PaginationEnded, &loop, &QEventLoop::quit);
    QTimer::singleShot(60000, &loop, &QEventLoop::quit);  // a hung run fails, not the suite
    loop.exec();
  }
  // The files shown later are read once their pagination has ended.
  if (MainWindow* window = session.ExistingWindow()) window->WaitForEachPagination(true);
  return status;
}

class StartupTest : public ViewFixture {
 protected:
  void SetUp() override {
    ViewFixture::SetUp();
    session.EndWindow();  // Main makes its own window
    app = AppState{};
    app.AppDir = dir.Path();  // for the settings a test writes before Main
    platform::SetAnotherInstanceOverride(false);
    // Names on the command line are taken from the current directory: the test's own.
    char* cwd = getcwd(nullptr, 0);
    saved_cwd = cwd ? cwd : "/";
    free(cwd);
    ASSERT_EQ(chdir(dir.Path().c_str()), 0);
  }
  void TearDown() override {
    EXPECT_EQ(chdir(saved_cwd.c_str()), 0);
    platform::SetAnotherInstanceOverride(std::nullopt);
    ViewFixture::TearDown();
  }
  void Settings(std::initializer_list<std::array<const char*, 3>> keys) {
    for (const auto& k : keys) WriteSetting(k[0], k[1], k[2]);
  }
  std::string saved_cwd;
  // A start without a file asks for one: answered here, a cancel unless a test says otherwise.
  FileDialogRecorder file_dialog;
  // The first body line shown (a first start shows page numbers too).
  std::string FirstLine() {
    const std::vector<std::vector<std::string>> pages = PageLines();
    return pages.empty() || pages[0].empty() ? "(no line)" : pages[0][0];
  }
  std::string OnlyMessage() {
    EXPECT_EQ(messages.shown.size(), 1u);
    return messages.shown.empty() ? "" : messages.shown[0].text;
  }
};

struct BadNameCase {
  const char* what;
  const char* file;
  const char* path;
  std::string message;
};
void PrintTo(const BadNameCase& c, std::ostream* os) {
  *os << c.what;
}

class BadNameTest : public StartupTest, public ::testing::WithParamInterface<BadNameCase> {};

}  // namespace

TEST_P(BadNameTest, EndsWithItsMessage) {
  const BadNameCase& c = GetParam();
  Settings({{"CommandLine", "File", c.file}, {"CommandLine", "Path", c.path}});
  EXPECT_EQ(Start(session, {}), 1);
  EXPECT_EQ(file_dialog.requests.size(), c.file[0] == '\0' ? 1u : 0u);  // a cancel, for no file
  EXPECT_EQ(OnlyMessage(), c.message);
  EXPECT_EQ(messages.shown[0].icon, platform::MessageIcon::Error);
  EXPECT_EQ(messages.shown[0].title, "Text Folvane");
  EXPECT_FALSE(session.ExistingWindow() && session.ExistingWindow()->isVisible());
}

// Started without a file and with none in the settings (from the desktop's menu), the program
// asks for one in the open dialog, from the home directory with text files first; the file
// chosen shows as a start with its name would, a cancel ends with the message.
TEST_F(StartupTest, AStartWithoutAFileAsksForOne) {
  const std::string text = dir.Write("chosen.txt", "Chosen\r\n");
  const char* home = getenv("HOME");
  const std::string saved_home = home ? home : "";
  setenv("HOME", dir.Path().c_str(), 1);
  file_dialog.answer = text;
  const std::optional<int> status = Start(session, {});
  setenv("HOME", saved_home.c_str(), 1);
  EXPECT_EQ(status, std::nullopt);
  ASSERT_EQ(file_dialog.requests.size(), 1u);
  EXPECT_EQ(file_dialog.requests[0].directory, dir.Path());
  EXPECT_EQ(file_dialog.requests[0].filters.front(), platform::kTextFileFilter);
  EXPECT_EQ(file_dialog.requests[0].filters.back(), "All files (*)");
  EXPECT_TRUE(messages.shown.empty());
  EXPECT_EQ(app.TextFileFullName(), text);
  EXPECT_EQ(FirstLine(), "Chosen");
  // The settings name no file still: the next start asks again.
  EXPECT_EQ(ReadSetting("CommandLine", "File", ""), "");
}

INSTANTIATE_TEST_SUITE_P(
    Messages, BadNameTest,
    ::testing::Values(
        BadNameCase{"no file at all", "", "",
                    "As input a text file is requested.\r\rYou can use the Settings\r"
                    "of the configuration File (FOLVANE.INI)"},
        BadNameCase{"a colon in the name", "C:a.txt", "",
                    "FileName=C:a.txt\rFilePath=\r\rNo valid file name in the configuration file."},
        BadNameCase{"a separator in the name", "sub/a.txt", "/texts",
                    "FileName=sub/a.txt\rFilePath=/texts\r\r"
                    "No valid file name in the configuration file."},
        BadNameCase{
            "a relative path", "a.txt", "texts",
            "FileName=a.txt\rFilePath=texts\r\rNo valid file path in the configuration file."}),
    CaseName());

// A name on the command line is taken from the current directory; the settings file's name
// keeps its own rule (its Path, else the program's directory).
TEST_F(StartupTest, NameFromTheCommandLineOrTheSettings) {
  const std::string text = dir.Write("a.txt", "Hello\r\n");
  const std::string work = dir.Path() + "work/";
  ASSERT_EQ(mkdir(work.c_str(), 0755), 0);
  ASSERT_EQ(chdir(work.c_str()), 0);
  struct Case {
    std::vector<std::string> names;
    std::vector<std::array<const char*, 3>> keys;
    std::string name, path;
  };
  const std::string sub = dir.Path() + "sub";
  const Case cases[] = {
      {{"a.txt"}, {}, "a.txt", work},
      {{"../a.txt"}, {}, "a.txt", work + "../"},
      {{text}, {}, "a.txt", dir.Path()},
      {{" a.txt "}, {}, " a.txt ", work},  // a name is never trimmed
      {{},
       {{"CommandLine", "File", "a.txt"}, {"CommandLine", "Path", sub.c_str()}},
       "a.txt",
       sub + "/"},
      {{}, {{"CommandLine", "File", "a.txt"}, {"CommandLine", "Path", ""}}, "a.txt", dir.Path()},
  };
  for (const Case& c : cases) {
    const std::string what = c.names.empty() ? "(none)" : c.names.front();
    app = AppState{};
    app.AppDir = dir.Path();
    session.EndWindow();
    for (const auto& k : c.keys) WriteSetting(k[0], k[1], k[2]);
    Start(session, c.names);
    EXPECT_EQ(app.TextFileName, c.name) << what;
    EXPECT_EQ(app.TextFilePath, c.path) << what;
  }
}

namespace {

// A working directory deeper than the longest name the system opens, made below the current one
// and taken down again step by step (a name this deep is too long for the temporary directory's
// removal).
class DeepDirectory {
 public:
  DeepDirectory() {
    char* cwd = getcwd(nullptr, 0);
    base_ = cwd ? cwd : "/";
    free(cwd);
    for (size_t length = base_.size(); length <= PATH_MAX; length += component_.size() + 1) {
      if (mkdir(component_.c_str(), 0700) != 0 || chdir(component_.c_str()) != 0) return;
      ++depth_;
    }
  }
  ~DeepDirectory() {
    if (chdir(base_.c_str()) != 0) return;
    for (int i = 0; i < depth_; ++i)
      if (chdir(component_.c_str()) != 0) return;
    unlink("deep.txt");
    for (int i = 0; i < depth_; ++i)
      if (chdir("..") != 0 || rmdir(component_.c_str()) != 0) return;
  }
  DeepDirectory(const DeepDirectory&) = delete;
  DeepDirectory& operator=(const DeepDirectory&) = delete;
  // True once the working directory's full name is longer than the system opens.
  bool Deep() const { return base_.size() + depth_ * (component_.size() + 1) > PATH_MAX; }

 private:
  const std::string component_ = std::string(200, 'd');
  std::string base_;
  int depth_ = 0;
};

}  // namespace

// In a working directory deeper than the longest name the system opens, a file given relative to
// it still opens and shows.
TEST_F(StartupTest, ARelativeNameOpensInAWorkingDirectoryDeeperThanAnyPath) {
  DeepDirectory deep;
  ASSERT_TRUE(deep.Deep());
  const int fd = open("deep.txt", O_WRONLY | O_CREAT | O_EXCL, 0600);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(write(fd, "Deep\n", 5), 5);
  close(fd);
  EXPECT_EQ(Start(session, {"deep.txt"}), std::nullopt);
  EXPECT_TRUE(messages.shown.empty()) << messages.shown.front().text.substr(0, 200);
  ASSERT_NE(session.ExistingWindow(), nullptr);
  MainWindow& form = *session.ExistingWindow();
  ASSERT_FALSE(form.pageView()->Runs().empty());
  EXPECT_EQ(FirstLine(), "Deep");
  session.EndWindow();  // lets go of the file before it goes
}

// Given more names than one, the window says so and shows the first.
TEST_F(StartupTest, TheWindowShowsTheFirstOfSeveralNames) {
  dir.Write("a.txt", "First\n");
  dir.Write("b.txt", "Second\n");
  ASSERT_EQ(Start(session, {"a.txt", "b.txt"}), std::nullopt);
  EXPECT_EQ(app.TextFileName, "a.txt");
  EXPECT_EQ(OnlyMessage(),
            "The window shows one text file at a time: a.txt is shown; the other 1 is not.\r\r"
            "To print several files, use folvane -p.");
  EXPECT_EQ(messages.shown[0].icon, platform::MessageIcon::Information);
  EXPECT_EQ(FirstLine(), "First");
}

TEST_F(StartupTest, FirstStartWritesTheDefaultsAndShowsTheFirstPage) {
  dir.Write("a.txt", "First line\r\nSecond line\r\n");
  ASSERT_EQ(Start(session, {"a.txt"}), std::nullopt);
  MainWindow& form = *session.ExistingWindow();
  EXPECT_TRUE(form.isVisible());
  EXPECT_TRUE(messages.shown.empty()) << messages.shown[0].text;
  // The window shows what the new file says.
  EXPECT_EQ(ReadSetting("Setup", "NumberPage", ""), "yes");
  EXPECT_EQ(ReadSetting("Setup", "Wrap", ""), "yes");
  EXPECT_TRUE(app.ShowPageNumbers);
  EXPECT_TRUE(app.WrapLines);
  EXPECT_TRUE(form.pageNumbersBox->isChecked());
  EXPECT_TRUE(form.wrapBox->isChecked());
  EXPECT_EQ(ReadSetting("Window", "Width", ""), "9885");
  EXPECT_EQ(ReadSetting("Setup", "Zoom", ""), "40");
  EXPECT_EQ(form.fontLabel->text(), "''Courier New'' (Size: 11; Bold: False; Italic: False)");
  EXPECT_EQ(app.CurrentPage, 1);
  EXPECT_EQ(app.TwipsPerPixelX, 15);
  EXPECT_EQ(FirstLine(), "First line");
}

// A settings file without the two keys reads them as "no": the window's switches stay off.
TEST_F(StartupTest, AFileWithoutTheSwitchesShowsThemOff) {
  dir.Write("a.txt", "First line\n");
  dir.Write("FOLVANE.INI", "[Setup]\nZoom=60\n");
  ASSERT_EQ(Start(session, {"a.txt"}), std::nullopt);
  MainWindow& form = *session.ExistingWindow();
  EXPECT_FALSE(app.ShowPageNumbers);
  EXPECT_FALSE(app.WrapLines);
  EXPECT_FALSE(form.pageNumbersBox->isChecked());
  EXPECT_FALSE(form.wrapBox->isChecked());
  EXPECT_EQ(ReadSetting("Setup", "NumberPage", ""), "");
}

// A first start writes LineNumbers=no and Columns=1 and shows them; a start on a file that has
// them shows the page as they say, the window's controls with it.
TEST_F(StartupTest, LineNumbersAndColumnsAtStart) {
  dir.Write("a.txt", NumberedLines(3, "\n"));
  ASSERT_EQ(Start(session, {"a.txt"}), std::nullopt);
  EXPECT_EQ(ReadSetting("Setup", "LineNumbers", ""), "no");
  EXPECT_EQ(ReadSetting("Setup", "Columns", ""), "1");
  EXPECT_FALSE(app.LineNumbers);
  EXPECT_EQ(app.Columns, 1);
  EXPECT_FALSE(session.ExistingWindow()->lineNumbersBox->isChecked());
  EXPECT_EQ(PictureTexts(0).back(), "L3");
  session.EndWindow();

  app = AppState{};
  app.AppDir = dir.Path();
  Settings(
      {{"Setup", "LineNumbers", "yes"}, {"Setup", "Columns", "3"}, {"Setup", "Header", "{file}"}});
  ASSERT_EQ(Start(session, {"a.txt"}), std::nullopt);
  MainWindow& form = *session.ExistingWindow();
  EXPECT_TRUE(app.LineNumbers);
  EXPECT_EQ(app.Columns, 3);
  EXPECT_TRUE(form.lineNumbersBox->isChecked());
  EXPECT_EQ(form.columnsBox->currentIndex(), 2);
  const std::vector<std::string> shown = PictureTexts(0);
  ASSERT_GE(shown.size(), 3u);
  EXPECT_EQ(shown[0], "a.txt");
  EXPECT_EQ(std::vector<std::string>(shown.end() - 2, shown.end()),
            (std::vector<std::string>{"3", "L3"}));
}

TEST_F(StartupTest, SettingsAreReadWithTheirBounds) {
  struct Case {
    const char* what;
    std::vector<std::array<const char*, 3>> keys;
    std::function<void()> check;
  };
  const Case cases[] = {
      {"zoom above 100", {{"Setup", "Zoom", "150"}}, [this] { EXPECT_EQ(app.ZoomPercent, 100); }},
      {"zoom below 40", {{"Setup", "Zoom", "10"}}, [this] { EXPECT_EQ(app.ZoomPercent, 40); }},
      {"zoom with a comma",
       {{"Setup", "Zoom", "60,5"}},
       [this] { EXPECT_EQ(app.ZoomPercent, 60.5f); }},
      {"zoom missing", {}, [this] { EXPECT_EQ(app.ZoomPercent, 45); }},
      {"negative margins",
       {{"Margins", "LeftRight", "-1"}, {"Margins", "TopBottom", "-3"}},
       [this] {
         EXPECT_EQ(app.MarginLeftRight, 2);
         EXPECT_EQ(app.MarginTopBottom, 1);
         EXPECT_EQ(ReadSetting("Margins", "LeftRight", ""), "2");
         EXPECT_EQ(ReadSetting("Margins", "TopBottom", ""), "1");
       }},
      {"missing margins are 0", {}, [this] { EXPECT_EQ(app.MarginLeftRight, 0); }},
      {"font defaults",
       {{"Font", "Size", "3"}},
       [this] {
         EXPECT_EQ(app.FontName, "Courier New");
         EXPECT_EQ(app.FontSize, 11);
         EXPECT_FALSE(app.FontBold);
       }},
      {"bold in capitals",
       {{"Font", "Bold", "YES"}, {"Font", "Italic", "maybe"}},
       [this] {
         EXPECT_TRUE(app.FontBold);
         EXPECT_FALSE(app.FontItalic);
       }},
      {"orientation below 1",
       {{"Setup", "Orientation", "-4"}},
       [this] { EXPECT_EQ(app.Orientation, 1); }},
      {"orientation far too large",
       {{"Setup", "Orientation", "1e12"}},
       [this] { EXPECT_EQ(app.Orientation, 32767); }},
      {"orientation rounds ties to even",
       {{"Setup", "Orientation", "2.5"}},
       [this] { EXPECT_EQ(app.Orientation, 2); }},
      {"header as it is",
       {{"Setup", "Header", "  Head  "}},
       [this] { EXPECT_EQ(app.HeaderText, "Head"); }},  // blanks dropped by the reader
  };
  for (const Case& c : cases) {
    app = AppState{};
    app.AppDir = dir.Path();
    std::remove(SettingsFile().c_str());
    for (const auto& k : c.keys) WriteSetting(k[0], k[1], k[2]);
    ReadLayoutSettings(app, session.settings);
    SCOPED_TRACE(c.what);
    c.check();
  }
}

TEST_F(StartupTest, WindowIsPlacedInsideTheWorkArea) {
  struct Case {
    WindowPlacement stored, expected;
  };
  // Work area: pixels 0..1280 x 0..800 at 15 twips per pixel: 19200 x 12000 twips.
  const Case cases[] = {
      {{-300, 100, 5000, 4000}, {0, 100, 5000, 4000}},
      {{100, -50, 5000, 4000}, {100, 0, 5000, 4000}},
      {{0, 0, 25000, 4000}, {0, 0, 19200, 4000}},        // too wide: cut
      {{18000, 0, 5000, 4000}, {14200, 0, 5000, 4000}},  // past the right edge
      {{0, 10000, 5000, 4000}, {0, 8000, 5000, 4000}},   // past the bottom edge
      {{2147483647, 2147483647, 2147483647, 2147483647}, {0, 0, 19200, 12000}},
  };
  for (const Case& c : cases) {
    const WindowPlacement p = PlaceInWorkArea(c.stored, 15, 15, 0, 0, 1280, 800);
    EXPECT_EQ(p.left, c.expected.left);
    EXPECT_EQ(p.top, c.expected.top);
    EXPECT_EQ(p.width, c.expected.width);
    EXPECT_EQ(p.height, c.expected.height);
  }
  // A work area that does not start at 0: the left edge stands in for a negative Left; the
  // width is compared with the area's width, not with its right edge.
  const WindowPlacement p = PlaceInWorkArea({-300, 0, 5000, 4000}, 15, 15, 100, 0, 1380, 800);
  EXPECT_EQ(p.left, 1500);
  const WindowPlacement q = PlaceInWorkArea({16000, 0, 5000, 4000}, 15, 15, 100, 0, 1380, 800);
  EXPECT_EQ(q.left, 1380 * 15 - 5000);

  dir.Write("a.txt", "x\r\n");
  Settings({{"Window", "Left", "-300"},
            {"Window", "Width", "30000"},
            {"Window", "Top", "15"},
            {"Window", "Height", "3000"}});
  ASSERT_EQ(Start(session, {"a.txt"}), std::nullopt);
  EXPECT_EQ(session.ExistingWindow()->WindowLeft(), 0);
  EXPECT_EQ(session.ExistingWindow()->WindowWidth(), 19200);
  EXPECT_EQ(session.ExistingWindow()->WindowTop(), 15);
}

// A second start that reaches no running window (the real hand-over is tested with the program
// itself under the test X server) beeps and ends with status 1.
TEST_F(StartupTest, SecondInstanceThatReachesNoWindowBeepsAndEnds) {
  platform::SetAnotherInstanceOverride(true);
  EXPECT_EQ(Start(session, {"a.txt"}), 1);
  EXPECT_EQ(messages.beeps, 1);
  EXPECT_TRUE(messages.shown.empty());
  EXPECT_EQ(session.ExistingWindow(), nullptr);
}

TEST_F(StartupTest, PrinterFaultEndsBeforeTheWindowIsShown) {
  dir.Write("a.txt", "x\r\n");
  printer.SetUnreachable(true);
  EXPECT_EQ(Start(session, {"a.txt"}), 1);
  ASSERT_EQ(messages.shown.size(), 1u);
  EXPECT_EQ(messages.shown[0].title, "Error Printer Setting");
  ASSERT_NE(session.ExistingWindow(), nullptr);
  EXPECT_FALSE(session.ExistingWindow()->isVisible());
}

TEST_F(StartupTest, MissingTextFileKeepsTheWindowOpen) {
  EXPECT_EQ(Start(session, {"nothing-here.txt"}), std::nullopt);
  EXPECT_NE(OnlyMessage().find("No such file"), std::string::npos);
  EXPECT_TRUE(session.ExistingWindow()->isVisible());
}

// What killed settings writes left beside the file is removed at start once it is a minute old;
// a younger one may be a write under way, and other names are not ours.
TEST_F(StartupTest, StartRemovesLeftoversOfKilledSettingsWrites) {
  dir.Write("a.txt", "text\n");
  const std::string old_temp = dir.Write("FOLVANE.INI.~fvk3Xq9Z", "[Setup]\n");
  const std::string young_temp = dir.Write("FOLVANE.INI.~fvAb12Cd", "[Setup]\n");
  const std::string other = dir.Write("FOLVANE.INI.bak", "[Setup]\n");
  const timespec two_minutes_ago[2] = {{time(nullptr) - 120, 0}, {time(nullptr) - 120, 0}};
  ASSERT_EQ(utimensat(AT_FDCWD, old_temp.c_str(), two_minutes_ago, 0), 0);
  ASSERT_EQ(utimensat(AT_FDCWD, other.c_str(), two_minutes_ago, 0), 0);
  ASSERT_EQ(Start(session, {"a.txt"}), std::nullopt);
  EXPECT_FALSE(std::filesystem::exists(old_temp));
  EXPECT_TRUE(std::filesystem::exists(young_temp));
  EXPECT_TRUE(std::filesystem::exists(other));
}

// Another file shown from the window (the open dialog, a drop, a later start) is paginated with
// the same settings, and nothing is written to the settings file.
TEST_F(StartupTest, AnotherFileIsShownWithTheSameSettingsAndWritesNothing) {
  dir.Write("a.txt", "First\n");
  const std::string second = dir.Write("b.txt", "Second\n");
  ASSERT_EQ(Start(session, {"a.txt"}), std::nullopt);
  const std::string settings = ReadFileBytes(app.AppDir + "FOLVANE.INI");
  const float zoom = app.ZoomPercent;
  ShowTextFile(session, second);
  EXPECT_EQ(app.TextFileName, "b.txt");
  EXPECT_EQ(app.TextFilePath, dir.Path());
  EXPECT_EQ(FirstLine(), "Second");
  EXPECT_EQ(app.ZoomPercent, zoom);
  EXPECT_EQ(ReadFileBytes(app.AppDir + "FOLVANE.INI"), settings);
  ShowTextFile(session, "relative.txt");  // only full paths are taken
  EXPECT_EQ(app.TextFileName, "b.txt");
  EXPECT_TRUE(messages.shown.empty());
}

// A file that cannot be shown never takes the place of the one shown (a later start, Ctrl+O, a
// drop, Open...): one message names it with its full path and its cause, and the document, its
// page, its zoom and every control stay as they were.
TEST_F(StartupTest, AFileThatCannotBeShownLeavesTheShownOneAsItWas) {
  std::string text;
  for (int i = 1; i <= 200; ++i) text += "line " + std::to_string(i) + "\n";
  dir.Write("a.txt", text);
  ASSERT_EQ(Start(session, {"a.txt"}), std::nullopt);
  MainWindow& form = *session.ExistingWindow();
  ASSERT_GT(form.PageCount(), 2);
  form.pageBar->setValue(1);
  const std::string shown = FirstLine();
  const std::string title = form.windowTitle().toStdString();
  const std::string binary = dir.Write("b.bin", std::string("\x7F"
                                                            "ELF\0\0\0",
                                                            7));
  ASSERT_EQ(mkdir((dir.Path() + "folder").c_str(), 0755), 0);
  struct Case {
    std::string name, cause;
  };
  const Case cases[] = {
      {dir.Path() + "missing.txt", "No such file or directory"},
      {dir.Path() + "folder", "a directory"},
      {binary, "binary"},
  };
  for (const Case& c : cases) {
    messages.shown.clear();
    EXPECT_FALSE(ShowTextFile(session, c.name));
    ASSERT_EQ(messages.shown.size(), 1u) << c.name;
    EXPECT_NE(messages.shown[0].text.find(c.name), std::string::npos) << messages.shown[0].text;
    EXPECT_NE(messages.shown[0].text.find(c.cause), std::string::npos) << messages.shown[0].text;
    EXPECT_EQ(app.TextFileName, "a.txt");
    EXPECT_EQ(app.CurrentPage, 2);
    EXPECT_EQ(FirstLine(), shown);
    EXPECT_EQ(form.windowTitle().toStdString(), title);
    EXPECT_TRUE(form.panel->isEnabled());
    EXPECT_TRUE(form.printButton->isEnabled());
  }
}

// The title names the file shown; with none shown (its start failed) it is the program's alone,
// and Close still closes.
TEST_F(StartupTest, TheTitleNamesTheFileShownAndCloseIsNeverDisabled) {
  dir.Write("report.txt", "Report\n");
  ASSERT_EQ(Start(session, {"report.txt"}), std::nullopt);
  EXPECT_EQ(session.ExistingWindow()->windowTitle(),
            QString::fromUtf8("report.txt \u2014 Text Folvane"));
  session.EndWindow();
  app = AppState{};
  app.AppDir = dir.Path();
  messages.shown.clear();
  ASSERT_EQ(Start(session, {"missing.txt"}), std::nullopt);
  MainWindow& form = *session.ExistingWindow();
  EXPECT_EQ(form.windowTitle(), "Text Folvane");
  EXPECT_FALSE(form.panel->isEnabled());
  EXPECT_TRUE(form.closeButton->isEnabled());
  form.closeButton->click();
  EXPECT_FALSE(form.isVisible());
}

// The printer Print... kept ([Setup] Printer) is the printer in use from the start, and the
// pages are laid out on it; one the print system does not have is said so, the system's default
// is used and the key stays.
TEST_F(StartupTest, ThePrinterKeptIsThePrinterInUse) {
  dir.Write("a.txt", "x\r\n");
  Settings({{"Setup", "Printer", "folvane-no-such-queue"}});
  ASSERT_EQ(Start(session, {"a.txt"}), std::nullopt);
  EXPECT_EQ(session.printers.Queue(), "folvane-no-such-queue");
  EXPECT_EQ(ReadSetting("Setup", "Printer", ""), "folvane-no-such-queue");
  if (!HaveTestCups()) {
    EXPECT_TRUE(messages.shown.empty());  // no print system: the PDF writer, as without a key
    return;
  }
  EXPECT_EQ(OnlyMessage(),
            "The printer folvane-no-such-queue of the settings file is not there; "
            "the printer " +
                TestCupsQueue() + " is used instead.");

  session.EndWindow();
  messages.shown.clear();
  const char* other = getenv("FOLVANE_TEST_CUPS_OTHER");
  ASSERT_NE(other, nullptr);
  session.printers.UseDevice(nullptr);  // the system's printer: the test scheduler's queues
  Settings({{"Setup", "Printer", other}});
  ASSERT_EQ(Start(session, {"a.txt"}), std::nullopt);
  EXPECT_TRUE(messages.shown.empty()) << messages.shown[0].text;
  EXPECT_EQ(session.printers.Queue(), other);
  EXPECT_EQ(session.printers.Device().DeviceName(), other);
  EXPECT_EQ(session.ExistingWindow()->Printer(), &session.printers.Device());
}

namespace {

std::string Trimmed(const std::string& text) {
  const size_t first = text.find_first_not_of(' ');
  if (first == std::string::npos) return {};
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

}  // namespace

// The README's table of the settings file's keys is the program's: every key in its order, with
// what a new file holds and what a missing key reads as.
TEST(SettingsKeysTable, TheReadmeShowsTheTable) {
  const std::filesystem::path readme =
      std::filesystem::path(__FILE__).parent_path().parent_path().parent_path() / "README.md";
  std::ifstream in(readme);
  ASSERT_TRUE(in) << readme;
  std::vector<std::vector<std::string>> rows;
  bool in_table = false;
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("| Section | Key |", 0) == 0) {
      in_table = true;
      continue;
    }
    if (!in_table) continue;
    if (line.empty() || line[0] != '|') break;
    if (line.rfind("|---", 0) == 0) continue;
    std::vector<std::string> cells;
    std::stringstream cells_in(line.substr(1));
    for (std::string cell; std::getline(cells_in, cell, '|');) cells.push_back(Trimmed(cell));
    rows.push_back(cells);
  }
  const auto keys = layout::SettingKeys();
  ASSERT_EQ(rows.size(), keys.size());
  for (size_t i = 0; i < keys.size(); ++i) {
    const layout::SettingKey& key = keys[i];
    SCOPED_TRACE(key.key);
    ASSERT_EQ(rows[i].size(), 5u);
    EXPECT_EQ(rows[i][0], std::string("`") + key.section + "`");
    EXPECT_EQ(rows[i][1], std::string("`") + key.key + "`");
    EXPECT_EQ(rows[i][3], layout::NewFileText(key));
    EXPECT_EQ(rows[i][4], key.missing_text);
  }
}

// A new file holds the table's values, in its order, written in one step; what start-up reads
// from it is what the table reads.
TEST_F(StartupTest, ANewFileHoldsTheTablesDefaults) {
  std::remove(SettingsFile().c_str());
  WriteDefaultSettings(Window());
  std::ifstream in(SettingsFile());
  std::vector<std::string> written;
  for (std::string line; std::getline(in, line);)
    if (!line.empty() && line[0] != '[') written.push_back(line.substr(0, line.find('=')));
  std::vector<std::string> expected;
  for (const layout::SettingKey& key : layout::SettingKeys())
    if (key.written || key.from_window) expected.push_back(key.key);
  EXPECT_EQ(written, expected);
  for (const layout::SettingKey& key : layout::SettingKeys()) {
    if (!key.written) continue;
    SCOPED_TRACE(key.key);
    EXPECT_EQ(ReadSetting(key.section, key.key, "(missing)"),
              std::string(key.written).empty() ? "(missing)" : key.written);
  }
}

// The file is read once into memory: a key changed behind the program's back reads as it was
// until start-up reads the layout settings again; the program's own writes are read back at once.
TEST_F(StartupTest, TheSettingsFileIsReadOnceIntoMemory) {
  Settings({{"Setup", "TabSize", "4"}});
  ReadLayoutSettings(app, session.settings);
  EXPECT_EQ(app.TabSize, 4);
  dir.Write("FOLVANE.INI", "[Setup]\nTabSize=6\n");
  EXPECT_EQ(ReadSetting("Setup", "TabSize", ""), "4");
  WriteSetting("Setup", "Columns", "2");  // written into the file as it is now
  EXPECT_EQ(ReadSetting("Setup", "Columns", ""), "2");
  EXPECT_EQ(ReadSetting("Setup", "TabSize", ""), "6");
  dir.Write("FOLVANE.INI", "[Setup]\nTabSize=3\n");
  ReadLayoutSettings(app, session.settings);
  EXPECT_EQ(app.TabSize, 3);
}
