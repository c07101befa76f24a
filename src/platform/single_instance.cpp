#include "platform/single_instance.h"

#include <fcntl.h>
#include <limits.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLocalServer>
#include <QLocalSocket>
#include <QThread>
#include <QVariant>
#include <cstdlib>
#include <string>

#include "platform/posix_files.h"

namespace platform {
namespace {

constexpr int kAnswerMs = 5000;

std::optional<bool>& Override() {
  static std::optional<bool> value;
  return value;
}

// The user's runtime directory when it is theirs, else a directory of their own under /tmp
// (made 0700, refused when someone else made it first or opened it up). Empty when neither.
std::string PrivateDirectory() {
  if (std::string runtime = UserRuntimeDirectory(false); !runtime.empty()) return runtime;
  const std::string own = "/tmp/folvane-" + std::to_string(getuid());
  mkdir(own.c_str(), 0700);
  struct stat st {};
  if (lstat(own.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != getuid() ||
      (st.st_mode & 077) != 0)
    return {};
  return own;
}

std::string LockFileName() {
  const std::string runtime = UserRuntimeDirectory(false);
  return (runtime.empty() ? std::string("/tmp") : runtime) + "/folvane-" +
         std::to_string(getuid()) + ".lock";
}

// The user at the other end of a connected local socket.
bool PeerIsThisUser(qintptr descriptor) {
  struct ucred peer {};
  socklen_t size = sizeof peer;
  return getsockopt(static_cast<int>(descriptor), SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0 &&
         peer.uid == getuid();
}


int& LockDescriptor() {
  static int fd = -1;
  return fd;
}

}  // namespace

bool AnotherInstanceRunning() {
  if (Override()) return *Override();
  int& lock_fd = LockDescriptor();
  if (lock_fd >= 0) return false;  // this process holds the lock already
  // O_NOFOLLOW: in a shared /tmp another user must not aim the lock at a file of ours.
  const int fd = open(LockFileName().c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) return false;  // no lock to be had: let the program run rather than refuse it
  if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
    close(fd);
    return true;
  }
  lock_fd = fd;  // held for the life of the process
  return false;
}

void SetAnotherInstanceOverride(std::optional<bool> running) { Override() = running; }

std::string InstanceSocketPath() {
  const std::string dir = PrivateDirectory();
  return dir.empty() ? std::string() : dir + "/folvane-" + std::to_string(getuid()) + ".socket";
}

InstanceServer::InstanceServer() = default;
InstanceServer::~InstanceServer() = default;

bool InstanceServer::Listen() {
  // Only the instance that holds the lock may take the socket's place.
  if (LockDescriptor() < 0) return false;
  const std::string path = InstanceSocketPath();
  if (path.empty()) return false;
  server_ = std::make_unique<QLocalServer>();
  server_->setSocketOptions(QLocalServer::UserAccessOption);  // mode 0600
  // Only the instance holding the lock listens: a socket left there is a dead one's.
  QLocalServer::removeServer(QString::fromStdString(path));
  if (!server_->listen(QString::fromStdString(path))) {
    server_.reset();
    return false;
  }
  chmod(path.c_str(), 0600);  // Qt's user-only socket is 0700; it needs no execute bit
  connect(server_.get(), &QLocalServer::newConnection, this, &InstanceServer::Accept);
  return true;
}

void InstanceServer::Accept() {
  while (QLocalSocket* socket = server_->nextPendingConnection()) {
    connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    if (!PeerIsThisUser(socket->socketDescriptor())) {
      socket->abort();
      continue;
    }
    connect(socket, &QLocalSocket::readyRead, this, [this, socket] { Read(socket); });
    Read(socket);
  }
}

void InstanceServer::Read(QLocalSocket* socket) {
  if (socket->property("done").toBool()) return;
  if (!socket->canReadLine()) {
    if (socket->bytesAvailable() > PATH_MAX) socket->abort();  // no line this long is ours
    return;
  }
  const QByteArray line = socket->readLine(PATH_MAX + 2);
  socket->setProperty("done", true);
  if (!line.endsWith('\n')) {
    socket->abort();
    return;
  }
  const std::string path(line.constData(), static_cast<size_t>(line.size() - 1));
  if (!path.empty() && path.front() != '/') {
    socket->abort();
    return;
  }
  socket->write("ok\n");
  socket->flush();
  socket->disconnectFromServer();
  emit Requested(path);
}

bool HandToRunningInstance(const std::string& path) {
  if (Override()) return false;  // a test's answer: there is no instance to reach
  const std::string socket_path = InstanceSocketPath();
  if (socket_path.empty() || path.size() > PATH_MAX || path.find('\n') != std::string::npos)
    return false;
  QLocalSocket socket;
  QElapsedTimer waited;
  waited.start();
  // The running instance may be starting still: it listens a moment after it takes the lock.
  for (;;) {
    socket.connectToServer(QString::fromStdString(socket_path));
    if (socket.waitForConnected(500)) break;
    if (waited.elapsed() > kAnswerMs) return false;
    QThread::msleep(100);
  }
  if (!PeerIsThisUser(socket.socketDescriptor())) return false;
  socket.write(QByteArray::fromStdString(path + '\n'));
  if (!socket.waitForBytesWritten(kAnswerMs)) return false;
  while (!socket.canReadLine())
    if (!socket.waitForReadyRead(kAnswerMs)) return false;
  return socket.readLine() == "ok\n";
}

}  // namespace platform
