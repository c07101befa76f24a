#include "platform/profile.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <optional>

#include "support/case_name.h"
#include "support/temp_dir.h"

using platform::ProfileLookup;
using platform::ProfileWrite;
using platform::ProfileUpdate;
using platform::ReadProfileString;
using platform::WriteProfileString;

namespace {

struct LookupCase {
  const char* what;
  std::string content;
  const char* section;
  const char* key;
  std::string fallback;
  std::string expected;
};
void PrintTo(const LookupCase& c, std::ostream* os) { *os << c.what; }

const std::string kSample =
    "; a comment\n"
    "[Font]\n"
    "Name = Courier New \n"
    "Size=11\n"
    "\n"
    "[Setup]\n"
    "Zoom=45.0\n"
    "Header=\n"
    "Quoted=\"  two words  \"\n"
    "Bare\n";

}  // namespace

class ProfileLookupTest : public ::testing::TestWithParam<LookupCase> {};

TEST_P(ProfileLookupTest, FindsTheValue) {
  const LookupCase& c = GetParam();
  EXPECT_EQ(ProfileLookup(c.content, c.section, c.key, c.fallback), c.expected) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Rules, ProfileLookupTest,
    ::testing::Values(
        LookupCase{"plain key", kSample, "Font", "Size", "0", "11"},
        LookupCase{"names without regard to case", kSample, "fONT", "nAME", "", "Courier New"},
        LookupCase{"blanks around the value dropped", kSample, "Font", "Name", "", "Courier New"},
        LookupCase{"missing key gives the default", kSample, "Font", "Bold", "no", "no"},
        LookupCase{"missing section gives the default", kSample, "Window", "Left", "0", "0"},
        LookupCase{"empty value gives the default", kSample, "Setup", "Header", "dflt", "dflt"},
        LookupCase{"key only in another section", kSample, "Setup", "Size", "x", "x"},
        LookupCase{"quotes around a value dropped", kSample, "Setup", "Quoted", "",
                   "  two words  "},
        LookupCase{"a line without '=' reads as empty", kSample, "Setup", "Bare", "d", "d"},
        LookupCase{"comment is no key", "[S]\n;K=1\n", "S", ";K", "d", "d"},
        LookupCase{"CR LF reads like LF", "[S]\r\nK = v \r\nL=w\r\n", "S", "K", "", "v"},
        LookupCase{"last line without line end", "[S]\nK=v", "S", "K", "", "v"},
        LookupCase{"duplicate key: the first counts", "[S]\nK=1\nK=2\n", "S", "K", "", "1"},
        LookupCase{"duplicate section: the first counts", "[S]\nA=1\n[T]\n[S]\nA=2\nB=3\n", "S",
                   "B", "d", "d"},
        LookupCase{"unclosed section header means nothing", "[S]\nA=1\n[T\nB=2\n", "S", "B",
                   "", "2"},
        LookupCase{"key before any section is in none", "K=1\n[S]\n", "S", "K", "d", "d"},
        LookupCase{"value stops at a NUL byte", std::string("[S]\nK=ab\0cd\n", 12), "S", "K", "",
                   "ab"},
        LookupCase{"value cut to 249 bytes", "[S]\nK=" + std::string(300, 'h') + "\n", "S", "K",
                   "", std::string(249, 'h')},
        LookupCase{"cut never splits a character",
                   "[S]\nK=" + std::string(248, 'h') + "\xC3\xA9" + "\n", "S", "K", "",
                   std::string(248, 'h')},
        LookupCase{"long default cut too", "", "S", "K", std::string(260, 'd'),
                   std::string(249, 'd')}),
    CaseName());

namespace {

struct UpdateCase {
  const char* what;
  std::string before;
  const char* section;
  const char* key;
  const char* value;
  std::string after;
};
void PrintTo(const UpdateCase& c, std::ostream* os) { *os << c.what; }

}  // namespace

class ProfileUpdateTest : public ::testing::TestWithParam<UpdateCase> {};

TEST_P(ProfileUpdateTest, KeepsEverythingElse) {
  const UpdateCase& c = GetParam();
  EXPECT_EQ(ProfileUpdate(c.before, c.section, c.key, c.value), c.after) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Rules, ProfileUpdateTest,
    ::testing::Values(
        UpdateCase{"new file", "", "S", "K", "v", "[S]\nK=v\n"},
        UpdateCase{"key replaced in place, as the file spells it",
                   "; c\n[S]\n  kEy = old \nL=1\n", "s", "KEY", "new", "; c\n[S]\nkEy=new\nL=1\n"},
        UpdateCase{"new key at the end of its section, before the blank line",
                   "[S]\nA=1\n\n[T]\nB=2\n", "S", "C", "3", "[S]\nA=1\nC=3\n\n[T]\nB=2\n"},
        UpdateCase{"new section at the end of the file", "[S]\nA=1\n", "T", "B", "2",
                   "[S]\nA=1\n\n[T]\nB=2\n"},
        UpdateCase{"file without final line end", "[S]\nA=1", "S", "B", "2", "[S]\nA=1\nB=2\n"},
        UpdateCase{"CR LF file keeps CR LF", "[S]\r\nA=1\r\n", "S", "B", "2",
                   "[S]\r\nA=1\r\nB=2\r\n"},
        UpdateCase{"a lone CR at the very end is half a CR LF", "[S]\r\nA=1\r", "T", "B", "2",
                   "[S]\r\nA=1\r\n\r\n[T]\r\nB=2\r\n"},
        UpdateCase{"CR LF kept on a rewritten line", "[S]\r\nA=1\r\n", "S", "A", "9",
                   "[S]\r\nA=9\r\n"},
        UpdateCase{"empty value keeps the key", "[S]\nA=1\n", "S", "A", "", "[S]\nA=\n"},
        UpdateCase{"duplicate key: the first is written", "[S]\nA=1\nA=2\n", "S", "A", "3",
                   "[S]\nA=3\nA=2\n"},
        UpdateCase{"a value never spans lines", "", "S", "A", "x\r\n[T]\nB=1",
                   "[S]\nA=x  [T] B=1\n"},
        UpdateCase{"unrelated lines stay in order", "junk\n[S]\n# note\nA=1\nfree text\n", "S",
                   "B", "2", "junk\n[S]\n# note\nA=1\nfree text\nB=2\n"}),
    CaseName());

TEST(ProfileFile, RoundTripThroughTheFile) {
  TempDir dir;
  const std::string ini = dir.File("FOLVANE.INI");
  EXPECT_EQ(ReadProfileString(ini, "S", "K", "none"), "none");  // no file yet
  ASSERT_EQ(WriteProfileString(ini, "S", "K", "v1"), ProfileWrite::Written);
  ASSERT_EQ(WriteProfileString(ini, "S", "L", "v2"), ProfileWrite::Written);
  ASSERT_EQ(WriteProfileString(ini, "s", "k", "v3"), ProfileWrite::Written);
  EXPECT_EQ(ReadFileBytes(ini), "[S]\nK=v3\nL=v2\n");
  // No temporary file is left beside it.
  int entries = 0;
  for (auto& e : std::filesystem::directory_iterator(dir.Path())) (void)e, ++entries;
  EXPECT_EQ(entries, 1);
}

TEST(ProfileFile, NotARegularFileReadsAsMissingAndIsNeverWritten) {
  TempDir dir;
  const std::string as_dir = dir.File("dir.ini");
  ASSERT_EQ(mkdir(as_dir.c_str(), 0755), 0);
  EXPECT_EQ(ReadProfileString(as_dir, "S", "K", "d"), "d");
  EXPECT_EQ(WriteProfileString(as_dir, "S", "K", "v"), ProfileWrite::Failed);
  EXPECT_TRUE(std::filesystem::is_directory(as_dir));

  // A FIFO would block an ordinary open for ever.
  const std::string fifo = dir.File("fifo.ini");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
  EXPECT_EQ(ReadProfileString(fifo, "S", "K", "d"), "d");
  EXPECT_EQ(WriteProfileString(fifo, "S", "K", "v"), ProfileWrite::Failed);
}

TEST(ProfileFile, UnreadableFileIsLeftAlone) {
  if (geteuid() == 0) GTEST_SKIP() << "permissions do not bind root";
  TempDir dir;
  const std::string ini = dir.Write("FOLVANE.INI", "[S]\nK=secret\n");
  ASSERT_EQ(chmod(ini.c_str(), 0), 0);
  EXPECT_EQ(ReadProfileString(ini, "S", "K", "d"), "d");
  EXPECT_EQ(WriteProfileString(ini, "S", "K", "v"), ProfileWrite::Failed);
  chmod(ini.c_str(), 0644);
  EXPECT_EQ(ReadFileBytes(ini), "[S]\nK=secret\n");
}

TEST(ProfileFile, FailedWriteLeavesTheOldFileWhole) {
  TempDir dir;
  const std::string old = "[S]\nK=" + std::string(4000, 'o') + "\n";
  const std::string ini = dir.Write("FOLVANE.INI", old);
  // A file-size limit makes the new file's write fail part-way, like a full disk; it binds
  // root too.
  struct rlimit saved {};
  getrlimit(RLIMIT_FSIZE, &saved);
  struct rlimit small = saved;
  small.rlim_cur = 1024;
  auto old_handler = signal(SIGXFSZ, SIG_IGN);
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  const ProfileWrite written = WriteProfileString(ini, "S", "L", "new");
  setrlimit(RLIMIT_FSIZE, &saved);
  signal(SIGXFSZ, old_handler);
  EXPECT_EQ(written, ProfileWrite::Failed);
  EXPECT_EQ(ReadFileBytes(ini), old);
  int entries = 0;
  for (auto& e : std::filesystem::directory_iterator(dir.Path())) (void)e, ++entries;
  EXPECT_EQ(entries, 1) << "the half-written new file was not removed";
}

TEST(ProfileFile, LargeAndOddFilesWork) {
  TempDir dir;
  // 50 MB of keys, the wanted one at the end.
  std::string big = "[Bulk]\n";
  const std::string line = "Key=" + std::string(90, 'x') + "\n";
  while (big.size() < 50u * 1024 * 1024) big += line;
  big += "[S]\nK=found\n";
  const std::string ini = dir.Write("big.ini", big);
  EXPECT_EQ(ReadProfileString(ini, "S", "K", ""), "found");
  ASSERT_EQ(WriteProfileString(ini, "S", "L", "added"), ProfileWrite::Written);
  EXPECT_EQ(ReadProfileString(ini, "S", "L", ""), "added");
  EXPECT_EQ(std::filesystem::file_size(ini), big.size() + 8);

  // A line of a million characters, and binary noise around a section.
  std::string odd = "[S]\nLong=" + std::string(1000000, 'y') + "\n";
  for (int i = 0; i < 4096; ++i) odd += static_cast<char>((i * 37) & 0xFF);
  odd += "\n[T]\nK=ok\n";
  const std::string odd_ini = dir.Write("odd.ini", odd);
  EXPECT_EQ(ReadProfileString(odd_ini, "S", "Long", ""), std::string(249, 'y'));
  EXPECT_EQ(ReadProfileString(odd_ini, "T", "K", ""), "ok");
  ASSERT_EQ(WriteProfileString(odd_ini, "T", "K", "changed"), ProfileWrite::Written);
  EXPECT_EQ(ReadProfileString(odd_ini, "T", "K", ""), "changed");
  EXPECT_EQ(ReadFileBytes(odd_ini).substr(0, odd.size() - 3), odd.substr(0, odd.size() - 3));
}

namespace {

constexpr uid_t kNobody = 65534;

// Runs `write` in a child process under the user nobody and returns what it wrote; nullopt
// when this process may not change its user (it is not root).
std::optional<ProfileWrite> WriteAsNobody(const std::function<ProfileWrite()>& write) {
  if (geteuid() != 0) return std::nullopt;
  const pid_t child = fork();
  if (child == 0) {
    if (setgid(kNobody) != 0 || setuid(kNobody) != 0) _exit(100);
    _exit(static_cast<int>(write()));
  }
  int status = 0;
  if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status) ||
      WEXITSTATUS(status) > 2)
    return ProfileWrite::Failed;
  return static_cast<ProfileWrite>(WEXITSTATUS(status));
}

struct stat StatOf(const std::string& name) {
  struct stat st {};
  EXPECT_EQ(stat(name.c_str(), &st), 0) << name;
  return st;
}

}  // namespace

TEST(ProfileFile, KeepsTheFilesOwnerAndPermissions) {
  TempDir dir;
  const std::string ini = dir.Write("FOLVANE.INI", "[S]\nK=1\n");
  ASSERT_EQ(chmod(ini.c_str(), 0640), 0);
  ASSERT_EQ(WriteProfileString(ini, "S", "K", "2"), ProfileWrite::Written);
  EXPECT_EQ(StatOf(ini).st_mode & 0777, 0640u);

  // Root writing a file of another user's leaves it theirs.
  if (geteuid() != 0) GTEST_SKIP() << "giving a file to another owner needs root";
  ASSERT_EQ(chown(ini.c_str(), kNobody, kNobody), 0);
  ASSERT_EQ(WriteProfileString(ini, "S", "K", "3"), ProfileWrite::Written);
  const struct stat st = StatOf(ini);
  EXPECT_EQ(st.st_uid, kNobody);
  EXPECT_EQ(st.st_gid, kNobody);
  EXPECT_EQ(st.st_mode & 0777, 0640u);
  EXPECT_EQ(ReadFileBytes(ini), "[S]\nK=3\n");
}

// A file the user may not write is left as it is, also where the directory would let a new
// file take its place; nothing is left beside it.
TEST(ProfileFile, AFileTheUserMayNotWriteIsNeverReplaced) {
  TempDir dir;
  ASSERT_EQ(chmod(dir.Path().c_str(), 01777), 0);  // a shared directory, as /tmp
  const std::string read_only = dir.Write("read_only.ini", "[S]\nK=1\n");
  ASSERT_EQ(chmod(read_only.c_str(), 0444), 0);
  EXPECT_EQ(WriteProfileString(read_only, "S", "K", "2"), ProfileWrite::ReadOnly);
  EXPECT_EQ(ReadFileBytes(read_only), "[S]\nK=1\n");
  EXPECT_EQ(StatOf(read_only).st_mode & 0777, 0444u);

  // Another user's file, which this one may read but not write.
  const std::string foreign = dir.Write("foreign.ini", "[S]\nK=1\n");
  ASSERT_EQ(chmod(foreign.c_str(), 0644), 0);
  const auto as_nobody = WriteAsNobody([&] { return WriteProfileString(foreign, "S", "K", "2"); });
  if (as_nobody) {
    EXPECT_EQ(*as_nobody, ProfileWrite::ReadOnly);
    EXPECT_EQ(ReadFileBytes(foreign), "[S]\nK=1\n");
    EXPECT_EQ(StatOf(foreign).st_uid, 0u);
    // A new file in a directory the user may not write is refused the same way.
    const std::string closed = dir.File("closed/");
    ASSERT_EQ(mkdir(closed.c_str(), 0755), 0);
    EXPECT_EQ(WriteAsNobody([&] { return WriteProfileString(closed + "new.ini", "S", "K", "2"); }),
              ProfileWrite::ReadOnly);
    EXPECT_FALSE(std::filesystem::exists(closed + "new.ini"));
  }
  int entries = 0;
  for (auto& e : std::filesystem::directory_iterator(dir.Path())) (void)e, ++entries;
  EXPECT_EQ(entries, as_nobody ? 3 : 2);
}

// A settings file that is a symbolic link stays one: the file it leads to is replaced in its own
// directory, and nothing is left in either.
TEST(ProfileFile, ASymbolicLinkIsWrittenThrough) {
  TempDir dir;
  ASSERT_EQ(mkdir(dir.File("real").c_str(), 0755), 0);
  const std::string target = dir.Write("real/settings.ini", "[S]\nK=1\n");
  const std::string link = dir.File("FOLVANE.INI");
  ASSERT_EQ(symlink("real/settings.ini", link.c_str()), 0);  // relative, as users make them
  ASSERT_EQ(WriteProfileString(link, "S", "K", "2"), ProfileWrite::Written);
  EXPECT_TRUE(std::filesystem::is_symlink(link));
  EXPECT_EQ(ReadFileBytes(target), "[S]\nK=2\n");

  // A dangling link: its target is created.
  ASSERT_EQ(unlink(target.c_str()), 0);
  ASSERT_EQ(WriteProfileString(link, "S", "K", "3"), ProfileWrite::Written);
  EXPECT_TRUE(std::filesystem::is_symlink(link));
  EXPECT_EQ(ReadFileBytes(target), "[S]\nK=3\n");

  // A loop of links is written nowhere.
  const std::string loop = dir.File("loop.ini");
  ASSERT_EQ(symlink("loop.ini", loop.c_str()), 0);
  EXPECT_EQ(WriteProfileString(loop, "S", "K", "1"), ProfileWrite::Failed);

  int entries = 0;
  for (auto& e : std::filesystem::directory_iterator(dir.Path())) (void)e, ++entries;
  for (auto& e : std::filesystem::directory_iterator(dir.File("real"))) (void)e, ++entries;
  EXPECT_EQ(entries, 4);  // the links, the directory and its one file
}
