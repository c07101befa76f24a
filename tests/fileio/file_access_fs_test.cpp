// The file class's operations by name: attributes, delete, rename and move, copy, directories.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <functional>
#include <string>

#include "fileio/file_access.h"
#include "platform/app_error.h"
#include "platform/system_error.h"
#include "support/case_name.h"
#include "support/temp_dir.h"

using platform::FormatSystemError;

// Defined in file_access_test.cpp.
AppError RaisedBy(const std::function<void()>& call);
bool PassesWithoutPrivileges(const std::function<bool()>& check);

namespace {

// Turns an errno value into the Description text a test expects. It goes through the platform's
// own formatter, so the tests compare messages without spelling out wording that depends on the
// system.
std::string SystemText(int err) {
  return FormatSystemError(platform::SystemErrorCode(err));
}

// Asks the system directly, so the result of a delete or rename is not judged by the class under
// test.
bool Exists(const std::string& name) {
  return access(name.c_str(), F_OK) == 0;
}

// The mask drops the file type bits and keeps permissions plus setuid, setgid and sticky: 0100644
// becomes 0644. The struct starts zeroed, so a name that cannot be read gives 0 instead of
// leftover stack contents.
mode_t ModeOf(const std::string& name) {
  struct stat st {};
  stat(name.c_str(), &st);
  return st.st_mode & 07777;
}

// Each test gets a new fixture, hence its own temporary directory and its own FileAccess. Members
// are destroyed in reverse order, so io_ goes before the directory its files lie in.
class FileAccessFsTest : public ::testing::Test {
 protected:
  TempDir dir_;
  FileAccess io_;
};

// ---- Attributes

TEST_F(FileAccessFsTest, GetAttrReadsReadOnlyHiddenAndDirectory) {
  const std::string plain = dir_.Write("plain.txt", "x");
  const std::string read_only = dir_.Write("ro.txt", "x");
  chmod(read_only.c_str(), 0444);
  const std::string hidden = dir_.Write(".hidden", "x");
  const std::string hidden_dir = dir_.File(".hd");
  mkdir(hidden_dir.c_str(), 0555);
  // The result is a sum of bits: 1 read-only, 2 hidden (a leading dot), 16 directory. Read-only
  // has to follow from the mode bits, because an access check made as root would call the 0444
  // file writable.
  EXPECT_EQ(io_.Attributes(plain), 0);
  EXPECT_EQ(io_.Attributes(read_only), 1);
  EXPECT_EQ(io_.Attributes(hidden), 2);
  EXPECT_EQ(io_.Attributes(dir_.Path()), 16);
  // The trailing slash must not hide the last component: ".hd/" still counts as hidden, and mode
  // 0555 adds read-only, giving 19.
  EXPECT_EQ(io_.Attributes(hidden_dir + "/"), 16 + 2 + 1);
  EXPECT_EQ(io_.Attributes(dir_.Path() + "."), 16) << "'.' itself is not hidden";
  // A blank name yields 0 without raising, even though silent is not passed.
  EXPECT_EQ(io_.Attributes(" "), 0);
}

TEST_F(FileAccessFsTest, GetAttrOfAMissingNameRaisesUnlessSilent) {
  const AppError e = RaisedBy([&] { io_.Attributes(dir_.File("missing")); });
  EXPECT_EQ(e.Number, ErrSystemMessage);
  EXPECT_EQ(e.Description, SystemText(ENOENT));
  // Silent failure returns the same 0 as a plain file, so a caller cannot tell the two apart by
  // the value.
  EXPECT_EQ(io_.Attributes(dir_.File("missing"), true), 0);
}

TEST_F(FileAccessFsTest, SetAttrMakesReadOnlyOrPlain) {
  const std::string name = dir_.Write("a.txt", "x");
  // Starting with group write set shows that clearing read-only does not restore the earlier mode:
  // 0664 becomes 0444 and then 0644.
  chmod(name.c_str(), 0664);
  // The hidden bit is accepted but has no effect, since hiding depends on the name; reading back
  // gives 1, not 3.
  EXPECT_TRUE(io_.SetAttributes(name, 1 + 2));
  EXPECT_EQ(ModeOf(name), 0444u);
  EXPECT_EQ(io_.Attributes(name), 1);
  EXPECT_TRUE(io_.SetAttributes(name, 0));
  EXPECT_EQ(ModeOf(name), 0644u);
  // Made read-only first, so that the following call has something to clear and the final 0 proves
  // it did.
  EXPECT_TRUE(io_.SetAttributes(name, 1));
  EXPECT_TRUE(io_.SetAttributes(name, 16)) << "the directory bit is dropped, leaving a plain file";
  EXPECT_EQ(io_.Attributes(name), 0);
  EXPECT_FALSE(io_.SetAttributes("  ", 1));
  EXPECT_FALSE(io_.SetAttributes(dir_.File("missing"), 1, true));
  EXPECT_EQ(RaisedBy([&] { io_.SetAttributes(dir_.File("missing"), 1); }).Description,
            SystemText(ENOENT));
}

// ---- Remove

TEST_F(FileAccessFsTest, KillDeletesAndRefusesReadOnlyFiles) {
  const std::string name = dir_.Write("k.txt", "x");
  io_.Remove(name);
  EXPECT_FALSE(Exists(name));
  const std::string read_only = dir_.Write("ro.txt", "x");
  chmod(read_only.c_str(), 0444);
  // On POSIX, unlink needs write permission on the directory, not on the file, so this refusal has
  // to come from FileAccess itself.
  EXPECT_EQ(RaisedBy([&] { io_.Remove(read_only); }).Number, ErrPathFileAccess);
  io_.Remove(read_only, true);
  EXPECT_TRUE(Exists(read_only));
}

TEST_F(FileAccessFsTest, KillOfAMissingFileRaisesAlsoWhenSilent) {
  for (bool silent : {false, true}) {
    const AppError e = RaisedBy([&] { io_.Remove(dir_.File("missing"), silent); });
    EXPECT_EQ(e.Number, ErrSystemMessage);
    EXPECT_EQ(e.Description, SystemText(ENOENT));
  }
  // A directory is refused with the system's own text and not with one of the class's error
  // numbers.
  const AppError e = RaisedBy([&] { io_.Remove(dir_.Path()); });
  EXPECT_EQ(e.Description, SystemText(EISDIR));
}

// ---- Rename

struct NameCase {
  const char* what;
  const char* new_name;  // "@" stands for the temporary directory
  const char* lands_at;  // relative to the temporary directory
};
// GoogleTest finds this overload by argument lookup and prints the case's description instead of
// its raw bytes.
void PrintTo(const NameCase& c, std::ostream* os) {
  *os << c.what;
}

class NameTest : public FileAccessFsTest, public ::testing::WithParamInterface<NameCase> {};

TEST_P(NameTest, CompletesTheNewNameFromTheOldOne) {
  const NameCase& c = GetParam();
  mkdir(dir_.File("docs").c_str(), 0755);
  mkdir(dir_.File("docs/sub").c_str(), 0755);
  const std::string old_name = dir_.Write("docs/a.txt", "moved");
  std::string new_name = c.new_name;
  // The temporary path is unknown when the parameter table is built, so "@" is replaced here.
  // Path() ends in a slash: "@b.txt" becomes the directory followed by "b.txt".
  if (new_name[0] == '@') new_name = dir_.Path() + new_name.substr(1);
  // The old name is docs/a.txt, so a new name that is not a full path is resolved against docs,
  // not against the current directory: "sub/b.txt" lands at docs/sub/b.txt.
  io_.Rename(old_name, new_name);
  EXPECT_FALSE(Exists(old_name));
  EXPECT_EQ(ReadFileBytes(dir_.File(c.lands_at)), "moved");
}

INSTANTIATE_TEST_SUITE_P(
    Names, NameTest,
    ::testing::Values(NameCase{"bare name stays in the directory", "b.txt", "docs/b.txt"},
                      NameCase{"relative path from the directory", "sub/b.txt", "docs/sub/b.txt"},
                      NameCase{"full name as given", "@b.txt", "b.txt"},
                      NameCase{"colon is an ordinary character", "D:b.txt", "docs/D:b.txt"}),
    CaseName());

TEST_F(FileAccessFsTest, NameIgnoresRelativeOldNamesAndNetworkNames) {
  const std::string name = dir_.Write("a.txt", "x");
  const std::string here = io_.CurrentDirectory();
  // From here "a.txt" does name an existing file, so the first rename is ignored for being
  // relative and not because nothing was found.
  ASSERT_EQ(chdir(dir_.Path().c_str()), 0);
  io_.Rename("a.txt", "b.txt");
  io_.Rename("//server/a.txt", "b.txt");
  io_.Rename(name, "//server/b.txt");
  // The current directory belongs to the whole process, so it is put back before the results are
  // checked.
  ASSERT_EQ(chdir(here.c_str()), 0);
  EXPECT_TRUE(Exists(name));
  EXPECT_FALSE(Exists(dir_.File("b.txt")));
}

TEST_F(FileAccessFsTest, NameRefusesAnExistingTargetAndMissingPaths) {
  const std::string name = dir_.Write("a.txt", "a");
  dir_.Write("b.txt", "b");
  // The bare name resolves to the b.txt beside a.txt. Plain rename(2) would replace that file
  // silently, so the existence check must come before it.
  EXPECT_EQ(RaisedBy([&] { io_.Rename(name, "b.txt"); }).Number, ErrFileExists);
  EXPECT_EQ(ReadFileBytes(dir_.File("b.txt")), "b");
  EXPECT_EQ(RaisedBy([&] { io_.Rename(name, "none/b.txt"); }).Number, ErrPathNotFound);
  io_.Rename(name, "b.txt", true);
  EXPECT_TRUE(Exists(name));
  // Silent covers an existing target but not a missing old name, which raises either way, as it
  // does for Remove.
  EXPECT_EQ(RaisedBy([&] { io_.Rename(dir_.File("missing"), "c.txt", true); }).Description,
            SystemText(ENOENT));
}

TEST_F(FileAccessFsTest, NameOfADirectoryWantsAFullNameOnTheSameFileSystem) {
  const std::string old_dir = dir_.File("old");
  mkdir(old_dir.c_str(), 0755);
  io_.Rename(old_dir, dir_.File("new"));
  EXPECT_EQ(FileAccess::KindOf(dir_.File("new")), FileKind::Directory);
  // A file may be given a bare new name, a directory may not. The error is the one for crossing
  // drives, although both names would lie on the same file system.
  EXPECT_EQ(RaisedBy([&] { io_.Rename(dir_.File("new"), "newer"); }).Number, ErrRenameAcrossDrives);
  io_.Rename(dir_.File("new"), "newer", true);
  mkdir(dir_.File("full").c_str(), 0755);
  // The target is an empty directory, which rename(2) would replace, so this too depends on a
  // check made beforehand.
  EXPECT_EQ(RaisedBy([&] { io_.Rename(dir_.File("new"), dir_.File("full")); }).Number,
            ErrFileExists);
  EXPECT_EQ(RaisedBy([&] { io_.Rename(dir_.File("new"), dir_.File("none/new")); }).Number,
            ErrPathNotFound);
}

// A second file system: /dev/shm is a tmpfs wherever the temporary directory lies elsewhere.
class OtherFileSystemTest : public FileAccessFsTest {
 protected:
  void SetUp() override {
    struct stat here, there;
    // A writable array, because mkdtemp replaces the X's in place with the name it made.
    char pattern[] = "/dev/shm/folvane-test-XXXXXX";
    // mkdtemp comes last in the chain, so it runs only once both paths are readable and their
    // device numbers differ; a skipped test leaves no directory behind.
    if (stat("/dev/shm", &there) != 0 || stat(dir_.Path().c_str(), &here) != 0 ||
        here.st_dev == there.st_dev || !mkdtemp(pattern))
      GTEST_SKIP() << "no second file system to move to";
    other_ = std::string(pattern) + "/";
  }
  void TearDown() override {
    std::error_code ec;
    // TearDown also runs after a skip, when other_ is still empty. The error_code overload keeps a
    // failed cleanup from throwing.
    if (!other_.empty()) std::filesystem::remove_all(other_, ec);
  }
  // Ends in a slash so that names can be appended directly; stays empty when the test is skipped.
  std::string other_;
};

TEST_F(OtherFileSystemTest, FileMovesAcrossDirectoryDoesNot) {
  const std::string name = dir_.Write("a.txt", "travels");
  chmod(name.c_str(), 0640);
  // rename(2) cannot cross file systems, so the content and the mode 0640 have to be carried over
  // and the old file removed.
  io_.Rename(name, other_ + "a.txt");
  EXPECT_FALSE(Exists(name));
  EXPECT_EQ(ReadFileBytes(other_ + "a.txt"), "travels");
  EXPECT_EQ(ModeOf(other_ + "a.txt"), 0640u);

  mkdir(dir_.File("d").c_str(), 0755);
  EXPECT_EQ(RaisedBy([&] { io_.Rename(dir_.File("d"), other_ + "d"); }).Number,
            ErrRenameAcrossDrives);
  EXPECT_EQ(FileAccess::KindOf(dir_.File("d")), FileKind::Directory);
}

// ---- Directories

TEST_F(FileAccessFsTest, ChDirAndCurDir) {
  const std::string here = io_.CurrentDirectory();
  EXPECT_EQ(here, std::filesystem::current_path().string());
  mkdir(dir_.File("sub").c_str(), 0755);
  io_.ChangeDirectory(dir_.File("sub"));
  const std::string there = io_.CurrentDirectory();
  // The trailing slash is accepted, and the check of CurrentDirectory below shows that it is not
  // kept. Going back now also leaves the test directory before any check.
  io_.ChangeDirectory(here + "/");
  // The temporary path may run through a symbolic link, while the current directory is reported
  // resolved, so the expected path is made canonical.
  EXPECT_EQ(there, std::filesystem::canonical(dir_.File("sub")).string());
  EXPECT_EQ(io_.CurrentDirectory(), here);

  const std::string file = dir_.Write("file", "x");
  // A missing parent gives ErrPathNotFound; if only the last component is missing, the next call
  // gets the system message for ENOENT. RemoveDirectory makes the same distinction.
  EXPECT_EQ(RaisedBy([&] { io_.ChangeDirectory(dir_.File("none/deeper")); }).Number, ErrPathNotFound);
  const AppError missing = RaisedBy([&] { io_.ChangeDirectory(dir_.File("none")); });
  EXPECT_EQ(missing.Number, ErrSystemMessage);
  EXPECT_EQ(missing.Description, SystemText(ENOENT));
  EXPECT_EQ(RaisedBy([&] { io_.ChangeDirectory(file); }).Description, SystemText(ENOTDIR));
  io_.ChangeDirectory(dir_.File("none"), true);
  EXPECT_EQ(io_.CurrentDirectory(), here);
}

TEST_F(FileAccessFsTest, MkDirAndRmDir) {
  const std::string sub = dir_.File("sub");
  io_.MakeDirectory(sub);
  EXPECT_EQ(FileAccess::KindOf(sub), FileKind::Directory);
  EXPECT_EQ(RaisedBy([&] { io_.MakeDirectory(sub); }).Number, ErrFileExists);
  EXPECT_EQ(RaisedBy([&] { io_.MakeDirectory(dir_.File("a/b")); }).Number, ErrPathNotFound)
      << "directories above are not made";
  io_.MakeDirectory(sub, true);

  dir_.Write("sub/f", "x");
  const AppError full = RaisedBy([&] { io_.RemoveDirectory(sub); });
  EXPECT_EQ(full.Number, ErrDirNotEmpty);
  EXPECT_EQ(full.Description, "The directory is not empty.");
  unlink(dir_.File("sub/f").c_str());
  io_.RemoveDirectory(sub);
  EXPECT_EQ(FileAccess::KindOf(sub), FileKind::Missing);
  EXPECT_EQ(RaisedBy([&] { io_.RemoveDirectory(sub); }).Description, SystemText(ENOENT));
  EXPECT_EQ(RaisedBy([&] { io_.RemoveDirectory(dir_.File("a/b")); }).Number, ErrPathNotFound);
  io_.RemoveDirectory(sub, true);
}

TEST_F(FileAccessFsTest, RmDirRefusesTheCurrentDirectory) {
  const std::string here = io_.CurrentDirectory();
  const std::string sub = dir_.File("current");
  mkdir(sub.c_str(), 0755);
  ASSERT_EQ(chdir(sub.c_str()), 0);
  // Linux lets rmdir remove the current directory by its full path, so the class has to detect
  // this case itself. Both a full path and "." must be recognised.
  const AppError e = RaisedBy([&] { io_.RemoveDirectory(sub); });
  const AppError dot = RaisedBy([&] { io_.RemoveDirectory("."); });
  io_.RemoveDirectory(sub, true);
  // Recorded while still inside sub; the checks wait until the process has left it.
  const bool still_there = FileAccess::KindOf(sub) == FileKind::Directory;
  ASSERT_EQ(chdir(here.c_str()), 0);
  EXPECT_EQ(e.Number, ErrDirIsCurrent);
  EXPECT_EQ(e.Description, "The directory cannot be removed (still current).");
  EXPECT_EQ(dot.Number, ErrDirIsCurrent);
  EXPECT_TRUE(still_there);
}

// Permissions bind only without root's privileges; the checks run in a child that has none.
TEST_F(FileAccessFsTest, RefusedPermissionsAsEachOperationReportsThem) {
  const std::string locked = dir_.File("locked");
  mkdir(locked.c_str(), 0755);
  const std::string file = dir_.Write("locked/f.txt", "x");
  mkdir(dir_.File("locked/d").c_str(), 0755);
  mkdir(dir_.File("closed").c_str(), 0);
  // Locked only after its contents exist, since nothing can be created in it afterwards without
  // privileges.
  chmod(locked.c_str(), 0555);
  // The child needs search permission here to reach locked and closed at all.
  chmod(dir_.Path().c_str(), 0755);
  EXPECT_TRUE(PassesWithoutPrivileges([&] {
    FileAccess io;
    const auto number = [](const std::function<void()>& call) { return RaisedBy(call).Number; };
    // The same cause, a directory without write permission, surfaces under different numbers per
    // operation. The chain stops at the first mismatch and yields only false, so a failure does
    // not say which call differed.
    return number([&] { io.Remove(file); }) == ErrPermissionDenied &&
           number([&] { io.MakeDirectory(locked + "/new"); }) == ErrPathFileAccess &&
           number([&] { io.RemoveDirectory(locked + "/d"); }) == ErrPathFileAccess &&
           number([&] { io.ChangeDirectory(dir_.File("closed")); }) == ErrPathFileAccess &&
           number([&] { io.CopyFile(file, locked + "/copy"); }) == ErrSystemMessage &&
           number([&] { io.Open(locked + "/new.txt", 2, 3, 1); }) == ErrSystemMessage;
  }));
}

// ---- CopyFile

TEST_F(FileAccessFsTest, FileCopyCopiesBytesPermissionsAndTime) {
  // The size, 300003 bytes, is meant to need more than one small read, and the distinct tail would
  // reveal a lost last piece.
  const std::string from = dir_.Write("from.txt", std::string(300000, 'c') + "end");
  chmod(from.c_str(), 0640);
  // Access time first, then modification time. The two differ, so mixing them up would fail the
  // check, and both lie far in the past, so the time of copying cannot match by chance.
  const struct timespec times[2] = {{1000, 0}, {1000000000, 0}};
  utimensat(AT_FDCWD, from.c_str(), times, 0);
  EXPECT_TRUE(io_.CopyFile(from, dir_.File("to.txt")));
  EXPECT_EQ(ReadFileBytes(dir_.File("to.txt")), ReadFileBytes(from));
  EXPECT_EQ(ModeOf(dir_.File("to.txt")), 0640u);
  struct stat st;
  stat(dir_.File("to.txt").c_str(), &st);
  EXPECT_EQ(st.st_mtim.tv_sec, 1000000000);
}

TEST_F(FileAccessFsTest, FileCopyOntoAnExistingFile) {
  const std::string from = dir_.Write("from.txt", "new");
  const std::string to = dir_.Write("to.txt", "old content");
  const AppError e = RaisedBy([&] { io_.CopyFile(from, to); });
  EXPECT_EQ(e.Number, ErrSystemMessage) << "exists: a system message, not 58";
  EXPECT_EQ(e.Description, SystemText(EEXIST));
  // The third argument refuses an existing target and the fourth silences the error. The call
  // above raises with both left out, so refusing is the default.
  EXPECT_FALSE(io_.CopyFile(from, to, true, true));
  EXPECT_EQ(ReadFileBytes(to), "old content");
  // The new content is shorter than the old, so a copy that did not truncate would leave "new
  // content".
  EXPECT_TRUE(io_.CopyFile(from, to, false));
  EXPECT_EQ(ReadFileBytes(to), "new");
  EXPECT_FALSE(io_.CopyFile(from, from, false, true)) << "a copy onto itself would empty it";
  EXPECT_EQ(ReadFileBytes(from), "new");
}

TEST_F(FileAccessFsTest, FileCopyFailures) {
  const std::string from = dir_.Write("from.txt", "x");
  // A missing source has its own number here, unlike Attributes and Remove, which report the
  // system message.
  EXPECT_EQ(RaisedBy([&] { io_.CopyFile(dir_.File("missing"), dir_.File("to")); }).Number,
            ErrFileNotFound);
  EXPECT_EQ(RaisedBy([&] { io_.CopyFile(from, dir_.File("none/to")); }).Number, ErrPathNotFound);
  EXPECT_EQ(RaisedBy([&] { io_.CopyFile(dir_.Path(), dir_.File("to")); }).Description,
            SystemText(EISDIR));
  EXPECT_FALSE(io_.CopyFile(" ", dir_.File("to")));
  // A file held without sharing is not copied, and a copy does not overwrite one.
  const std::string held = dir_.Write("held.txt", "held");
  // The same object holds the file open and then tries to copy it, so the hold counts within one
  // process as well.
  io_.Open(held, 1, 3, 2);
  const std::string sharing = FormatSystemError(platform::kErrorSharingViolation);
  EXPECT_EQ(RaisedBy([&] { io_.CopyFile(held, dir_.File("copy")); }).Description, sharing);
  // Overwriting is allowed in this call, so the refusal comes from the hold and not from the
  // target's existence.
  EXPECT_EQ(RaisedBy([&] { io_.CopyFile(from, held, false); }).Description, sharing);
  EXPECT_EQ(ReadFileBytes(held), "held");
  // A refused source must not leave an empty target behind.
  EXPECT_FALSE(std::filesystem::exists(dir_.File("copy")));
}

}  // namespace
