/*
 * Checks the reading and writing of keys in an INI-style settings file, first on strings, then on
 * real files in a temporary directory. The string rules are tables of cases run by parameterized
 * tests: ProfileLookup must give the expected value and ProfileUpdate the expected whole text. The
 * file tests then check what a write leaves on disk: content, owner, mode, links, and the number
 * of directory entries, which shows up a forgotten temporary file. Parts that need files of
 * several users run only as root, with writes under nobody made in a forked child. Tests share one
 * process, so a changed limit, signal handler or naming override is put back.
 */
#include "platform/profile.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/inotify.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "support/case_name.h"
#include "support/temp_dir.h"

using platform::ProfileLookup;
using platform::ProfileUpdate;
using platform::ProfileWrite;
using platform::ReadProfileString;
using platform::WriteProfileString;

namespace {

// One lookup: `content` is the text of a whole file, and `expected` is what ProfileLookup returns
// for the key, or for `fallback` when there is no usable value. `content` is a std::string rather
// than a C string because one case has a NUL byte inside it.
struct LookupCase {
  const char* what;
  std::string content;
  const char* section;
  const char* key;
  std::string fallback;
  std::string expected;
};
// GoogleTest finds PrintTo by argument-dependent lookup, so it must stay in the namespace of the
// struct it prints. Without it a failure would show the raw bytes of the case.
void PrintTo(const LookupCase& c, std::ostream* os) {
  *os << c.what;
}

// The blanks around "Name", its '=' and its value are deliberate, as are the empty "Header", the
// quoted blanks and "Bare" without '='. Cases below depend on each of them, so an edit here
// changes what they test.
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

// Three cases turn on exact byte counts. The NUL case passes the length 12 because a plain literal
// would end at the NUL: four bytes for the header line, four for "K=ab", then the NUL, "cd" and
// the line end. In the split case 248 letters and a two-byte character make 250 bytes; a cut at
// 249 would leave half the character, so the result goes back to 248. The default is held to the
// same limit, 260 bytes becoming 249.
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
        LookupCase{"unclosed section header means nothing", "[S]\nA=1\n[T\nB=2\n", "S", "B", "",
                   "2"},
        LookupCase{"key before any section is in none", "K=1\n[S]\n", "S", "K", "d", "d"},
        LookupCase{"value stops at a NUL byte", std::string("[S]\nK=ab\0cd\n", 12), "S", "K", "",
                   "ab"},
        LookupCase{"value cut to 249 bytes", "[S]\nK=" + std::string(300, 'h') + "\n", "S", "K", "",
                   std::string(249, 'h')},
        LookupCase{"cut never splits a character",
                   "[S]\nK=" + std::string(248, 'h') + "\xC3\xA9" + "\n", "S", "K", "",
                   std::string(248, 'h')},
        LookupCase{"long default cut too", "", "S", "K", std::string(260, 'd'),
                   std::string(249, 'd')}),
    CaseName());

namespace {

// The whole text is compared in `after`, not just the changed key, so a case also fails when an
// update disturbs a comment, a blank line, a line end or the order of lines.
struct UpdateCase {
  const char* what;
  std::string before;
  const char* section;
  const char* key;
  const char* value;
  std::string after;
};
void PrintTo(const UpdateCase& c, std::ostream* os) {
  *os << c.what;
}

}  // namespace

class ProfileUpdateTest : public ::testing::TestWithParam<UpdateCase> {};

TEST_P(ProfileUpdateTest, KeepsEverythingElse) {
  const UpdateCase& c = GetParam();
  EXPECT_EQ(ProfileUpdate(c.before, c.section, c.key, c.value), c.after) << c.what;
}

// A replaced key keeps its spelling but loses the blanks around it: "  kEy = old " becomes
// "kEy=new". In the value that holds line ends, each CR and each LF turns into one blank, so "x",
// CR, LF, "[T]" comes out with two blanks after the x and cannot open a section. The lone CR is
// completed to CR LF first; then come a blank line and the new section, all with CR LF.
INSTANTIATE_TEST_SUITE_P(
    Rules, ProfileUpdateTest,
    ::testing::Values(
        UpdateCase{"new file", "", "S", "K", "v", "[S]\nK=v\n"},
        UpdateCase{"key replaced in place, as the file spells it", "; c\n[S]\n  kEy = old \nL=1\n",
                   "s", "KEY", "new", "; c\n[S]\nkEy=new\nL=1\n"},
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
        UpdateCase{"unrelated lines stay in order", "junk\n[S]\n# note\nA=1\nfree text\n", "S", "B",
                   "2", "junk\n[S]\n# note\nA=1\nfree text\nB=2\n"}),
    CaseName());

// The first write has to create the file, the second adds to the section, and the third finds the
// key by names in the other case. That is why the final text still has a capital K, with its new
// value in the old place ahead of L.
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
  // The cast to void only keeps the compiler quiet about the unused loop variable; the loop is
  // there to count entries.
  for (auto& e : std::filesystem::directory_iterator(dir.Path())) (void)e, ++entries;
  EXPECT_EQ(entries, 1);
}

// Both reads must give the default and both writes must return Failed, not ReadOnly, since
// permissions are not what stands in the way. Should the code ever open the FIFO in the ordinary
// way, this test would hang instead of reporting a failure.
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

// A write has to merge the new key into the old text, so a file that cannot be read must not be
// written: a fresh file with only the new key would lose the rest. Mode 0 gives Failed here, where
// a file that is readable but write-protected gives ReadOnly.
TEST(ProfileFile, UnreadableFileIsLeftAlone) {
  if (geteuid() == 0) GTEST_SKIP() << "permissions do not bind root";
  TempDir dir;
  const std::string ini = dir.Write("FOLVANE.INI", "[S]\nK=secret\n");
  ASSERT_EQ(chmod(ini.c_str(), 0), 0);
  EXPECT_EQ(ReadProfileString(ini, "S", "K", "d"), "d");
  EXPECT_EQ(WriteProfileString(ini, "S", "K", "v"), ProfileWrite::Failed);
  // The test itself needs read permission again before it can compare the bytes.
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
  // Only the soft limit is lowered, so the saved value can be put back without privileges. The old
  // file has 4007 bytes and the new key with its line end adds 6, which makes 4013, so the write
  // crosses 1024 part-way.
  small.rlim_cur = 1024;
  // Passing the limit raises SIGXFSZ, whose default action ends the process. With the signal
  // ignored, the write call returns an error instead, which is the path under test.
  auto old_handler = signal(SIGXFSZ, SIG_IGN);
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  const ProfileWrite written = WriteProfileString(ini, "S", "L", "new");
  // Limit and handler are put back before the first check of the result, because the report of a
  // failed check may itself go to a file and would run into the limit.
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
  // Each line is 95 bytes, so the section holds over half a million copies of the same key. The
  // size check below also shows that a rewrite keeps all these duplicates.
  const std::string line = "Key=" + std::string(90, 'x') + "\n";
  while (big.size() < 50u * 1024 * 1024) big += line;
  big += "[S]\nK=found\n";
  const std::string ini = dir.Write("big.ini", big);
  EXPECT_EQ(ReadProfileString(ini, "S", "K", ""), "found");
  ASSERT_EQ(WriteProfileString(ini, "S", "L", "added"), ProfileWrite::Written);
  EXPECT_EQ(ReadProfileString(ini, "S", "L", ""), "added");
  // The 8 bytes are "L=added" and its line end; nothing else may grow or shrink.
  EXPECT_EQ(std::filesystem::file_size(ini), big.size() + 8);

  // A line of a million characters, and binary noise around a section.
  std::string odd = "[S]\nLong=" + std::string(1000000, 'y') + "\n";
  // Since 37 is odd, the low byte runs through all 256 values in every 256 steps, 16 times over in
  // total. The noise therefore has NUL, CR, LF and '[' in it, and the section after it must still
  // be found.
  for (int i = 0; i < 4096; ++i) odd += static_cast<char>((i * 37) & 0xFF);
  odd += "\n[T]\nK=ok\n";
  const std::string odd_ini = dir.Write("odd.ini", odd);
  EXPECT_EQ(ReadProfileString(odd_ini, "S", "Long", ""), std::string(249, 'y'));
  EXPECT_EQ(ReadProfileString(odd_ini, "T", "K", ""), "ok");
  ASSERT_EQ(WriteProfileString(odd_ini, "T", "K", "changed"), ProfileWrite::Written);
  EXPECT_EQ(ReadProfileString(odd_ini, "T", "K", ""), "changed");
  // The last three bytes of the old text are "ok" and its line end. Everything before them, the
  // noise included, must come through the write byte for byte.
  EXPECT_EQ(ReadFileBytes(odd_ini).substr(0, odd.size() - 3), odd.substr(0, odd.size() - 3));
}

namespace {

// Used by number as both user and group id, so the tests look up no account name.
constexpr uid_t kNobody = 65534;

// Runs `write` in a child process under the user nobody and returns what it wrote; nullopt
// when this process may not change its user (it is not root).
std::optional<ProfileWrite> WriteAsNobody(const std::function<ProfileWrite()>& write) {
  // The effective user decides, and callers treat nullopt as a reason to leave out their checks,
  // not as a failure.
  if (geteuid() != 0) return std::nullopt;
  const pid_t child = fork();
  if (child == 0) {
    // The group must change first: once the user id is given up, the process no longer has the
    // right to change its group.
    if (setgid(kNobody) != 0 || setuid(kNobody) != 0) _exit(100);
    // The result travels to the parent as the exit status. _exit is used rather than exit so that
    // the child neither runs the test program's exit handlers nor flushes output buffers it shares
    // by copy with the parent.
    _exit(static_cast<int>(write()));
  }
  int status = 0;
  // A failed fork is tested first, because waitpid with -1 would wait for any child. A status
  // above 2 counts as Failed, which covers the 100 of a child that could not change its user; a
  // child ended by a signal has no exit status and counts as Failed too.
  if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status) ||
      WEXITSTATUS(status) > 2)
    return ProfileWrite::Failed;
  return static_cast<ProfileWrite>(WEXITSTATUS(status));
}

// Follows links, so for a link it describes the target. The check is an EXPECT because a fatal
// assertion cannot be used in a function that returns a value; after a failure the caller gets a
// zeroed struct.
struct stat StatOf(const std::string& name) {
  struct stat st {};
  EXPECT_EQ(stat(name.c_str(), &st), 0) << name;
  return st;
}

}  // namespace

// A write puts a new file in the old one's place by renaming, so owner and mode do not carry over
// by themselves and have to be set on the new file. Mode 0640 differs from the common 0644, which
// makes a lost mode visible. The skip in the middle comes after the part that any user can run.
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
  // The user's own file in a directory the user can write could be replaced by a rename, which
  // asks nothing of the file's mode. This part also runs as root, whom the kernel lets write a
  // 0444 file, so the refusal has to come from the mode itself.
  const std::string read_only = dir.Write("read_only.ini", "[S]\nK=1\n");
  ASSERT_EQ(chmod(read_only.c_str(), 0444), 0);
  EXPECT_EQ(WriteProfileString(read_only, "S", "K", "2"), ProfileWrite::ReadOnly);
  EXPECT_EQ(ReadFileBytes(read_only), "[S]\nK=1\n");
  EXPECT_EQ(StatOf(read_only).st_mode & 0777, 0444u);

  // Another user's file, which this one may read but not write.
  const std::string foreign = dir.Write("foreign.ini", "[S]\nK=1\n");
  ASSERT_EQ(chmod(foreign.c_str(), 0644), 0);
  // The child can reach the file because the directory's mode lets everyone search it. The file's
  // owner is root whenever this returns a value, as only root gets past the check in
  // WriteAsNobody.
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
  // The two files, plus the directory "closed", which is made only when the part under nobody ran.
  EXPECT_EQ(entries, as_nobody ? 3 : 2);
}

// A settings file that is a symbolic link stays one: the file it leads to is replaced in its own
// directory, and nothing is left in either.
TEST(ProfileFile, ASymbolicLinkIsWrittenThrough) {
  // A rename onto the link's own name would replace the link with a plain file and leave the
  // target with the old text. The checks therefore look at both ends: the name is still a link,
  // and the bytes changed in the target.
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

namespace {

// Appears only as the owner of a link, never as a writer: WriteAs has no way to run as this user.
constexpr uid_t kOtherUser = 12345;  // a user who runs nothing here

// `write` run as `writer`: in this process for root, else in a child under nobody.
std::optional<ProfileWrite> WriteAs(uid_t writer, const std::function<ProfileWrite()>& write) {
  // The one test that calls this has already been skipped unless it runs as root, so the direct
  // call is root's own write. Any other id ends up as nobody, so a case with a different writer
  // would run under the wrong user.
  if (writer == 0) return write();
  return WriteAsNobody(write);
}

int EntriesIn(const std::string& directory) {
  int entries = 0;
  for (auto& e : std::filesystem::directory_iterator(directory)) (void)e, ++entries;
  return entries;
}

// `owner` is the owner of the link itself, not of what it leads to; the rule under test looks at
// the former.
struct PlantedLink {
  const char* name;
  const char* to;  // one starting with '/' is taken from the shared directory, as an absolute link
  uid_t owner;
};

struct LinkCase {
  const char* what;
  uid_t writer;                    // root or nobody
  std::vector<PlantedLink> links;  // the first is FOLVANE.INI
  bool target_exists;              // own/settings.ini, the writer's file in the writer's directory
  ProfileWrite expected;
};
void PrintTo(const LinkCase& c, std::ostream* os) {
  *os << c.what;
}

}  // namespace

// Links planted in a shared directory (sticky and world-writable, as /tmp) lead to a file of
// the writer's. A write goes through them only when every link on the way belongs to the
// writer or to root; otherwise it is refused as read-only and nothing is written or created.
class ProfileLinkOwnerTest : public ::testing::TestWithParam<LinkCase> {};

TEST_P(ProfileLinkOwnerTest, WritesOnlyThroughLinksOfTheUserOrRoot) {
  if (geteuid() != 0) GTEST_SKIP() << "links of other users need root to make";
  const LinkCase& c = GetParam();
  TempDir dir;
  // The mode also lets nobody search the directory, so a write in the child is decided by the
  // links and not by a directory it cannot enter.
  ASSERT_EQ(chmod(dir.Path().c_str(), 01777), 0);
  const std::string own = dir.File("own");
  const std::string target = dir.File("own/settings.ini");
  ASSERT_EQ(mkdir(own.c_str(), 0755), 0);
  ASSERT_EQ(chown(own.c_str(), c.writer, c.writer), 0);
  if (c.target_exists) {
    dir.Write("own/settings.ini", "[S]\nK=1\n");
    ASSERT_EQ(chown(target.c_str(), c.writer, c.writer), 0);
  }
  for (const PlantedLink& link : c.links) {
    // The leading '/' is dropped because Path() already ends in one: "/own/settings.ini" becomes
    // the directory's path followed by "own/settings.ini".
    const std::string to = link.to[0] == '/' ? dir.Path() + (link.to + 1) : link.to;
    ASSERT_EQ(symlink(to.c_str(), dir.File(link.name).c_str()), 0);
    // lchown changes the link; chown would follow it and change the target, or fail where the link
    // dangles.
    ASSERT_EQ(lchown(dir.File(link.name).c_str(), link.owner, link.owner), 0);
  }
  const std::string ini = dir.File("FOLVANE.INI");

  // No case expects Failed, so a child that could not change its user shows up as a mismatch
  // rather than passing for a refusal.
  EXPECT_EQ(WriteAs(c.writer, [&] { return WriteProfileString(ini, "S", "K", "2"); }), c.expected);
  EXPECT_TRUE(std::filesystem::is_symlink(ini));
  if (c.expected == ProfileWrite::Written) {
    // The same text is right whether the target existed or not: replacing K=1 and creating a new
    // file both end in this one section and key.
    EXPECT_EQ(ReadFileBytes(target), "[S]\nK=2\n");
    EXPECT_EQ(StatOf(target).st_uid, c.writer);
  } else if (c.target_exists) {
    EXPECT_EQ(ReadFileBytes(target), "[S]\nK=1\n");
  } else {
    EXPECT_FALSE(std::filesystem::exists(target)) << "a refused dangling link created its target";
  }
  // Nothing is left beside the links or the target.
  EXPECT_EQ(EntriesIn(dir.Path()), static_cast<int>(c.links.size()) + 1);
  // The writer's directory holds the target if it was there before or has just been created, and
  // is empty after a refused write through a dangling link.
  EXPECT_EQ(EntriesIn(own), c.target_exists || c.expected == ProfileWrite::Written ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(
    Owners, ProfileLinkOwnerTest,
    ::testing::Values(LinkCase{"another user's link to a file of root's",
                               0,
                               {{"FOLVANE.INI", "own/settings.ini", kNobody}},
                               true,
                               ProfileWrite::ReadOnly},
                      LinkCase{"another user's dangling link",
                               0,
                               {{"FOLVANE.INI", "own/settings.ini", kNobody}},
                               false,
                               ProfileWrite::ReadOnly},
                      LinkCase{"another user's link to a file of an ordinary user's",
                               kNobody,
                               {{"FOLVANE.INI", "own/settings.ini", kOtherUser}},
                               true,
                               ProfileWrite::ReadOnly},
                      LinkCase{"the user's own link",
                               kNobody,
                               {{"FOLVANE.INI", "own/settings.ini", kNobody}},
                               true,
                               ProfileWrite::Written},
                      LinkCase{"the user's own dangling link",
                               kNobody,
                               {{"FOLVANE.INI", "own/settings.ini", kNobody}},
                               false,
                               ProfileWrite::Written},
                      LinkCase{"a link of root's, absolute",
                               kNobody,
                               {{"FOLVANE.INI", "/own/settings.ini", 0}},
                               true,
                               ProfileWrite::Written},
                      LinkCase{"root's own link",
                               0,
                               {{"FOLVANE.INI", "own/settings.ini", 0}},
                               true,
                               ProfileWrite::Written},
                      LinkCase{"root's link to another user's link",
                               0,
                               {{"FOLVANE.INI", "hop", 0}, {"hop", "own/settings.ini", kNobody}},
                               true,
                               ProfileWrite::ReadOnly},
                      LinkCase{"another user's link to a link of root's",
                               0,
                               {{"FOLVANE.INI", "hop", kNobody}, {"hop", "own/settings.ini", 0}},
                               false,
                               ProfileWrite::ReadOnly},
                      LinkCase{"another user's link to a directory on the way",
                               0,
                               {{"FOLVANE.INI", "via/settings.ini", 0}, {"via", "own", kNobody}},
                               true,
                               ProfileWrite::ReadOnly},
                      LinkCase{"a chain of the user's and root's links, through a directory",
                               kNobody,
                               {{"FOLVANE.INI", "hop", kNobody},
                                {"hop", "/via/../via/settings.ini", 0},
                                {"via", "own", kNobody}},
                               true,
                               ProfileWrite::Written}),
    CaseName());

namespace {

enum class LeftoverKind { File, Directory, Link };

// `minute_old` chooses an age on either side of the one-minute limit the test passes, and
// `removed` is the outcome expected for the leftover itself.
struct LeftoverCase {
  const char* what;
  const char* name;  // beside FOLVANE.INI
  LeftoverKind kind;
  bool another_users;
  bool minute_old;
  bool removed;
};
void PrintTo(const LeftoverCase& c, std::ostream* os) {
  *os << c.what;
}

// A name the writer gives its new file: the settings file's, a mark of its own, six letters or
// digits.
constexpr const char* kMarked = "FOLVANE.INI.~fvAb12Cd";

// Sets access and modification time alike, counted back from the real-time clock, since that is
// the clock file times are kept in. AT_SYMLINK_NOFOLLOW ages a link itself and leaves its target's
// times alone.
void SetAge(const std::string& name, std::chrono::seconds age) {
  timespec times[2]{};
  clock_gettime(CLOCK_REALTIME, &times[0]);
  times[0].tv_sec -= age.count();
  times[1] = times[0];
  EXPECT_EQ(utimensat(AT_FDCWD, name.c_str(), times, AT_SYMLINK_NOFOLLOW), 0) << name;
}

}  // namespace

// The clean-up at start-up removes only what the writer's killed writes left: regular files of
// the user's, named with the writer's mark, a minute old. Everything else beside the settings
// file is the user's.
class ProfileCleanUpTest : public ::testing::TestWithParam<LeftoverCase> {};

TEST_P(ProfileCleanUpTest, RemovesOnlyTheWritersOwnOldFiles) {
  const LeftoverCase& c = GetParam();
  if (c.another_users && geteuid() != 0) GTEST_SKIP() << "another user's file needs root";
  TempDir dir;
  const std::string ini = dir.Write("FOLVANE.INI", "[S]\nK=1\n");
  const std::string left = dir.File(c.name);
  switch (c.kind) {
    case LeftoverKind::File:
      dir.Write(c.name, "[S]\nK=2\n");
      break;
    case LeftoverKind::Directory:
      ASSERT_EQ(mkdir(left.c_str(), 0755), 0);
      break;
    case LeftoverKind::Link:
      // The link's target is an old regular file of the user's, so a clean-up that looked through
      // the link would take it for a leftover. Both the link and this file must survive.
      SetAge(dir.Write("elsewhere.ini", "[S]\nK=2\n"), std::chrono::minutes(2));
      ASSERT_EQ(symlink("elsewhere.ini", left.c_str()), 0);
      break;
  }
  if (c.another_users) {
    ASSERT_EQ(lchown(left.c_str(), kNobody, kNobody), 0);
  }
  // Comes after the leftover is written, because writing sets the modification time to now. The
  // ages of 120 and 10 seconds lie well to either side of the limit of 60, so a slow run does not
  // change the outcome.
  SetAge(left, c.minute_old ? std::chrono::seconds(120) : std::chrono::seconds(10));

  platform::RemoveStaleTempFiles(ini, std::chrono::minutes(1));
  struct stat st {};
  // lstat asks about the name itself, so a link still counts as present whatever became of its
  // target.
  EXPECT_EQ(lstat(left.c_str(), &st) != 0, c.removed);
  EXPECT_EQ(ReadFileBytes(ini), "[S]\nK=1\n");
  if (c.kind == LeftoverKind::Link) {
    EXPECT_EQ(ReadFileBytes(dir.File("elsewhere.ini")), "[S]\nK=2\n");
  }
}

// Only the first case is removed. Each of the others breaks a single condition, be it name, owner,
// age or kind, so a failure points at the rule that gave way. "backup", "before" and "orig12" all
// have six characters, which shows that the length of the suffix alone must not be enough.
INSTANTIATE_TEST_SUITE_P(
    Names, ProfileCleanUpTest,
    ::testing::Values(
        LeftoverCase{"the writer's, a minute old", kMarked, LeftoverKind::File, false, true, true},
        LeftoverCase{"a backup", "FOLVANE.INI.backup", LeftoverKind::File, false, true, false},
        LeftoverCase{"a copy from before", "FOLVANE.INI.before", LeftoverKind::File, false, true,
                     false},
        LeftoverCase{"six letters and digits without the mark", "FOLVANE.INI.orig12",
                     LeftoverKind::File, false, true, false},
        LeftoverCase{"the mark with five after it", "FOLVANE.INI.~fvAb12C", LeftoverKind::File,
                     false, true, false},
        LeftoverCase{"the mark with seven after it", "FOLVANE.INI.~fvAb12Cde", LeftoverKind::File,
                     false, true, false},
        LeftoverCase{"another file's", "OTHER.INI.~fvAb12Cd", LeftoverKind::File, false, true,
                     false},
        LeftoverCase{"marked, of another user's", kMarked, LeftoverKind::File, true, true, false},
        LeftoverCase{"marked, written just now", kMarked, LeftoverKind::File, false, false, false},
        LeftoverCase{"marked, a directory", kMarked, LeftoverKind::Directory, false, true, false},
        LeftoverCase{"marked, a link", kMarked, LeftoverKind::Link, false, true, false}),
    CaseName());

// The new file of a write lies beside the file the link leads to, and so does its clean-up.
TEST(ProfileFile, TheCleanUpFollowsTheLinkAsTheWriterDoes) {
  TempDir dir;
  ASSERT_EQ(mkdir(dir.File("real").c_str(), 0755), 0);
  dir.Write("real/settings.ini", "[S]\nK=1\n");
  // The leftover carries the name of the link's target, not of the link. The clean-up is given
  // only the link's path, so it has to resolve both the directory and the name to find this file.
  const std::string left = dir.Write("real/settings.ini.~fvAb12Cd", "[S]\nK=2\n");
  SetAge(left, std::chrono::minutes(2));
  const std::string ini = dir.File("FOLVANE.INI");
  ASSERT_EQ(symlink("real/settings.ini", ini.c_str()), 0);
  platform::RemoveStaleTempFiles(ini, std::chrono::minutes(1));
  EXPECT_FALSE(std::filesystem::exists(left));
  EXPECT_EQ(ReadFileBytes(ini), "[S]\nK=1\n");
}

namespace {

// `named_only` is handed to SetNamedTempFilesOverride, so the same test covers both ways of making
// the new file.
struct TempWayCase {
  const char* what;
  bool named_only;  // as on a file system without O_TMPFILE
};
void PrintTo(const TempWayCase& c, std::ostream* os) {
  *os << c.what;
}

}  // namespace

// Either way of making the new file names it so that the clean-up takes it when a kill leaves
// it behind.
class ProfileTempNameTest : public ::testing::TestWithParam<TempWayCase> {
 protected:
  // TearDown runs even when a fatal assertion has ended the test body early, so the override does
  // not reach later tests.
  void TearDown() override { platform::SetNamedTempFilesOverride(false); }
};

TEST_P(ProfileTempNameTest, TheCleanUpTakesTheNameTheWriterGave) {
  TempDir dir;
  const std::string ini = dir.Write("FOLVANE.INI", "[S]\nK=1\n");
  // Non-blocking, so that a write which creates no name makes the read fail at once and the count
  // below report it, instead of the test hanging.
  const int watch = inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
  ASSERT_GE(watch, 0);
  // The watch starts after the settings file is made, so that creation is not counted. A rename is
  // reported as a move and not as IN_CREATE, which leaves the new file's own name as the one event
  // expected.
  ASSERT_GE(inotify_add_watch(watch, dir.Path().c_str(), IN_CREATE), 0);
  platform::SetNamedTempFilesOverride(GetParam().named_only);
  ASSERT_EQ(WriteProfileString(ini, "S", "K", "2"), ProfileWrite::Written);
  std::vector<std::string> made;
  // The buffer is read through inotify_event pointers below, so it needs that type's alignment,
  // which a plain char array does not promise.
  alignas(inotify_event) char events[4096];
  const ssize_t n = read(watch, events, sizeof events);
  close(watch);
  for (ssize_t at = 0; at < n;) {
    const auto* event = reinterpret_cast<const inotify_event*>(events + at);
    if (event->len > 0) made.emplace_back(event->name);
    // Records vary in length: a fixed header, then `len` bytes of name including NUL padding. A
    // name of 21 characters is padded to 32 bytes, so with the 16-byte header the next record
    // starts 48 bytes on. After a failed read n is -1 and the loop does not run.
    at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
  }
  ASSERT_EQ(made.size(), 1u) << "the new file, named once and renamed over the old one";

  // Left by a kill, a minute old.
  const std::string left = dir.Write(made[0], "[S]\nK=2\n");
  SetAge(left, std::chrono::minutes(2));
  platform::RemoveStaleTempFiles(ini, std::chrono::minutes(1));
  EXPECT_FALSE(std::filesystem::exists(left)) << made[0];
}

// Both cases must create exactly one name, although the unnamed file gets its name only once it is
// linked into the directory.
INSTANTIATE_TEST_SUITE_P(Ways, ProfileTempNameTest,
                         ::testing::Values(TempWayCase{"unnamed new file", false},
                                           TempWayCase{"named new file", true}),
                         CaseName());
