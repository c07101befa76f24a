#include "platform/profile.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "support/case_name.h"
#include "support/temp_dir.h"

using platform::ProfileLookup;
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
  ASSERT_TRUE(WriteProfileString(ini, "S", "K", "v1"));
  ASSERT_TRUE(WriteProfileString(ini, "S", "L", "v2"));
  ASSERT_TRUE(WriteProfileString(ini, "s", "k", "v3"));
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
  EXPECT_FALSE(WriteProfileString(as_dir, "S", "K", "v"));
  EXPECT_TRUE(std::filesystem::is_directory(as_dir));

  // A FIFO would block an ordinary open for ever.
  const std::string fifo = dir.File("fifo.ini");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
  EXPECT_EQ(ReadProfileString(fifo, "S", "K", "d"), "d");
  EXPECT_FALSE(WriteProfileString(fifo, "S", "K", "v"));
}

TEST(ProfileFile, UnreadableFileIsLeftAlone) {
  if (geteuid() == 0) GTEST_SKIP() << "permissions do not bind root";
  TempDir dir;
  const std::string ini = dir.Write("FOLVANE.INI", "[S]\nK=secret\n");
  ASSERT_EQ(chmod(ini.c_str(), 0), 0);
  EXPECT_EQ(ReadProfileString(ini, "S", "K", "d"), "d");
  EXPECT_FALSE(WriteProfileString(ini, "S", "K", "v"));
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
  const bool written = WriteProfileString(ini, "S", "L", "new");
  setrlimit(RLIMIT_FSIZE, &saved);
  signal(SIGXFSZ, old_handler);
  EXPECT_FALSE(written);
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
  ASSERT_TRUE(WriteProfileString(ini, "S", "L", "added"));
  EXPECT_EQ(ReadProfileString(ini, "S", "L", ""), "added");
  EXPECT_EQ(std::filesystem::file_size(ini), big.size() + 8);

  // A line of a million characters, and binary noise around a section.
  std::string odd = "[S]\nLong=" + std::string(1000000, 'y') + "\n";
  for (int i = 0; i < 4096; ++i) odd += static_cast<char>((i * 37) & 0xFF);
  odd += "\n[T]\nK=ok\n";
  const std::string odd_ini = dir.Write("odd.ini", odd);
  EXPECT_EQ(ReadProfileString(odd_ini, "S", "Long", ""), std::string(249, 'y'));
  EXPECT_EQ(ReadProfileString(odd_ini, "T", "K", ""), "ok");
  ASSERT_TRUE(WriteProfileString(odd_ini, "T", "K", "changed"));
  EXPECT_EQ(ReadProfileString(odd_ini, "T", "K", ""), "changed");
  EXPECT_EQ(ReadFileBytes(odd_ini).substr(0, odd.size() - 3), odd.substr(0, odd.size() - 3));
}

TEST(ProfileFile, KeepsTheFilesPermissions) {
  TempDir dir;
  const std::string ini = dir.Write("FOLVANE.INI", "[S]\nK=1\n");
  ASSERT_EQ(chmod(ini.c_str(), 0640), 0);
  ASSERT_TRUE(WriteProfileString(ini, "S", "K", "2"));
  struct stat st {};
  ASSERT_EQ(stat(ini.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u);
}
