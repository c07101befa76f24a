#include "app/settings.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "platform/number_format.h"
#include "platform/setting_values.h"
#include "support/app_fixture.h"
#include "view/window_placement.h"

namespace {

class FakeWindow : public WindowPlacementSource {
 public:
  float WindowLeft() const override { return left; }
  float WindowTop() const override { return top; }
  float WindowWidth() const override { return width; }
  float WindowHeight() const override { return height; }
  WindowState WindowShowState() const override { return state; }

  float left = 405, top = 705, width = 9885, height = 5220;
  WindowState state = WindowState::Normal;
};

using SettingsTest = AppFixture;

}  // namespace

TEST_F(SettingsTest, MissingFileReadsAsDefaults) {
  EXPECT_EQ(ReadSetting("Setup", "Zoom", "45"), "45");
  EXPECT_EQ(ReadSetting("Setup", "Header", ""), "");
}

TEST_F(SettingsTest, DefaultsAreWrittenInOrder) {
  FakeWindow window;
  window.left = 405.5f;
  WriteDefaultSettings(window);
  EXPECT_EQ(ReadFileBytes(SettingsFile()),
            "[CommandLine]\nFile=\nPath=\n\n"
            "[Margins]\nLeftRight=2\nTopBottom=1\n\n"
            "[Font]\nName=Courier New\nSize=11\nBold=no\nItalic=no\n\n"
            "[Window]\nLeft=405.5\nTop=705\nHeight=5220\nWidth=9885\nMaximized=no\n\n"
            "[Setup]\nOrientation=1\nZoom=40\nHeader=\nHeaderSize=11\nNumberPage=yes\nTabSize=8\n"
            "Wrap=yes\nLineNumbers=no\nColumns=1\nPrinter=\n");
}

TEST_F(SettingsTest, WindowPlacementFollowsTheWindowState) {
  FakeWindow window;
  WriteDefaultSettings(window);
  window.left = 1000;
  window.state = WindowState::Maximized;
  SaveWindowPlacement(session.settings, window);
  EXPECT_EQ(ReadSetting("Window", "Maximized", ""), "yes");
  EXPECT_EQ(ReadSetting("Window", "Left", ""), "405");  // only Maximized is written

  window.state = WindowState::Minimized;
  window.left = 2000;
  const std::string before = ReadFileBytes(SettingsFile());
  SaveWindowPlacement(session.settings, window);
  EXPECT_EQ(ReadFileBytes(SettingsFile()), before);

  window.state = WindowState::Normal;
  window.width = 7000.25f;
  SaveWindowPlacement(session.settings, window);
  EXPECT_EQ(ReadSetting("Window", "Left", ""), "2000");
  EXPECT_EQ(ReadSetting("Window", "Width", ""), "7000.25");
  EXPECT_EQ(ReadSetting("Window", "Maximized", ""), "no");
}

TEST_F(SettingsTest, CommaLocaleRoundTrips) {
  platform::SetSeparatorsOverride(platform::NumberSeparators{",", "."});
  WriteSetting("Setup", "Zoom", platform::FormatZoom(45));
  WriteSetting("Font", "Size", platform::FormatReal(10.5f));
  EXPECT_EQ(ReadSetting("Setup", "Zoom", ""), "45,0");
  EXPECT_EQ(ReadSetting("Font", "Size", ""), "10,5");
  EXPECT_FLOAT_EQ(ParseNumber(ReadSetting("Setup", "Zoom", "")), 45.0f);
  EXPECT_FLOAT_EQ(ParseNumber(ReadSetting("Font", "Size", "")), 10.5f);
}

TEST_F(SettingsTest, LongHeaderReadsAsItsFirst249Characters) {
  WriteSetting("Setup", "Header", std::string(300, 'H'));
  EXPECT_EQ(ReadSetting("Setup", "Header", ""), std::string(249, 'H'));
}

TEST_F(SettingsTest, UnwritableSettingsFailSilently) {
  ASSERT_EQ(mkdir(SettingsFile().c_str(), 0755), 0);  // the settings file is a directory
  WriteSetting("Setup", "Zoom", "60");
  EXPECT_EQ(ReadSetting("Setup", "Zoom", "45"), "45");
}

TEST_F(SettingsTest, ExistFileIsTrueOnlyForFiles) {
  const std::string file = dir.Write("a.txt", "x");
  const std::string sub = dir.File("sub");
  ASSERT_EQ(mkdir(sub.c_str(), 0755), 0);
  EXPECT_TRUE(ExistFile(file));
  EXPECT_FALSE(ExistFile(sub));
  EXPECT_FALSE(ExistFile(sub + "/"));
  EXPECT_FALSE(ExistFile(dir.File("missing.txt")));
  EXPECT_FALSE(ExistFile("   "));
  EXPECT_FALSE(ExistFile(""));
  EXPECT_FALSE(ExistFile("/"));
}

// A settings file the user may not write keeps its content; the program says so once, at the
// first write it refuses, and goes on with its values in memory.
TEST_F(SettingsTest, AReadOnlyFileIsToldOnceAndLeftAlone) {
  const std::string ini = dir.Write("FOLVANE.INI", "[Setup]\nZoom=45\n");
  ASSERT_EQ(chmod(ini.c_str(), 0444), 0);
  WriteSetting("Setup", "Zoom", "60");
  WriteSetting("Setup", "Header", "x");
  EXPECT_EQ(ReadFileBytes(ini), "[Setup]\nZoom=45\n");
  ASSERT_EQ(messages.shown.size(), 1u);
  EXPECT_EQ(messages.shown[0].text,
            "The settings file " + ini + " is read-only; changes are kept until the program ends.");
  EXPECT_EQ(messages.shown[0].icon, platform::MessageIcon::Information);

  // A write that fails for another reason says nothing.
  ASSERT_EQ(chmod(ini.c_str(), 0644), 0);
  ResetReadOnlyNotice();
  ASSERT_EQ(unlink(ini.c_str()), 0);
  ASSERT_EQ(mkdir(ini.c_str(), 0755), 0);
  WriteSetting("Setup", "Zoom", "60");
  EXPECT_EQ(messages.shown.size(), 1u);
}

// A settings file that another user planted in a shared program directory as a link to a file
// of root's: root's writes never go through it; the program says once that the file is
// read-only and goes on with its settings in memory.
TEST_F(SettingsTest, AnotherUsersLinkIsToldAsReadOnlyAndNotWrittenThrough) {
  if (geteuid() != 0) GTEST_SKIP() << "a link of another user's needs root to make";
  ASSERT_EQ(chmod(dir.Path().c_str(), 01777), 0);
  const std::string roots = dir.Write("roots.ini", "[Setup]\nZoom=45\n");
  ASSERT_EQ(symlink("roots.ini", SettingsFile().c_str()), 0);
  ASSERT_EQ(lchown(SettingsFile().c_str(), 65534, 65534), 0);
  WriteSetting("Setup", "Zoom", "60");
  WriteSetting("Setup", "Header", "x");
  EXPECT_EQ(ReadFileBytes(roots), "[Setup]\nZoom=45\n");
  ASSERT_EQ(messages.shown.size(), 1u);
  EXPECT_EQ(messages.shown[0].text, "The settings file " + SettingsFile() +
                                        " is read-only; changes are kept until the program ends.");
}

namespace {

// FindSettingsFile as a user who may not write `dir`: the user nobody in a child process when
// this one is root (whom no mode stops), else this user with the directory made read-only.
std::string FindAsUserWhoCannotWrite(const std::string& dir) {
  if (geteuid() != 0) {
    chmod(dir.c_str(), 0555);
    const std::string found = FindSettingsFile(dir);
    chmod(dir.c_str(), 0755);
    return found;
  }
  chmod(dir.c_str(), 0755);
  int ends[2];
  if (pipe(ends) != 0) return "(no pipe)";
  const pid_t child = fork();
  if (child == 0) {
    close(ends[0]);
    if (setgid(65534) != 0 || setuid(65534) != 0) _exit(1);
    const std::string found = FindSettingsFile(dir);
    const bool written =
        write(ends[1], found.data(), found.size()) == static_cast<ssize_t>(found.size());
    _exit(written ? 0 : 1);
  }
  close(ends[1]);
  std::string found;
  char buffer[4096];
  for (ssize_t n; (n = read(ends[0], buffer, sizeof buffer)) > 0;)
    found.append(buffer, static_cast<size_t>(n));
  close(ends[0]);
  int status = 0;
  waitpid(child, &status, 0);
  return found;
}

}  // namespace

// The program's own directory while it can keep the file there; the user's configuration
// directory when it cannot.
TEST_F(SettingsTest, TheFileLivesBesideTheProgramOrInTheUsersConfiguration) {
  const std::string program = dir.Path() + "program/";
  ASSERT_EQ(chmod(dir.Path().c_str(), 0755), 0);  // another user may look inside
  ASSERT_EQ(mkdir(program.c_str(), 0755), 0);
  const char* home = getenv("HOME");
  const std::string saved_home = home ? home : "";
  setenv("XDG_CONFIG_HOME", "/somewhere/config", 1);
  setenv("HOME", "/home/someone", 1);
  EXPECT_EQ(FindSettingsFile(program), program + "FOLVANE.INI");
  EXPECT_EQ(FindAsUserWhoCannotWrite(program), "/somewhere/config/folvane/FOLVANE.INI");
  setenv("XDG_CONFIG_HOME", "relative/config", 1);  // not absolute: as if unset
  EXPECT_EQ(FindAsUserWhoCannotWrite(program), "/home/someone/.config/folvane/FOLVANE.INI");
  unsetenv("XDG_CONFIG_HOME");
  EXPECT_EQ(FindAsUserWhoCannotWrite(program), "/home/someone/.config/folvane/FOLVANE.INI");
  // A file that is there already stays in use, writable or not.
  dir.Write("program/FOLVANE.INI", "[Setup]\n");
  EXPECT_EQ(FindAsUserWhoCannotWrite(program), program + "FOLVANE.INI");
  setenv("HOME", saved_home.c_str(), 1);

  // A batch run reads a file of its own and writes none; one chosen after it is the run's file
  // again, written. Chosen, its directories are made for the user alone.
  UseSettingsReadOnly(dir.Path() + "batch.ini");
  EXPECT_EQ(SettingsFilePath(), dir.Path() + "batch.ini");
  const std::string config = dir.Path() + "config/folvane/FOLVANE.INI";
  UseSettingsFile(config);
  EXPECT_EQ(SettingsFilePath(), config);
  struct stat st {};
  ASSERT_EQ(stat((dir.Path() + "config/folvane").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  WriteSetting("Setup", "Zoom", "60");
  EXPECT_EQ(ReadFileBytes(config), "[Setup]\nZoom=60\n");
}

namespace {

struct SettingsPlaceCase {
  const char* what;
  std::vector<std::string> files;  // laid out below the case's own directory, made with parents
  std::string program;             // the program's directory, below the case's own directory
  bool writer;                     // run as a user who may write the program's directory
  bool beside;                     // the file beside the program, else the user's configuration's
};

constexpr const char* kDesktopEntry = "share/applications/io.github.folvane.TextFolvane.desktop";

void MakeWithParents(const std::string& root, const std::string& relative) {
  for (size_t at = relative.find('/'); at != std::string::npos; at = relative.find('/', at + 1))
    mkdir((root + relative.substr(0, at)).c_str(), 0755);
  if (relative.ends_with('/')) return;
  if (FILE* file = std::fopen((root + relative).c_str(), "w")) std::fclose(file);
}

}  // namespace

// An installed program (a bin/ whose parent holds the desktop entry) never keeps its settings
// beside itself, whoever runs it and whether or not it could write there, unless a file stands
// there already; a build tree or an unpacked copy keeps them beside itself while it may write
// there.
TEST_F(SettingsTest, TheSettingsPlaceOfEachKindOfProgram) {
  const std::string entry = kDesktopEntry;
  const SettingsPlaceCase cases[] = {
      {"installed below /usr, run by a user who may write there (root)",
       {"usr/bin/", "usr/" + entry},
       "usr/bin/",
       true,
       false},
      {"installed below /usr, run as another user",
       {"usr/bin/", "usr/" + entry},
       "usr/bin/",
       false,
       false},
      {"installed below ~/.local",
       {"home/.local/bin/", "home/.local/" + entry},
       "home/.local/bin/",
       true,
       false},
      {"a portable FOLVANE.INI beside an installed program",
       {"usr/bin/FOLVANE.INI", "usr/" + entry},
       "usr/bin/",
       true,
       true},
      {"a portable FOLVANE.INI beside an installed program, another user",
       {"usr/bin/FOLVANE.INI", "usr/" + entry},
       "usr/bin/",
       false,
       true},
      {"the build tree", {"build/src/"}, "build/src/", true, true},
      {"an unpacked copy", {"folvane-1.2/"}, "folvane-1.2/", true, true},
      {"an unpacked copy the user may not write", {"folvane-1.2/"}, "folvane-1.2/", false, false},
      {"an unpacked copy in a bin/ without the desktop entry",
       {"copy/bin/"},
       "copy/bin/",
       true,
       true},
      {"the desktop entry beside a directory that is no bin/",
       {"opt/folvane/", "opt/" + entry},
       "opt/folvane/",
       true,
       true},
  };
  ASSERT_EQ(chmod(dir.Path().c_str(), 0755), 0);  // another user may look inside
  const char* home = getenv("HOME");
  const std::string saved_home = home ? home : "";
  const char* xdg = getenv("XDG_CONFIG_HOME");
  const std::string saved_xdg = xdg ? xdg : "";
  setenv("HOME", (dir.Path() + "home").c_str(), 1);
  unsetenv("XDG_CONFIG_HOME");
  const std::string config = dir.Path() + "home/.config/folvane/FOLVANE.INI";
  int index = 0;
  for (const SettingsPlaceCase& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string root = dir.Path() + "case" + std::to_string(++index) + "/";
    ASSERT_EQ(mkdir(root.c_str(), 0755), 0);
    for (const std::string& file : c.files) MakeWithParents(root, file);
    const std::string program = root + c.program;
    const std::string found =
        c.writer ? FindSettingsFile(program) : FindAsUserWhoCannotWrite(program);
    EXPECT_EQ(found, c.beside ? program + "FOLVANE.INI" : config);
  }
  setenv("HOME", saved_home.c_str(), 1);
  if (xdg) setenv("XDG_CONFIG_HOME", saved_xdg.c_str(), 1);
}
