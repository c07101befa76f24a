// The one-window-per-user lock and socket: they lie in a directory that only the user may enter,
// whatever another user on the machine has made first; the running instance's socket takes only
// its own user's full paths and goes with its close; a later start waits for the instance as
// long as it lives.
#include "platform/single_instance.h"

#include <grp.h>
#include <gtest/gtest.h>
#include <limits.h>
#include <sys/file.h>
#include <sys/fsuid.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fcntl.h>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/event_loop.h"
#include "support/case_name.h"
#include "support/temp_dir.h"

namespace {

constexpr uid_t kNobody = 65534;

// Sends `bytes` over a plain connection from a child process, as user `uid` when that is not
// this one's; the parent runs the event loop meanwhile, so that the server can answer. True when
// the child connected.
bool SendFromChild(const std::string& socket_path, const std::string& bytes, uid_t uid) {
  const pid_t child = fork();
  if (child == 0) {
    // Another user as the socket's peer sees it, while the files are still reached as root:
    // the peer check is tested behind the directory that keeps such a user out.
    if (uid != getuid() && (setegid(uid) != 0 || seteuid(uid) != 0)) _exit(2);
    if (uid != getuid()) setfsuid(0);
    const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, socket_path.c_str(), sizeof address.sun_path - 1);
    if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) _exit(3);
    for (size_t done = 0; done < bytes.size();) {
      const ssize_t put = write(fd, bytes.data() + done, bytes.size() - done);
      if (put <= 0) _exit(0);  // the server may hang up on a line too long
      done += static_cast<size_t>(put);
    }
    char answer[8];
    (void)!read(fd, answer, sizeof answer);
    _exit(0);
  }
  int status = 0;
  QElapsedTimer waited;
  waited.start();
  while (waitpid(child, &status, WNOHANG) == 0 && waited.elapsed() < 5000)
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  for (int i = 0; i < 10; ++i) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// A private runtime directory for the test's own lock and socket.
class RuntimeDirectory {
 public:
  RuntimeDirectory() { setenv("XDG_RUNTIME_DIR", dir.Path().c_str(), 1); }
  ~RuntimeDirectory() { unsetenv("XDG_RUNTIME_DIR"); }
  TempDir dir;  // 0700
};

}  // namespace

TEST(InstanceServer, TakesOnlyItsOwnUsersFullPaths) {
  RuntimeDirectory runtime;
  ASSERT_FALSE(platform::AnotherInstanceRunning());  // this process takes the lock
  platform::InstanceServer server;
  ASSERT_TRUE(server.Listen());
  const std::string path = platform::InstanceSocketPath();
  EXPECT_EQ(path.rfind(runtime.dir.Path(), 0), 0u) << path;
  struct stat st {};
  ASSERT_EQ(stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u) << "the socket is for the user alone";

  std::vector<std::string> requested;
  QObject::connect(&server, &platform::InstanceServer::Requested,
                   [&](const std::string& p) { requested.push_back(p); });
  SendFromChild(path, "/home/me/report.txt\n", getuid());
  SendFromChild(path, "\n", getuid());
  SendFromChild(path, "relative.txt\n", getuid());
  SendFromChild(path, "/" + std::string(PATH_MAX + 10, 'x') + "\n", getuid());
  if (getuid() == 0) {
    EXPECT_TRUE(SendFromChild(path, "/etc/shadow\n", kNobody)) << "another user's connection";
  }
  EXPECT_EQ(requested, (std::vector<std::string>{"/home/me/report.txt", ""}));
}

namespace {

// What the server answers a connection of this user that sends `bytes`, read in a child process.
std::string AnswerFromChild(const std::string& socket_path, const std::string& bytes) {
  int out[2];
  if (pipe(out) != 0) return "(no pipe)";
  const pid_t child = fork();
  if (child == 0) {
    close(out[0]);
    const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, socket_path.c_str(), sizeof address.sun_path - 1);
    if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) _exit(3);
    if (write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size())) _exit(4);
    char answer[512];
    const ssize_t got = read(fd, answer, sizeof answer);
    if (got > 0) (void)!write(out[1], answer, static_cast<size_t>(got));
    _exit(0);
  }
  close(out[1]);
  int status = 0;
  QElapsedTimer waited;
  waited.start();
  while (waitpid(child, &status, WNOHANG) == 0 && waited.elapsed() < 5000)
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  std::string answer(512, '\0');
  const ssize_t got = read(out[0], answer.data(), answer.size());
  close(out[0]);
  answer.resize(got > 0 ? static_cast<size_t>(got) : 0);
  return answer;
}

}  // namespace

// A file the window cannot show is refused before the answer, so that the later start can say
// why: "no" and the cause on one line; a file it can show is taken ("ok").
TEST(InstanceServer, AFileTheWindowCannotShowIsRefusedWithItsCause) {
  RuntimeDirectory runtime;
  ASSERT_FALSE(platform::AnotherInstanceRunning());
  platform::InstanceServer server;
  server.SetCheck([](const std::string& path) {
    return path == "/gone.txt" ? "/gone.txt\r\rThis is a directory, not a text file." : "";
  });
  ASSERT_TRUE(server.Listen());
  std::vector<std::string> requested, refused;
  QObject::connect(&server, &platform::InstanceServer::Requested,
                   [&](const std::string& path) { requested.push_back(path); });
  QObject::connect(&server, &platform::InstanceServer::Refused,
                   [&](const std::string& path, const std::string& why) {
                     refused.push_back(path + " | " + why);
                   });
  const std::string path = platform::InstanceSocketPath();
  EXPECT_EQ(AnswerFromChild(path, "/gone.txt\n"),
            "no /gone.txt: This is a directory, not a text file.\n");
  EXPECT_EQ(AnswerFromChild(path, "/here.txt\n"), "ok\n");
  EXPECT_EQ(requested, std::vector<std::string>{"/here.txt"});
  EXPECT_EQ(refused,
            std::vector<std::string>{"/gone.txt | /gone.txt: This is a directory, not a text file."});
}

// The close handling closes the door: the socket's name goes at once, also from a handler of a
// request, and later connections find nothing.
TEST(InstanceServer, CloseRemovesTheSocket) {
  RuntimeDirectory runtime;
  ASSERT_FALSE(platform::AnotherInstanceRunning());
  platform::InstanceServer server;
  ASSERT_TRUE(server.Listen());
  const std::string path = platform::InstanceSocketPath();
  QObject::connect(&server, &platform::InstanceServer::Requested, [&] { server.Close(); });
  SendFromChild(path, "/home/me/report.txt\n", getuid());
  struct stat st {};
  EXPECT_NE(lstat(path.c_str(), &st), 0) << path << " is left behind";
}

namespace {

// The test's clock and event queue: waits take no time.
class InstantWaits : public platform::EventLoopSeam {
 public:
  InstantWaits() { platform::SetEventLoopSeam(this); }
  ~InstantWaits() override { platform::SetEventLoopSeam(nullptr); }
  double Now() override { return now; }
  void Yield() override { now += 0.1; }
  double now = 0;
};

}  // namespace

// A later start has no deadline: while the running instance holds the lock without a socket (it
// is starting, or paginating before it listened), the start waits; once the lock is free, it
// holds it and runs as the first. A signal, through `go_on`, ends the wait.
TEST(HandToRunningInstance, WaitsWhileTheInstanceLivesAndTakesItsPlace) {
  RuntimeDirectory runtime;
  const std::string lock = runtime.dir.Path() + "folvane-" + std::to_string(getuid()) + ".lock";
  const int held = open(lock.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  ASSERT_GE(held, 0);
  ASSERT_EQ(flock(held, LOCK_EX), 0);  // held as another process would: an open of its own
  ASSERT_TRUE(platform::AnotherInstanceRunning());

  InstantWaits waits;
  std::string why;
  int asked = 0;
  // A minute of the test's clock: far past any fixed wait.
  EXPECT_EQ(platform::HandToRunningInstance(
                "/home/me/report.txt", [&] { return ++asked < 600; }, why),
            platform::HandOver::GaveUp);
  EXPECT_GE(waits.now, 59.0);

  asked = 0;
  EXPECT_EQ(platform::HandToRunningInstance(
                "/home/me/report.txt",
                [&] {
                  if (++asked == 50) close(held);  // the running instance ends
                  return true;
                },
                why),
            platform::HandOver::Ended)
      << why;
  EXPECT_FALSE(platform::AnotherInstanceRunning()) << "the lock is this process's now";
  platform::InstanceServer server;
  EXPECT_TRUE(server.Listen()) << "the first instance's door";
}

TEST(HandToRunningInstance, NamesThatCannotBeHandedOverSayWhy) {
  RuntimeDirectory runtime;
  std::string why;
  for (const std::string& name :
       std::vector<std::string>{"/a\nb.txt", "/" + std::string(PATH_MAX + 1, 'x')}) {
    why.clear();
    EXPECT_EQ(platform::HandToRunningInstance(
                  name, [] { return true; }, why),
              platform::HandOver::Failed);
    EXPECT_NE(why.find("cannot be handed to the running window"), std::string::npos) << why;
  }
}

namespace {

// Where the lock and socket are to lie in a case of the table.
enum class Place { Runtime, SharedTmp, Cache, None };

// A user of the test's own (`victim`) and another one (`other`), with the names the program
// looks at: its runtime directory (given or not), /tmp/folvane-<victim> and its home.
struct Users {
  // A user of its own for each test process, beside the others that run at once.
  Users()
      : victim(40000 + static_cast<uid_t>(getpid() % 20000)),
        other(victim + 20000),
        shared("/tmp/folvane-" + std::to_string(victim)),
        old_lock(shared + ".lock") {
    Clear();
  }
  ~Users() {
    if (held >= 0) close(held);
    Clear();
  }
  void Clear() const {
    std::error_code ignored;
    std::filesystem::remove_all(shared, ignored);
    std::filesystem::remove(old_lock, ignored);
  }
  uid_t victim;
  uid_t other;
  std::string shared;    // /tmp/folvane-<victim>
  std::string old_lock;  // /tmp/folvane-<victim>.lock, where the lock lay without a runtime dir
  std::string home;
  std::string runtime;  // "" for none
  int held = -1;        // a lock another process holds
};

void Own(const std::string& name, uid_t uid, mode_t mode) {
  ASSERT_EQ(lchown(name.c_str(), uid, uid), 0) << name;
  ASSERT_EQ(chmod(name.c_str(), mode), 0) << name;
}

struct PlaceCase {
  const char* what;
  std::function<void(Users&)> prepare;
  Place expected;
};
void PrintTo(const PlaceCase& c, std::ostream* os) {
  *os << c.what;
}

std::string MachineName() {
  char name[256] = {};
  gethostname(name, sizeof name - 1);
  return name;
}

// What a start of `users.victim` finds, run in a child of that user: the socket's path, then
// "running" or "free".
std::string StartAs(const Users& users) {
  int out[2];
  if (pipe(out) != 0) return "no pipe";
  const pid_t child = fork();
  if (child == 0) {
    close(out[0]);
    if (users.runtime.empty())
      unsetenv("XDG_RUNTIME_DIR");
    else
      setenv("XDG_RUNTIME_DIR", users.runtime.c_str(), 1);
    setenv("HOME", users.home.c_str(), 1);
    unsetenv("XDG_CACHE_HOME");
    if (setgroups(0, nullptr) != 0 || setgid(users.victim) != 0 || setuid(users.victim) != 0)
      _exit(2);
    const std::string found = platform::InstanceSocketPath() + "\n" +
                              (platform::AnotherInstanceRunning() ? "running" : "free");
    (void)!write(out[1], found.data(), found.size());
    _exit(0);
  }
  close(out[1]);
  std::string found;
  char buffer[512];
  for (ssize_t n; (n = read(out[0], buffer, sizeof buffer)) > 0;) found.append(buffer, n);
  close(out[0]);
  waitpid(child, nullptr, 0);
  return found;
}

class InstanceDirectoryTest : public ::testing::TestWithParam<PlaceCase> {};

}  // namespace

// Another user who made /tmp/folvane-<uid> first (open to all, private, a link, a file) or
// holds a lock where the old one lay, a runtime directory that is not private: the lock and
// socket go where only the user may enter, never into a name another user made; with no such
// place at all, the start runs without the lock.
TEST_P(InstanceDirectoryTest, OnlyAPrivateDirectoryOfTheUsersOwn) {
  if (getuid() != 0) GTEST_SKIP() << "another user is simulated as root";
  TempDir top;
  ASSERT_EQ(chmod(top.Path().c_str(), 0755), 0);
  Users users;
  users.home = top.Path() + "home";
  ASSERT_EQ(mkdir(users.home.c_str(), 0700), 0);
  Own(users.home, users.victim, 0700);
  GetParam().prepare(users);

  const std::string found = StartAs(users);
  const size_t end = found.find('\n');
  const std::string socket = found.substr(0, end);
  const std::string dir = socket.empty() ? "" : socket.substr(0, socket.rfind('/'));
  std::string expected;
  switch (GetParam().expected) {
    case Place::Runtime:
      expected = users.runtime;
      break;
    case Place::SharedTmp:
      expected = users.shared;
      break;
    case Place::Cache:
      expected = users.home + "/.cache/folvane/" + MachineName();
      break;
    case Place::None:
      break;
  }
  EXPECT_EQ(dir, expected);
  EXPECT_EQ(found.substr(end + 1), "free") << "nobody else runs the program for this user";
  if (!expected.empty()) {
    struct stat st {};
    ASSERT_EQ(lstat(dir.c_str(), &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    EXPECT_EQ(st.st_uid, users.victim);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    const std::string lock = dir + "/folvane-" + std::to_string(users.victim) + ".lock";
    ASSERT_EQ(lstat(lock.c_str(), &st), 0) << "the lock lies beside the socket";
    EXPECT_EQ(st.st_uid, users.victim);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, InstanceDirectoryTest,
    ::testing::Values(PlaceCase{"a private runtime directory",
                                [](Users& u) {
                                  u.runtime = u.home + "/run";
                                  ASSERT_EQ(mkdir(u.runtime.c_str(), 0700), 0);
                                  Own(u.runtime, u.victim, 0700);
                                },
                                Place::Runtime},
                      PlaceCase{"a runtime directory that others may enter",
                                [](Users& u) {
                                  u.runtime = u.home + "/run";
                                  ASSERT_EQ(mkdir(u.runtime.c_str(), 0700), 0);
                                  Own(u.runtime, u.victim, 0755);
                                },
                                Place::SharedTmp},
                      PlaceCase{"another user's runtime directory",
                                [](Users& u) {
                                  u.runtime = u.home + "/run";
                                  ASSERT_EQ(mkdir(u.runtime.c_str(), 0700), 0);
                                  Own(u.runtime, u.other, 0777);
                                },
                                Place::SharedTmp},
                      PlaceCase{"another user's lock where the lock lay, held",
                                [](Users& u) {
                                  u.held =
                                      open(u.old_lock.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
                                  ASSERT_GE(u.held, 0);
                                  Own(u.old_lock, u.other, 0666);
                                  ASSERT_EQ(flock(u.held, LOCK_EX), 0);
                                },
                                Place::SharedTmp},
                      PlaceCase{"another user's /tmp/folvane-<uid>, open to all",
                                [](Users& u) {
                                  ASSERT_EQ(mkdir(u.shared.c_str(), 0700), 0);
                                  Own(u.shared, u.other, 0777);
                                },
                                Place::Cache},
                      PlaceCase{"another user's private /tmp/folvane-<uid>",
                                [](Users& u) {
                                  ASSERT_EQ(mkdir(u.shared.c_str(), 0700), 0);
                                  Own(u.shared, u.other, 0700);
                                },
                                Place::Cache},
                      PlaceCase{"another user's link to a private directory of the user's",
                                [](Users& u) {
                                  const std::string own = u.home + "/own";
                                  ASSERT_EQ(mkdir(own.c_str(), 0700), 0);
                                  Own(own, u.victim, 0700);
                                  ASSERT_EQ(symlink(own.c_str(), u.shared.c_str()), 0);
                                  ASSERT_EQ(lchown(u.shared.c_str(), u.other, u.other), 0);
                                },
                                Place::Cache},
                      PlaceCase{"another user's file by that name",
                                [](Users& u) {
                                  const int fd =
                                      open(u.shared.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600);
                                  ASSERT_GE(fd, 0);
                                  close(fd);
                                  Own(u.shared, u.other, 0666);
                                },
                                Place::Cache},
                      PlaceCase{"the user's own /tmp/folvane-<uid>, opened up",
                                [](Users& u) {
                                  ASSERT_EQ(mkdir(u.shared.c_str(), 0700), 0);
                                  Own(u.shared, u.victim, 0777);
                                },
                                Place::Cache},
                      PlaceCase{"another user's cache directory as well",
                                [](Users& u) {
                                  ASSERT_EQ(mkdir(u.shared.c_str(), 0700), 0);
                                  Own(u.shared, u.other, 0777);
                                  const std::string cache = u.home + "/.cache";
                                  ASSERT_EQ(mkdir(cache.c_str(), 0700), 0);
                                  Own(cache, u.other, 0777);
                                },
                                Place::None},
                      PlaceCase{"a home too deep for a socket's name",
                                [](Users& u) {
                                  ASSERT_EQ(mkdir(u.shared.c_str(), 0700), 0);
                                  Own(u.shared, u.other, 0777);
                                  u.home += "/" + std::string(100, 'd');
                                  ASSERT_EQ(mkdir(u.home.c_str(), 0700), 0);
                                  Own(u.home, u.victim, 0700);
                                },
                                Place::None}),
    CaseName());
