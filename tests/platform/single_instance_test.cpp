// The running instance's socket: a later start of the same user hands it a full path; another
// user's connection, a line longer than PATH_MAX and a name that is not absolute are ignored.
#include "platform/single_instance.h"

#include <gtest/gtest.h>
#include <limits.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "support/temp_dir.h"

namespace {

// Sends `bytes` over a plain connection from a child process, as user `uid` when that is not
// this one's; the parent runs the event loop meanwhile, so that the server can answer.
void SendFromChild(const std::string& socket_path, const std::string& bytes, uid_t uid) {
  const pid_t child = fork();
  if (child == 0) {
    if (uid != getuid() && (setgid(uid) != 0 || setuid(uid) != 0)) _exit(2);
    const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address {};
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
}

}  // namespace

TEST(InstanceServer, TakesOnlyItsOwnUsersFullPaths) {
  TempDir runtime;
  ASSERT_EQ(chmod(runtime.Path().c_str(), 0711), 0);  // another user may reach the socket
  setenv("XDG_RUNTIME_DIR", runtime.Path().c_str(), 1);
  ASSERT_FALSE(platform::AnotherInstanceRunning());  // this process takes the lock
  platform::InstanceServer server;
  ASSERT_TRUE(server.Listen());
  const std::string path = platform::InstanceSocketPath();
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
    // Another user: the socket's mode keeps them out, and the peer check does when it does not.
    ASSERT_EQ(chmod(path.c_str(), 0666), 0);
    SendFromChild(path, "/etc/shadow\n", 65534);
  }
  EXPECT_EQ(requested, (std::vector<std::string>{"/home/me/report.txt", ""}));
  unsetenv("XDG_RUNTIME_DIR");
}
