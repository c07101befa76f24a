// The file class on open handles: opening, share locks, closing, lifetime, line reading,
// positions, block reading and writing, lengths.
#include "fileio/file_access.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "platform/app_error.h"
#include "platform/system_error.h"
#include "platform/utf8_cut.h"
#include "support/case_name.h"
#include "support/temp_dir.h"

using platform::FormatSystemError;

// Shared with the other tests of this directory, which declare them.
AppError RaisedBy(const std::function<void()>& call) {
  try {
    call();
  } catch (const AppError& e) {
    return e;
  }
  // Number 0 and this text match none of the errors the tests expect, so a call that raised
  // nothing fails the caller's comparison. The cross-process lock test relies on it too: 0 there
  // means that the open succeeded.
  return AppError(0, "nothing raised");
}

// Runs `check` in a child process that permissions bind (root gives its privileges up there);
// true when the check passed.
bool PassesWithoutPrivileges(const std::function<bool()>& check) {
  // The check runs in a forked copy because dropping privileges can't be undone, and the remaining
  // tests still need the parent's.
  const pid_t pid = fork();
  if (pid == 0) {
    // The group goes first: once the user id is dropped, the process may no longer change its
    // group. Status 2 marks a failed drop, so the check is never run as root by mistake.
    if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(2);
    // The exit status is the one thing that reaches the parent; an EXPECT that fails in the child
    // would go unnoticed there. _exit also skips the destructors and exit handlers copied from the
    // parent, which would otherwise act on the fixture's files a second time.
    _exit(check() ? 0 : 1);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  // WIFEXITED comes first, so a child killed by a signal counts as failed, whatever its status
  // bits hold.
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

namespace {

std::string SystemText(int err) {
  return FormatSystemError(platform::SystemErrorCode(err));
}

// F_GETFD fails with EBADF on a closed number and changes nothing on an open one, so tests can
// probe a handle without moving its position.
bool IsOpen(int fd) {
  return fcntl(fd, F_GETFD) != -1;
}

struct ReadResult {
  std::vector<std::string> lines;
  bool ended = false;  // the end was reported before the guard ran out
};

// Reads the way the page builder does: ReadLine until the end is reported, asking AtEnd, the
// position and the length after every line; the position must grow by the bytes consumed.
ReadResult ReadLines(FileAccess& io, int32_t h, int guard = 100000) {
  ReadResult r;
  std::string line;
  int32_t count = 0;
  bool at_end = false;
  // Method 3 moves relative to the current position, so a distance of 0 only asks where the handle
  // stands.
  double before = io.Seek(h, 0, 3, true);
  // The guard counts calls, including the one that reports the end: a file of n lines needs n + 1.
  // When it runs out first, `ended` stays false, so a reader that loops forever becomes a failed
  // test and not a hang.
  while (guard-- > 0) {
    io.ReadLine(h, line, count, true, &at_end);
    const double after = io.Seek(h, 0, 3, true);
    // The count covers the line end and any byte-order mark as well as the text: reading "A\r\n"
    // must move the position by 3 although the line is "A".
    EXPECT_EQ(after - before, count);
    before = after;
    (void)io.AtEnd(h);
    (void)io.Length(h, true);
    // The flag decides, not the text, so a line of the file that happens to equal the marker is
    // still collected as a line.
    if (at_end) {
      EXPECT_EQ(line, kEndOfFileMarker);
      r.ended = true;
      break;
    }
    r.lines.push_back(line);
  }
  return r;
}

class FileAccessTest : public ::testing::Test {
 protected:
  // The buffer size is set through a free function and belongs to no instance, so a size chosen by
  // one test would carry over into the next without this reset.
  void TearDown() override { SetLineBufferSize(0); }
  // Members are destroyed in reverse order, so `io_` closes its file before the directory object
  // goes away. Keep `dir_` declared first.
  TempDir dir_;
  FileAccess io_;
};

// ---- Opening and the fields

TEST_F(FileAccessTest, OpenSetsTheFieldsFromTheCodesAsGiven) {
  const std::string name = dir_.Write("a.txt", "abc");
  // The detour through "./" shows that FileName gives back the text as passed in, not a tidied
  // path.
  const std::string given = dir_.Path() + "./a.txt";
  // After the name come access, share mode and disposition. The three values differ, so two fields
  // filled in the wrong order would show up below.
  const int32_t h = io_.Open(given, 1, 3, 2);
  EXPECT_GT(h, 0);
  EXPECT_EQ(io_.Handle(), h);
  EXPECT_EQ(io_.FileName(), given);
  EXPECT_EQ(io_.DesiredAccess(), 1);
  EXPECT_EQ(io_.ShareMode(), 3);
  EXPECT_EQ(io_.Disposition(), 2);
}

TEST_F(FileAccessTest, BlankNameOpensNothingAndRaisesNothing) {
  const int32_t h = io_.Open(dir_.Write("a.txt", "abc"), 1, 3, 2);
  EXPECT_EQ(io_.Open("   ", 1, 3, 2), 0);
  EXPECT_EQ(io_.Open("", 1, 3, 2), 0);
  // A return of 0 for a blank name doesn't mean that the instance let go of its file: the earlier
  // handle stays in the field.
  EXPECT_EQ(io_.Handle(), h);
}

TEST_F(FileAccessTest, OpenFailuresCarryTheSystemsMessage) {
  // This file has to exist, so that the case with disposition 0 fails because of its code and not
  // because the file is missing.
  dir_.Write("a.txt", "abc");
  struct Case {
    const char* what;
    std::string name;
    int32_t disposition;
    std::string description;
  };
  const Case cases[] = {
      {"missing file", dir_.File("missing.txt"), 2, SystemText(ENOENT)},
      {"missing directory", dir_.File("none/a.txt"), 2,
       FormatSystemError(platform::kErrorPathNotFound)},
      {"creation code outside the table", dir_.File("a.txt"), 0, SystemText(EINVAL)},
      {"a directory", dir_.Path(), 2, SystemText(EISDIR)},
      {"a directory to create", dir_.Path(), 1, SystemText(EISDIR)},
      {"a name of 5000 bytes", dir_.Path() + std::string(5000, 'n'), 2, SystemText(ENAMETOOLONG)},
  };
  for (const Case& c : cases) {
    const AppError e = RaisedBy([&] { io_.Open(c.name, 1, 3, c.disposition); });
    EXPECT_EQ(e.Number, ErrSystemMessage) << c.what;
    EXPECT_EQ(e.Description, c.description) << c.what;
    EXPECT_EQ(io_.Handle(), 0) << c.what;
  }
  // Pins the form of the message itself: the C library's text followed by one newline. The cases
  // above compare against the same helper and would miss a change in it.
  EXPECT_EQ(SystemText(ENOENT), std::string(strerror(ENOENT)) + "\n");
}

TEST_F(FileAccessTest, ReadOnlyFileIsRefusedForWritingOnlyBeforeAnythingOpens) {
  const std::string name = dir_.Write("ro.txt", "abc");
  // The kernel lets root write to a file of mode 0444, and this test doesn't drop privileges.
  // Under root, the refusal must therefore come from the class looking at the file, not from a
  // failed system call.
  chmod(name.c_str(), 0444);
  EXPECT_EQ(RaisedBy([&] { io_.Open(name, 2, 3, 2); }).Number, ErrPermissionDenied);
  EXPECT_EQ(io_.Handle(), 0);
  EXPECT_GT(io_.Open(name, 1, 3, 2), 0);
}

TEST_F(FileAccessTest, UnreadableFileGivesPermissionDenied) {
  const std::string name = dir_.Write("secret.txt", "abc");
  // Mode 0200 denies reading to the owner as well as to others, so the case works both for an
  // ordinary user, who owns the file, and for the unprivileged id that root switches to.
  chmod(name.c_str(), 0200);
  // The unprivileged id has to get through the directory; otherwise the refusal would come from
  // there and say nothing about the file's own mode.
  chmod(dir_.Path().c_str(), 0755);
  EXPECT_TRUE(PassesWithoutPrivileges([&] {
    FileAccess io;
    const AppError e = RaisedBy([&] { io.Open(name, 1, 3, 2); });
    return e.Number == ErrSystemMessage && e.Description == SystemText(EACCES);
  }));
}

TEST_F(FileAccessTest, CreateMakesOrEmptiesTheFile) {
  const std::string name = dir_.Write("c.txt", "old content");
  int32_t written = 0;
  const int32_t h = io_.Open(name, 2, 3, 1);
  // Three bytes written over "old content" without emptying it would leave "new content"; reading
  // back just "new" proves that the old bytes were dropped.
  io_.Write(h, "new", written);
  io_.Close();
  EXPECT_EQ(ReadFileBytes(name), "new");

  EXPECT_GT(io_.Open(name, 1, 3, 1), 0);  // reading, but created anew all the same
  EXPECT_EQ(ReadFileBytes(name), "");
  io_.Close();
  EXPECT_GT(io_.Open(dir_.File("fresh.txt"), 2, 3, 1), 0);
  EXPECT_EQ(FileAccess::KindOf(dir_.File("fresh.txt")), FileKind::Regular);
}

TEST_F(FileAccessTest, AccessOutsideTheTableGivesAHandleThatOnlyAnswersQuestions) {
  const std::string name = dir_.Write("q.txt", "line\r\n");
  const int32_t h = io_.Open(name, 7, 3, 2);
  // Six bytes: "line" and its CR LF. The length is available although the access code permits no
  // reading.
  EXPECT_EQ(io_.Length(h, false), 6);
  std::string line;
  int32_t count = 0;
  bool at_end = false;
  io_.ReadLine(h, line, count, true, &at_end);
  EXPECT_TRUE(at_end);
  FileAccess other;  // it holds no lock
  EXPECT_GT(other.Open(name, 1, 3, 2), 0);
}

TEST_F(FileAccessTest, FifoOpensWithoutWaitingAndEndsAtOnceWithoutWriter) {
  const std::string name = dir_.File("fifo");
  ASSERT_EQ(mkfifo(name.c_str(), 0600), 0);
  EXPECT_EQ(FileAccess::KindOf(name), FileKind::Fifo);
  // An ordinary blocking open of a FIFO for reading waits until a writer appears. No writer ever
  // does here, so such an open would hang the test.
  const int32_t h = io_.Open(name, 1, 3, 2);
  EXPECT_GT(h, 0);
  EXPECT_TRUE(ReadLines(io_, h).ended);
}

TEST_F(FileAccessTest, HandleIsNeverZero) {
  const std::string name = dir_.Write("z.txt", "zero\r\n");
  const int saved = dup(0);
  // The kernel hands out the lowest free descriptor, so with 0 closed a plain open would return 0,
  // the value the class uses for "no handle".
  close(0);
  const int32_t h = io_.Open(name, 1, 3, 2);
  // Taken before standard input is put back, because descriptor 0 is open again after dup2. The
  // expectations also wait until then, so a failure can't leave the process without its standard
  // input.
  const bool zero_free = !IsOpen(0);
  dup2(saved, 0);
  close(saved);
  EXPECT_GT(h, 0);
  EXPECT_TRUE(zero_free);
  EXPECT_EQ(ReadLines(io_, h).lines, std::vector<std::string>{"zero"});
}

TEST_F(FileAccessTest, KindOfTellsRegularFilesFromTheRest) {
  const std::string file = dir_.Write("f.txt", "x");
  ASSERT_EQ(symlink(file.c_str(), dir_.File("link").c_str()), 0);
  // A link to nothing counts as missing and a link to a file as regular, so KindOf must judge the
  // target and not the link.
  ASSERT_EQ(symlink(dir_.File("gone").c_str(), dir_.File("dangling").c_str()), 0);
  const int sock = socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  const std::string socket_name = dir_.File("sock");
  // The structure was zeroed, so copying one byte less than the array holds always leaves a
  // terminating NUL.
  std::strncpy(address.sun_path, socket_name.c_str(), sizeof address.sun_path - 1);
  const bool bound = bind(sock, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
  // Closing the socket doesn't remove its name from the directory, so KindOf still has something
  // to look at.
  close(sock);
  EXPECT_EQ(FileAccess::KindOf(file), FileKind::Regular);
  EXPECT_EQ(FileAccess::KindOf(dir_.File("link")), FileKind::Regular);
  EXPECT_EQ(FileAccess::KindOf(dir_.File("dangling")), FileKind::Missing);
  EXPECT_EQ(FileAccess::KindOf(dir_.File("missing")), FileKind::Missing);
  EXPECT_EQ(FileAccess::KindOf(dir_.Path()), FileKind::Directory);
  EXPECT_EQ(FileAccess::KindOf("/dev/zero"), FileKind::Device);
  if (bound) {
    EXPECT_EQ(FileAccess::KindOf(socket_name), FileKind::Other);
  }
}

// ---- Share modes

TEST_F(FileAccessTest, UnsharedOpenLocksOutEveryOtherOpenUntilClosed) {
  const std::string name = dir_.Write("l.txt", "abc");
  const int32_t h = io_.Open(name, 1, 3, 2);
  FileAccess other;
  // The instance that holds the file is refused just like the other one: the lock belongs to the
  // open handle, not to the object or the process. The second open asks for sharing and fails all
  // the same.
  for (FileAccess* io : {&io_, &other}) {
    const AppError e = RaisedBy([&] { io->Open(name, 1, 1, 2); });
    EXPECT_EQ(e.Number, ErrSystemMessage);
    EXPECT_EQ(e.Description, FormatSystemError(platform::kErrorSharingViolation));
  }
  // Here the refused open through `io_` leaves the held handle in the field, so the caller can
  // still reach and close it.
  EXPECT_EQ(io_.Handle(), h);
  // Emptying a held file is refused before it happens.
  EXPECT_EQ(RaisedBy([&] { other.Open(name, 2, 3, 1); }).Number, ErrSystemMessage);
  EXPECT_EQ(ReadFileBytes(name), "abc");
  io_.Close();
  EXPECT_GT(other.Open(name, 1, 3, 2), 0);
}

TEST_F(FileAccessTest, SharingOpensGoTogetherButNotWithAnUnsharedOne) {
  const std::string name = dir_.Write("s.txt", "abc");
  FileAccess first, second, third;
  EXPECT_GT(first.Open(name, 1, 1, 2), 0);
  // Share codes 1 and 2 both count as sharing and may differ between holders; code 3 is the one
  // that wants the file alone.
  EXPECT_GT(second.Open(name, 1, 2, 2), 0);
  EXPECT_EQ(RaisedBy([&] { third.Open(name, 1, 3, 2); }).Number, ErrSystemMessage);
}

TEST_F(FileAccessTest, LockHoldsAgainstAnotherProcessBothWays) {
  const std::string name = dir_.Write("p.txt", "abc");
  const auto child_open_fails = [&] {
    const pid_t pid = fork();
    if (pid == 0) {
      // The child needs an instance of its own, since `io_` is a copy that still carries the
      // parent's handle.
      FileAccess io;
      const AppError e = RaisedBy([&] { io.Open(name, 1, 3, 2); });
      _exit(e.Number == ErrSystemMessage ? 0 : 1);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
  };
  io_.Open(name, 1, 3, 2);
  EXPECT_TRUE(child_open_fails());
  io_.Close();
  // With the lock gone the child's open succeeds, RaisedBy returns number 0, and the child exits
  // with 1, which the lambda turns into false.
  EXPECT_FALSE(child_open_fails());

  // The child holds the file while the parent tries.
  int to_parent[2], to_child[2];
  ASSERT_EQ(pipe(to_parent), 0);
  ASSERT_EQ(pipe(to_child), 0);
  const pid_t pid = fork();
  if (pid == 0) {
    FileAccess io;
    io.Open(name, 1, 3, 2);
    char c = 'o';
    (void)!write(to_parent[1], &c, 1);
    (void)!read(to_child[0], &c, 1);
    _exit(0);
  }
  char c = 0;
  // Blocks until the child's byte arrives, which is sent after its Open has returned. Without this
  // wait the parent might try first and find the file free.
  ASSERT_EQ(read(to_parent[0], &c, 1), 1);
  EXPECT_EQ(RaisedBy([&] { io_.Open(name, 1, 3, 2); }).Number, ErrSystemMessage);
  (void)!write(to_child[1], &c, 1);
  // The lock goes when the child's descriptors do, at its exit, so the next open may not be tried
  // before the child is gone.
  waitpid(pid, nullptr, 0);
  EXPECT_GT(io_.Open(name, 1, 3, 2), 0);
  for (int fd : {to_parent[0], to_parent[1], to_child[0], to_child[1]}) close(fd);
}

// ---- Closing and lifetime

TEST_F(FileAccessTest, CloseOwnHandleTwiceAndZero) {
  const int32_t h = io_.Open(dir_.Write("a.txt", "abc"), 1, 3, 2);
  // Zero means "no handle", so closing it must do nothing. It must not be taken as the instance's
  // own handle, nor as standard input.
  io_.Close(0);
  EXPECT_TRUE(IsOpen(h));
  io_.Close();
  EXPECT_FALSE(IsOpen(h));
  EXPECT_EQ(io_.Handle(), 0);
  EXPECT_EQ(io_.FileName(), "");
  EXPECT_EQ(io_.DesiredAccess() + io_.ShareMode() + io_.Disposition(), 0);
  // Descriptor numbers are reused, lowest first. If the second Close still remembered the old
  // number, it would close this unrelated file.
  const int reused = open("/dev/null", O_RDONLY);  // likely the number just freed
  io_.Close();
  EXPECT_TRUE(IsOpen(reused));
  close(reused);
}

TEST_F(FileAccessTest, CloseOfAForeignHandleLeavesTheFields) {
  const int32_t h = io_.Open(dir_.Write("a.txt", "abc"), 1, 3, 2);
  const int foreign = open("/dev/null", O_RDONLY);
  // Close accepts a descriptor the class never opened. Since it isn't the instance's current
  // handle, the fields have to stay as they are.
  io_.Close(foreign);
  EXPECT_FALSE(IsOpen(foreign));
  EXPECT_EQ(io_.Handle(), h);
  EXPECT_TRUE(IsOpen(h));
}

TEST_F(FileAccessTest, CloseGivenTheOwnHandleByValueClosesItOnce) {
  int32_t h = 0;
  int reused = -1;
  {
    FileAccess io;
    h = io.Open(dir_.Write("a.txt", "abc"), 1, 3, 2);
    io.Close(h);
    EXPECT_EQ(io.Handle(), 0);
    reused = open("/dev/null", O_RDONLY);
    // The test proves something only when the number really is reused, so this is checked and not
    // assumed: a second close at the end of the block would then hit `reused`.
    EXPECT_EQ(reused, h);
  }  // destruction must not close the number again
  EXPECT_TRUE(IsOpen(reused));
  close(reused);
}

TEST_F(FileAccessTest, ReleasingTheInstanceClosesItsFileAndLock) {
  const std::string name = dir_.Write("a.txt", "abc");
  int32_t h = 0;
  {
    FileAccess io;
    h = io.Open(name, 1, 3, 2);
  }
  EXPECT_FALSE(IsOpen(h));
  EXPECT_GT(io_.Open(name, 1, 3, 2), 0);
}

TEST_F(FileAccessTest, OpeningAgainKeepsTheEarlierHandleOpen) {
  const int32_t first = io_.Open(dir_.Write("a.txt", "first\r\n"), 1, 3, 2);
  // The fields describe the latest open only. The first handle stays valid, but from here on the
  // caller must remember its number to read or close it.
  const int32_t second = io_.Open(dir_.Write("b.txt", "second\r\n"), 1, 3, 2);
  EXPECT_EQ(io_.Handle(), second);
  EXPECT_EQ(io_.FileName(), dir_.File("b.txt"));
  EXPECT_EQ(ReadLines(io_, first).lines, std::vector<std::string>{"first"});
  io_.Close(first);
  EXPECT_FALSE(IsOpen(first));
  EXPECT_EQ(io_.Handle(), second);
}

// ---- Line reading

struct LineCase {
  const char* what;
  std::string bytes;
  std::vector<std::string> lines;
};
// GoogleTest finds this by argument type and prints the case's label in its messages; otherwise it
// would dump the structure's raw bytes.
void PrintTo(const LineCase& c, std::ostream* os) {
  *os << c.what;
}

// Bytes next to the line ends' values, spread over the words the reader scans at once.
const std::string kNoLineEnds = [] {
  // The length of 14 is needed because the literal contains a NUL. It isn't a multiple of 4 or 8,
  // so consecutive repeats start at different offsets in a word. 0x8A, 0x8D and 0x9A are LF, CR
  // and SUB with the top bit set, which a careless word-wide scan could mistake for them.
  std::string s;
  for (int i = 0; i < 6; ++i)
    s += std::string("\t\x01\x0B\x0C\x0E\x19\x1B\x8A\x8D\x9A\xFF\0 x", 14);
  return s;
}();

// Lines of 0 to 40 bytes, each line end of each kind, so that every offset in a scanned word
// meets one.
LineCase EveryOffset() {
  LineCase c{"a line end at every offset", "", {}};
  const char* ends[] = {"\r\n", "\n", "\r", "\x1A"};
  for (int length = 0; length <= 40; ++length) {
    // The length picks both letter and line end: 5 gives "fffff" followed by LF, since 5 % 4 is 1.
    // A lone CR follows lengths 2, 6, 10 and so on, and the next line is never empty, so no CR is
    // accidentally joined with an LF.
    c.lines.push_back(std::string(length, static_cast<char>('a' + length % 26)));
    c.bytes += c.lines.back() + ends[length % 4];
  }
  return c;
}

// A UTF-16 text with its byte-order mark, little-endian or big-endian.
std::string Utf16(const std::u16string& text, bool little) {
  std::string bytes = little ? "\xFF\xFE" : "\xFE\xFF";
  for (const char16_t unit : text) {
    // Each unit is split into bytes and written in the order asked for: U+00C4 becomes C4 00 in
    // little-endian and 00 C4 in big-endian.
    const char low = static_cast<char>(unit & 0xFF), high = static_cast<char>(unit >> 8);
    bytes += little ? std::string{low, high} : std::string{high, low};
  }
  return bytes;
}

class ReadLineTest : public FileAccessTest, public ::testing::WithParamInterface<LineCase> {};

// Every case at several buffer sizes, so that line ends fall on the buffer's edges.
TEST_P(ReadLineTest, SplitsLinesAndEndsOnce) {
  const LineCase& c = GetParam();
  // With a buffer of 1 byte, CR and LF can never be in it together, nor can both bytes of a UTF-16
  // unit, so the reader has to carry its state from one fill to the next. Size 0 is the value
  // TearDown restores.
  for (size_t buffer : {1, 2, 3, 7, 0}) {
    SetLineBufferSize(buffer);
    FileAccess io;
    const int32_t h = io.Open(dir_.Write("t.txt", c.bytes), 1, 3, 2);
    // The longest case, with line lengths 0 to 40, has 41 lines and needs 42 calls, so 100 is
    // enough and still stops a runaway loop quickly.
    const ReadResult r = ReadLines(io, h, 100);
    EXPECT_TRUE(r.ended) << "buffer " << buffer;
    EXPECT_EQ(r.lines, c.lines) << "buffer " << buffer;
    EXPECT_EQ(io.Seek(h, 0, 3, true), static_cast<double>(c.bytes.size()));
    EXPECT_TRUE(io.AtEnd(h));
    // A guard of 1 allows a single call, which must report the end again at once and consume
    // nothing.
    EXPECT_TRUE(ReadLines(io, h, 1).ended) << "the end stays the end";
  }
}

// CR LF counts as one line end, so in "A\r\r\nB" the first CR ends "A" and the second, with its
// LF, ends an empty line. SUB ends a line as well, except as the last byte with no text before it,
// where it adds none. Literals are split after escapes such as \x1A because a following "B" would
// be read as another hex digit. Texts containing NUL carry an explicit length, or they would stop
// there.
INSTANTIATE_TEST_SUITE_P(
    LineEnds, ReadLineTest,
    ::testing::Values(
        LineCase{"CR LF lines", "A\r\nB\r\n", {"A", "B"}},
        LineCase{"last line without line end", "A\r\nB", {"A", "B"}},
        LineCase{"one byte", "x", {"x"}}, LineCase{"empty file", "", {}},
        LineCase{"LF only", "one\ntwo\n", {"one", "two"}},
        LineCase{"lone CR", "a\rb\r", {"a", "b"}},
        LineCase{"CR CR LF gives one empty line", "A\r\r\nB", {"A", "", "B"}},
        LineCase{"LF CR are two line ends", "A\n\rB", {"A", "", "B"}},
        LineCase{"empty lines kept", "A\r\n\r\n\n", {"A", "", ""}},
        LineCase{"SUB ends a line and reading goes on",
                 "A\x1A"
                 "B\r\n",
                 {"A", "B"}},
        LineCase{"SUB after the last line end is no line", "A\r\n\x1A", {"A"}},
        LineCase{"SUB alone is no line", "\x1A", {}},
        LineCase{"SUB before a SUB at the end is an empty line", "A\r\n\x1A\x1A", {"A", ""}},
        LineCase{"a text line reading $EOF", "$EOF\r\nafter\r\n$EOF", {"$EOF", "after", "$EOF"}},
        LineCase{"NUL, TAB and 8-bit bytes kept",
                 std::string("a\0b\t\xE9\r\n", 7),
                 {std::string("a\0b\t\xE9", 5)}},
        LineCase{"long line", std::string(1000, 'w') + "\r\nz", {std::string(1000, 'w'), "z"}},
        LineCase{"control and 8-bit bytes that end no line",
                 kNoLineEnds + "\n" + kNoLineEnds,
                 {kNoLineEnds, kNoLineEnds}},
        EveryOffset(),
        LineCase{"a UTF-8 mark is no part of the first line",
                 "\xEF\xBB\xBF"
                 "A\r\nB",
                 {"A", "B"}},
        LineCase{"UTF-16 LE with CR LF, decoded to UTF-8",
                 Utf16(u"A\r\n\u00C4b\r\n", true),
                 {"A",
                  "\xC3\x84"
                  "b"}},
        LineCase{"UTF-16 BE with LF", Utf16(u"one\ntwo\n\nend", false), {"one", "two", "", "end"}},
        LineCase{"UTF-16 LE with CR and a pair of surrogates",
                 Utf16(u"x\r\U0001F600y", true),
                 {"x", "\xF0\x9F\x98\x80y"}},
        LineCase{"UTF-16 BE: a lone surrogate and a lone last byte are replaced",
                 Utf16(u"a\xD800"
                       u"b\n",
                       false) +
                     "c",
                 {"a\xEF\xBF\xBD"
                  "b",
                  "\xEF\xBF\xBD"}},
        LineCase{"UTF-16: NUL and 8-bit characters kept, SUB ends a line",
                 Utf16(std::u16string(u"n\0\u00E9\x1A", 4), true),
                 {std::string("n\0\xC3\xA9", 4)}},
        LineCase{"UTF-16 mark alone", Utf16(u"", false), {}}),
    CaseName());

TEST_F(FileAccessTest, EofIsTrueRightAfterTheLastLine) {
  struct Case {
    const char* bytes;
    std::vector<bool> eof_after_each_line;
  };
  const Case cases[] = {
      {"A\r\nB\r\n", {false, true}},
      {"A\r\nB", {false, true}},
      {"A\n\n", {false, true}},
  };
  for (const Case& c : cases) {
    const int32_t h = io_.Open(dir_.Write("e.txt", c.bytes), 1, 3, 2);
    EXPECT_FALSE(io_.AtEnd(h)) << c.bytes;
    std::string line;
    int32_t count = 0;
    // The end must be known together with the last line: after "B" in "A\r\nB", AtEnd is already
    // true without another ReadLine. Otherwise, a loop that tests AtEnd first would process the
    // marker as a line.
    for (bool expected : c.eof_after_each_line) {
      io_.ReadLine(h, line, count);
      EXPECT_EQ(io_.AtEnd(h), expected) << c.bytes << " after " << line;
    }
    io_.Close();
  }
  EXPECT_TRUE(io_.AtEnd(io_.Open(dir_.Write("empty.txt", ""), 1, 3, 2)));
}

TEST_F(FileAccessTest, LongLinesAreKeptOnlyUpToTheLimit) {
  struct Case {
    std::string bytes;
    size_t limit;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {"abcdefgh\r\nxy\r\n", 4, {"abcd", "xy"}},
      {"abcd\r\n", 4, {"abcd"}},                      // exactly the limit: nothing cut
      {"ab\xC3\xA9z\r\nq", 3, {"ab", "q"}},           // the cut would split the character
      {"ab\xE2\x82\xAC\r\n", 5, {"ab\xE2\x82\xAC"}},  // a whole character at the limit stays
      {std::string(300000, 'x') + "\nend", 10, {std::string(10, 'x'), "end"}},
  };
  for (const Case& c : cases) {
    SetLineBufferSize(7);  // line ends and cuts fall on the buffer's edges
    const int32_t h = io_.Open(dir_.Write("long.txt", c.bytes), 1, 3, 2);
    std::vector<std::string> lines;
    std::string line;
    int32_t count = 0;
    bool at_end = false;
    int64_t consumed = 0;
    for (int guard = 0; guard < 10; ++guard) {
      io_.ReadLine(h, line, count, true, &at_end, c.limit);
      // The count includes the bytes that were cut off: the first case reports 10 for
      // "abcdefgh\r\n", although only "abcd" is kept, and then 4, together the file's 14 bytes.
      consumed += count;
      if (at_end) break;
      lines.push_back(line);
    }
    EXPECT_EQ(lines, c.lines) << c.bytes.substr(0, 20);
    EXPECT_EQ(consumed, static_cast<int64_t>(c.bytes.size()));  // the rest was read past
    io_.Close();
  }
}

// Readers that lay lines out take a long line whole, in pieces: the pieces joined are the line,
// none ends inside a UTF-8 character, each but the last says the line goes on, and the line end
// (CR LF too, across the buffer's edges) ends the last piece.
TEST_F(FileAccessTest, LongLinesComeWholeInPieces) {
  struct Case {
    const char* what;
    std::string bytes;
    size_t limit;
    std::vector<std::string> lines;
  };
  // At 300002 bytes and a limit of 65536 this line takes at least five pieces, so joining is
  // tested well beyond a single continuation.
  const std::string big = std::string(300000, 'x') + "yz";
  const Case cases[] = {
      {"a line of pieces, then the next", "abcdefghij\r\nxy\r\n", 4, {"abcdefghij", "xy"}},
      {"exactly the limit", "abcd\r\nq", 4, {"abcd", "q"}},
      {"a character is never split",
       "ab\xC3\xA9z\xE2\x82\xACw\nq",
       3,
       {"ab\xC3\xA9z\xE2\x82\xACw", "q"}},
      {"the last line without a line end", "abcdefghi", 4, {"abcdefghi"}},
      {"eight-bit text", "caf\xE9\xE9\xE9\xE9 ok\r\n", 4, {"caf\xE9\xE9\xE9\xE9 ok"}},
      {"a huge line", big + "\nend", 65536, {big, "end"}},
      {"UTF-16 text",
       std::string("\xFF\xFE", 2) + std::string("a\0b\0c\0d\0e\0f\0\r\0\n\0g\0", 18),
       4,
       {"abcdef", "g"}},
  };
  for (const Case& c : cases) {
    SetLineBufferSize(7);  // line ends and pieces fall on the buffer's edges
    const int32_t h = io_.Open(dir_.Write("long.txt", c.bytes), 1, 3, 2);
    std::vector<std::string> lines;
    std::string line;
    int32_t count = 0;
    bool at_end = false, goes_on = false, continuing = false;
    int64_t consumed = 0;
    for (int guard = 0; guard < 400000; ++guard) {
      io_.ReadLine(h, line, count, true, &at_end, c.limit, &goes_on);
      consumed += count;
      if (at_end) break;
      // A piece may exceed the limit by up to 3 bytes, enough to finish a four-byte UTF-8
      // character that has begun.
      EXPECT_LE(line.size(), c.limit + 3) << c.what;
      // Asking for a cut at the full length has to shorten nothing; a smaller result would mean
      // that the piece ends inside a character.
      EXPECT_EQ(platform::Utf8CutLength(line, line.size()), line.size());
      if (continuing)
        lines.back() += line;
      else
        lines.push_back(line);
      // `goes_on` speaks about the piece just read, so it decides what happens to the next one. It
      // has to be copied after the append above, not before.
      continuing = goes_on;
    }
    EXPECT_FALSE(continuing) << c.what;
    EXPECT_EQ(lines, c.lines) << c.what;
    EXPECT_EQ(consumed, static_cast<int64_t>(c.bytes.size())) << c.what;
    io_.Close();
  }
}

TEST_F(FileAccessTest, HandleZeroRaisesWhateverSilentSays) {
  // The outputs start with leftovers on purpose: they must be cleared before the error is raised,
  // so a caller that catches it doesn't go on with old text or an old count.
  std::string text = "keep";
  int32_t count = 5;
  bool at_end = true;
  EXPECT_EQ(RaisedBy([&] { io_.ReadLine(0, text, count, true, &at_end); }).Number,
            ErrBadFileHandle);
  EXPECT_EQ(text, "");
  EXPECT_EQ(count, 0);
  text = "keep";
  EXPECT_EQ(RaisedBy([&] { io_.Read(0, text, count, true); }).Number, ErrBadFileHandle);
  EXPECT_EQ(text, "");
  EXPECT_EQ(RaisedBy([&] { io_.Write(0, "x", count, true); }).Number, ErrBadFileHandle);
  EXPECT_EQ(RaisedBy([&] { io_.Seek(0); }).Number, ErrBadFileHandle);
  EXPECT_EQ(RaisedBy([&] { io_.Length(0); }).Number, ErrBadFileHandle);
  EXPECT_EQ(RaisedBy([&] { io_.AtEnd(0); }).Number, ErrBadFileHandle);
}

TEST_F(FileAccessTest, FailingReadEndsTheLoopAndRaisesWithoutSilent) {
  const std::string name = dir_.Write("w.txt", "one\r\ntwo\r\n");
  const int32_t h = io_.Open(name, 2, 3, 2);
  // Opened directly, because the handle from the class, although opened with access 2, can also be
  // read, as the end of this test shows.
  const int write_only = open(name.c_str(), O_WRONLY);
  const int directory = open(dir_.Path().c_str(), O_RDONLY | O_DIRECTORY);
  for (int fd : {write_only, directory}) {
    EXPECT_TRUE(ReadLines(io_, fd, 3).ended);
    EXPECT_TRUE(io_.AtEnd(fd)) << "a loop waiting for AtEnd ends too";
    std::string line;
    int32_t count = 0;
    bool at_end = false;
    // Without silence the error is raised, but the end flag and the marker have to be set before
    // that, so a loop that catches the error still stops.
    const AppError e = RaisedBy([&] { io_.ReadLine(fd, line, count, false, &at_end); });
    EXPECT_EQ(e.Number, ErrSystemMessage);
    EXPECT_EQ(e.Description, SystemText(fd == directory ? EISDIR : EBADF));
    EXPECT_TRUE(at_end);
    EXPECT_EQ(line, kEndOfFileMarker);
  }
  EXPECT_EQ(io_.Seek(write_only, 0, 1, true), 0);  // moving the handle clears the failure
  EXPECT_FALSE(io_.AtEnd(write_only));
  close(write_only);
  close(directory);
  EXPECT_EQ(ReadLines(io_, h).lines, (std::vector<std::string>{"one", "two"}));
}

// A file bigger than the read buffer, changed by someone else while it is read.
class ChangingFileTest : public FileAccessTest {
 protected:
  void SetUp() override {
    for (int i = 0; i < kLines; ++i) content_ += "line " + std::to_string(i) + "\r\n";
    name_ = dir_.Write("big.txt", content_);
    h_ = io_.Open(name_, 1, 3, 2);
    std::string line;
    int32_t count = 0;
    io_.ReadLine(h_, line, count);
    ASSERT_EQ(line, "line 0");
  }
  static constexpr int kLines = 60000;  // about 700 KB
  std::string content_, name_;
  int32_t h_ = 0;
};

TEST_F(ChangingFileTest, GrowingFileIsReadToItsNewEnd) {
  const int fd = open(name_.c_str(), O_WRONLY | O_APPEND);
  ASSERT_EQ(write(fd, "more\r\nlast", 10), 10);
  close(fd);
  const ReadResult r = ReadLines(io_, h_);
  ASSERT_TRUE(r.ended);
  ASSERT_EQ(r.lines.size(), kLines + 1u);
  EXPECT_EQ(r.lines[kLines - 1], "more");
  EXPECT_EQ(r.lines.back(), "last");

  // Growing again after the reader met the end.
  EXPECT_TRUE(io_.AtEnd(h_));
  // The file is already 10 bytes longer than `content_`, so this adds 10 more, which the system
  // fills with NULs. They form a line of their own because "last" was already handed out when the
  // end was met.
  ASSERT_EQ(truncate(name_.c_str(), static_cast<off_t>(content_.size() + 20)), 0);
  EXPECT_FALSE(io_.AtEnd(h_));
  EXPECT_EQ(ReadLines(io_, h_).lines, std::vector<std::string>{std::string(10, '\0')});
}

TEST_F(ChangingFileTest, ShrinkingFileEndsTheLoop) {
  ASSERT_EQ(truncate(name_.c_str(), 100), 0);
  const ReadResult r = ReadLines(io_, h_, kLines * 2);
  EXPECT_TRUE(r.ended);
  // How many lines still come depends on how much was buffered before the cut, so the count is
  // only bounded. What matters is that the loop ends.
  EXPECT_LT(r.lines.size(), static_cast<size_t>(kLines));
  EXPECT_TRUE(io_.AtEnd(h_));
}

TEST_F(ChangingFileTest, DeletedFileIsReadToItsEnd) {
  // Unlinking removes the name only; the data stays until the last open descriptor is closed.
  ASSERT_EQ(unlink(name_.c_str()), 0);
  const ReadResult r = ReadLines(io_, h_);
  EXPECT_TRUE(r.ended);
  EXPECT_EQ(r.lines.size(), kLines - 1u);
}

// ---- Positions, lengths and the read buffer

TEST_F(FileAccessTest, SeekMovesFromTheStartTheEndOrTheCurrentPosition) {
  const int32_t h = io_.Open(dir_.Write("s.txt", "0123456789ABCDEFGHIJ"), 1, 3, 2);
  EXPECT_EQ(io_.Seek(h, 5, 1), 5);
  EXPECT_EQ(io_.Seek(h, 0, 3), 5) << "only asks";
  EXPECT_EQ(io_.Seek(h, 3, 3), 8);
  EXPECT_EQ(io_.Seek(h, -2, 2), 18);
  // A position past the end is allowed: 10 beyond the 20 bytes gives 30, and the length check
  // below shows that moving there doesn't extend the file.
  EXPECT_EQ(io_.Seek(h, 10, 2), 30);
  EXPECT_EQ(io_.Seek(h, 4, 9), 4) << "other methods move from the start";
  EXPECT_EQ(io_.Length(h), 20);
}

TEST_F(FileAccessTest, SeekFailuresRaiseTheirOwnTexts) {
  const int32_t h = io_.Open(dir_.Write("s.txt", "0123456789"), 1, 3, 2);
  io_.Seek(h, 4, 1);
  // In silent mode a refused move returns 0, which looks like the start of the file; the real
  // position is still 4.
  EXPECT_EQ(io_.Seek(h, -10, 1, true), 0);
  const AppError negative = RaisedBy([&] { io_.Seek(h, -10, 1, false); });
  EXPECT_EQ(negative.Number, ErrNegativeSeek);
  EXPECT_EQ(negative.Description,
            "An attempt was made to move the file pointer before the beginning of the file.");
  EXPECT_EQ(RaisedBy([&] { io_.Seek(h, -5, 3, false); }).Number, ErrNegativeSeek);
  EXPECT_EQ(io_.Seek(h, 0, 3), 4) << "a refused move leaves the position";

  int ends[2];
  ASSERT_EQ(pipe(ends), 0);
  const AppError device = RaisedBy([&] { io_.Seek(ends[0], 0, 3, false); });
  EXPECT_EQ(device.Number, ErrSeekOnDevice);
  EXPECT_EQ(device.Description, "The file pointer cannot be set on the specified file.");
  EXPECT_EQ(io_.Seek(ends[0], 0, 3, true), 0);
  close(ends[0]);
  close(ends[1]);
  // The descriptor is closed by now. The text equals the pipe's, so only the number tells a dead
  // handle from one that can't be positioned.
  const AppError bad = RaisedBy([&] { io_.Seek(ends[0], 1, 1, false); });
  EXPECT_EQ(bad.Number, ErrSystemMessage);
  EXPECT_EQ(bad.Description, "The file pointer cannot be set on the specified file.");
  EXPECT_EQ(io_.Length(ends[0], true), 0);
  EXPECT_EQ(RaisedBy([&] { io_.Length(ends[0], false); }).Description, SystemText(EBADF));
}

TEST_F(FileAccessTest, OtherOperationsContinueJustPastTheLastByteConsumed) {
  for (size_t buffer : {2, 0}) {
    SetLineBufferSize(buffer);
    FileAccess io;
    const std::string name = dir_.Write("m.txt", "A\r\nBCDEF\r\nlast\r\n");
    const int32_t h = io.Open(name, 2, 3, 2);
    std::string line, block(2, '.');
    int32_t count = 0;
    io.ReadLine(h, line, count);
    EXPECT_EQ(io.Seek(h, 0, 3), 3);
    // The line reader may have buffered beyond "A\r\n", leaving the descriptor's own offset
    // further on. Read must start at 3, the first byte not yet handed out, and takes 2 bytes
    // because the block has that size.
    io.Read(h, block, count);
    EXPECT_EQ(block, "BC");
    // Writing at 5 replaces "DE" and ends at 7. Anything buffered from before is stale now, so the
    // next line must come out as "F" from the file as it stands.
    io.Write(h, "xy", count);
    EXPECT_EQ(io.Seek(h, 0, 3), 7);
    io.ReadLine(h, line, count);
    EXPECT_EQ(line, "F");
    EXPECT_EQ(io.Seek(h, 1, 3), 11) << "a relative move starts from the line reader's place";
    io.ReadLine(h, line, count);
    EXPECT_EQ(line, "ast");
    io.Close();
    EXPECT_EQ(ReadFileBytes(name), "A\r\nBCxyF\r\nlast\r\n");
  }
}

TEST_F(FileAccessTest, PositionsAndLengthsPastFourGibibytes) {
  const std::string name = dir_.Write("sparse.bin", "");
  // The first two lengths have all ones in their low 32 bits, and the others need more than 32
  // bits. A double holds whole numbers exactly up to 2^53, so comparing for equality is sound.
  for (double length : {4294967295.0, 8589934591.0, 4294967296.0 * 5 + 17}) {
    // Extending by truncate leaves a hole, so these gigabytes take up almost no disk space.
    ASSERT_EQ(truncate(name.c_str(), static_cast<off_t>(length)), 0);
    FileAccess io;
    const int32_t h = io.Open(name, 1, 3, 2);
    EXPECT_EQ(io.Length(h, false), length);
    EXPECT_EQ(io.FileLength(name, false), length);
    EXPECT_EQ(io.Seek(h, length, 1, false), length);
    EXPECT_EQ(io.Seek(h, 0, 2, false), length);
    EXPECT_TRUE(io.AtEnd(h));
  }
  const double far = 4294967296.0 + 10;
  const int fd = open(name.c_str(), O_WRONLY);
  ASSERT_EQ(pwrite(fd, "far\r\n", 5, static_cast<off_t>(far)), 5);
  close(fd);
  const int32_t h = io_.Open(name, 1, 3, 2);
  io_.Seek(h, far, 1);
  std::string line;
  int32_t count = 0;
  io_.ReadLine(h, line, count);
  EXPECT_EQ(line, "far");
  EXPECT_EQ(io_.Seek(h, 0, 3), far + 5);
}

// ---- Block reading and writing

TEST_F(FileAccessTest, GetFillsTheStartOfTheBuffer) {
  const int32_t h = io_.Open(dir_.Write("g.txt", std::string(130, 'g')), 1, 3, 2);
  std::string buffer;
  // The odd start value shows that a read into an empty buffer leaves the count alone and doesn't
  // set it to 0.
  int32_t count = 77;
  io_.Read(h, buffer, count);
  EXPECT_EQ(count, 77) << "an empty buffer reads nothing";
  io_.Seek(h, 100, 1);
  // The buffer's size is the number of bytes asked for. Only 30 remain after position 100, so the
  // last 70 blanks must survive and the size stays 100; the count tells how much is valid.
  buffer.assign(100, ' ');
  io_.Read(h, buffer, count);
  EXPECT_EQ(count, 30);
  EXPECT_EQ(buffer, std::string(30, 'g') + std::string(70, ' '));
}

TEST_F(FileAccessTest, GetAndPutFailuresRaiseOnlyWithoutSilent) {
  const std::string name = dir_.Write("r.txt", "abc");
  const int32_t h = io_.Open(name, 1, 3, 2);
  int32_t count = 9;
  io_.Write(h, "xyz", count);
  EXPECT_EQ(count, 0);
  const AppError put = RaisedBy([&] { io_.Write(h, "xyz", count, false); });
  EXPECT_EQ(put.Number, ErrSystemMessage);
  EXPECT_EQ(put.Description, SystemText(EBADF));
  EXPECT_EQ(ReadFileBytes(name), "abc");

  FileAccess writer;
  const int32_t w = writer.Open(dir_.File("w.txt"), 2, 3, 1);
  std::string buffer = "....";
  writer.Read(w, buffer, count);
  // A failed read empties the buffer, unlike a short one, which keeps its size, so old content
  // can't pass for data.
  EXPECT_EQ(buffer, "");
  buffer = "....";
  EXPECT_EQ(RaisedBy([&] { writer.Read(w, buffer, count, false); }).Number, ErrSystemMessage);
  writer.Write(w, "written", count, false);
  EXPECT_EQ(count, 7);
  EXPECT_EQ(ReadFileBytes(dir_.File("w.txt")), "written");
}

// ---- FileLength

TEST_F(FileAccessTest, FileLenMeasuresByNameAndMissingGivesZero) {
  const std::string name = dir_.Write("f.txt", "12345");
  EXPECT_EQ(io_.FileLength(name), 5);
  EXPECT_EQ(io_.FileLength(dir_.File("missing"), false), 0);
  EXPECT_EQ(io_.FileLength(dir_.Path(), false), 0);
  EXPECT_EQ(io_.FileLength("  ", false), 0);
}

TEST_F(FileAccessTest, FileLenOfTheHeldFileLeavesTheReaderUndisturbed) {
  const std::string name = dir_.Write("held.txt", "one\r\ntwo\r\nthree\r\n");
  const int32_t h = io_.Open(name, 1, 3, 2);
  std::string line;
  int32_t count = 0;
  io_.ReadLine(h, line, count);
  // The file is held unshared, so an ordinary second open would be refused; measuring by name must
  // still work, and without raising. The lines take 5, 5 and 7 bytes, together 17.
  EXPECT_EQ(io_.FileLength(name, false), 17);
  EXPECT_EQ(io_.Handle(), h);
  EXPECT_EQ(io_.Seek(h, 0, 3), 5);
  EXPECT_EQ(ReadLines(io_, h).lines, (std::vector<std::string>{"two", "three"}));
  unlink(name.c_str());
  EXPECT_EQ(io_.FileLength(name), 17) << "measured through the handle";
}

}  // namespace

// Threads read lines of handles of their own while another thread opens and closes files: the
// handle table, which grows with the descriptors, keeps every reader's place.
TEST_F(FileAccessTest, ThreadsReadTheirOwnHandlesWhileTheTableGrows) {
  std::string text;
  for (int i = 0; i < 20000; ++i) text += "line " + std::to_string(i) + "\n";
  const std::string name = dir_.Write("lines.txt", text);
  std::atomic<bool> reading{true};
  std::vector<std::thread> readers;
  // One slot per reader, so no two threads write to the same element, and the main thread looks at
  // them only after joining.
  std::vector<int> wrong(4, 0);
  for (size_t t = 0; t < wrong.size(); ++t) {
    // `t` is captured by value because the loop changes it while threads start. The rest is
    // captured by reference and outlives the threads, which are joined before the test ends.
    readers.emplace_back([&, t] {
      FileAccess io;
      // Share code 1 is essential here: with 3, the first thread to open the file would lock out
      // the others.
      const int32_t h = io.Open(name, 1, 1, 2);
      std::string line;
      int32_t count = 0;
      bool at_end = false;
      for (int i = 0; i < 20000; ++i) {
        io.ReadLine(h, line, count, true, &at_end);
        if (line != "line " + std::to_string(i)) ++wrong[t];
      }
      io.Close(h);
    });
  }
  std::thread opener([&] {
    // Ever higher descriptors, held open together, make the table grow again and again.
    for (int round = 0; round < 12 && reading; ++round) {
      FileAccess io;
      std::vector<int32_t> held;
      // Rounds hold 40, 80 and so on up to 480 handles at once, so every round needs higher
      // descriptor numbers than the one before.
      for (int i = 0; i < 40 * (round + 1); ++i) {
        const int32_t h = io.Open(name, 1, 1, 2);
        int32_t count = 0;
        std::string line;
        bool at_end = false;
        io.ReadLine(h, line, count, true, &at_end);
        held.push_back(h);
      }
      // The instance remembers only its latest handle, so the others have to be closed by number
      // before the next round.
      for (int32_t h : held) io.Close(h);
    }
  });
  // The readers are joined before the flag is cleared, so the opener isn't told to stop while any
  // of them is still reading. It then finishes its current round and leaves.
  for (std::thread& reader : readers) reader.join();
  reading = false;
  opener.join();
  for (size_t t = 0; t < wrong.size(); ++t) EXPECT_EQ(wrong[t], 0) << "reader " << t;
}
