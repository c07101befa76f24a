#include "platform/single_instance.h"

#include <fcntl.h>
#include <limits.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <QLocalServer>
#include <QLocalSocket>
#include <QVariant>
#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <string>

#include "platform/event_loop.h"
#include "platform/posix_files.h"

namespace platform {
namespace {

// How long a later start waits at a time before it looks again whether the instance lives.
constexpr int kWaitMs = 100;

std::optional<bool>& Override() {
  static std::optional<bool> value;
  return value;
}

std::string UserNumber() {
  return std::to_string(getuid());
}
std::string SocketLeaf() {
  return "folvane-" + UserNumber() + ".socket";
}
std::string LockLeaf() {
  return "folvane-" + UserNumber() + ".lock";
}

// A local socket's name has room for 107 bytes.
bool SocketFitsIn(const std::string& dir) {
  return dir.size() + 1 + SocketLeaf().size() < sizeof(sockaddr_un{}.sun_path);
}

// Nobody else may rename or replace a name in `parent`: it is ours or root's, and others may
// write it only when it is sticky, as /tmp is.
bool KeepsNames(const std::string& parent) {
  struct stat st {};
  return stat(parent.c_str(), &st) == 0 && S_ISDIR(st.st_mode) &&
         (st.st_uid == getuid() || st.st_uid == 0) &&
         ((st.st_mode & 022) == 0 || (st.st_mode & S_ISVTX) != 0);
}

// `dir` made when missing (0700) and taken only as it is then: a real directory of ours, not a
// link, in a parent that keeps its name; with `private_only` one that nobody else may enter,
// else one that nobody else may write. A name another user made is never followed.
bool OwnDirectory(const std::string& dir, bool private_only) {
  if (!KeepsNames(DirectoryOf(dir))) return false;
  mkdir(dir.c_str(), 0700);
  struct stat st {};
  return lstat(dir.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == getuid() &&
         (private_only ? (st.st_mode & 0777) == 0700 : (st.st_mode & 022) == 0);
}

std::string CacheDirectory() {
  if (const char* cache = getenv("XDG_CACHE_HOME"); cache && *cache == '/') return cache;
  if (const char* home = getenv("HOME"); home && *home == '/') return std::string(home) + "/.cache";
  if (const passwd* user = getpwuid(getuid()); user && user->pw_dir && *user->pw_dir == '/')
    return std::string(user->pw_dir) + "/.cache";
  return {};
}

// A home directory may be shared by several machines, whose sockets do not reach each other.
std::string MachineName() {
  char name[256] = {};
  if (gethostname(name, sizeof name - 1) != 0 || !*name) return "localhost";
  std::string machine(name);
  std::replace(machine.begin(), machine.end(), '/', '_');
  return machine;
}

// The directory of the lock this process holds, once it holds it.
std::string& LockedDirectory() {
  static std::string dir;
  return dir;
}

int& LockDescriptor() {
  static int fd = -1;
  return fd;
}

enum class Lock { Held, Busy, None };

// The lock in `dir`, held for the life of the process once taken; None when it cannot be had.
Lock TakeLock(const std::string& dir) {
  // Checked again on what is opened: the directory must be private as it is now.
  const int dir_fd = open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir_fd < 0) return Lock::None;
  struct stat st {};
  if (fstat(dir_fd, &st) != 0 || st.st_uid != getuid() || (st.st_mode & 077) != 0) {
    close(dir_fd);
    return Lock::None;
  }
  const int fd =
      openat(dir_fd, LockLeaf().c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  close(dir_fd);
  if (fd < 0) return Lock::None;
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != getuid()) {
    close(fd);
    return Lock::None;
  }
  if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
    const bool busy = errno == EWOULDBLOCK;
    close(fd);
    return busy ? Lock::Busy : Lock::None;
  }
  LockDescriptor() = fd;
  LockedDirectory() = dir;
  return Lock::Held;
}

// The user at the other end of a connected local socket.
bool PeerIsThisUser(qintptr descriptor) {
  struct ucred peer {};
  socklen_t size = sizeof peer;
  return getsockopt(static_cast<int>(descriptor), SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0 &&
         peer.uid == getuid();
}

}  // namespace

std::string InstanceDirectory() {
  if (!LockedDirectory().empty()) return LockedDirectory();
  if (std::string runtime = UserRuntimeDirectory(true); !runtime.empty() && SocketFitsIn(runtime))
    return runtime;
  const std::string shared = "/tmp/folvane-" + UserNumber();
  if (OwnDirectory(shared, true)) return shared;
  // Another user holds that name (or it was opened up): a place of the user's own instead.
  const std::string cache = CacheDirectory();
  if (cache.empty()) return {};
  mkdir(cache.c_str(), 0700);  // as a missing cache directory is to be made
  const std::string ours = cache + "/folvane";
  const std::string machine = ours + "/" + MachineName();
  if (SocketFitsIn(machine) && OwnDirectory(ours, false) && OwnDirectory(machine, true))
    return machine;
  return {};
}

bool AnotherInstanceRunning() {
  if (Override()) return *Override();
  if (LockDescriptor() >= 0) return false;  // this process holds the lock already
  const std::string dir = InstanceDirectory();
  // No private place, or no lock to be had there: the program runs rather than refuse to.
  return !dir.empty() && TakeLock(dir) == Lock::Busy;
}

void SetAnotherInstanceOverride(std::optional<bool> running) {
  Override() = running;
}

std::string InstanceSocketPath() {
  const std::string dir = InstanceDirectory();
  return dir.empty() ? std::string() : dir + "/" + SocketLeaf();
}

InstanceServer::InstanceServer() = default;
InstanceServer::~InstanceServer() = default;

bool InstanceServer::Listen() {
  // Only the instance that holds the lock may take the socket's place.
  if (LockDescriptor() < 0) return false;
  const std::string path = LockedDirectory() + "/" + SocketLeaf();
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

void InstanceServer::Close() {
  // Kept, not deleted: this may run inside Accept. Closing removes the socket's name.
  if (server_) server_->close();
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
  // The later start learns whether its file is shown before the window tells its user why not.
  std::string why = path.empty() || !check_ ? std::string() : check_(path);
  // One line: a message box's paragraph break becomes a separator.
  for (size_t at; (at = why.find("\r\r")) != std::string::npos;) why.replace(at, 2, ": ");
  for (char& c : why)
    if (c == '\n' || c == '\r') c = ' ';
  socket->write(why.empty() ? QByteArray("ok\n") : QByteArray::fromStdString("no " + why + '\n'));
  socket->flush();
  socket->disconnectFromServer();
  if (why.empty())
    emit Requested(path);
  else
    emit Refused(path, why);
}

HandOver HandToRunningInstance(const std::string& path, const std::function<bool()>& go_on,
                               std::string& why) {
  if (Override()) {  // a test's answer: there is no instance to reach
    why = "no running window answered";
    return HandOver::Failed;
  }
  if (path.size() > PATH_MAX) {
    why = "a file name longer than PATH_MAX cannot be handed to the running window";
    return HandOver::Failed;
  }
  if (path.find('\n') != std::string::npos) {
    why = "a file name with a line break cannot be handed to the running window";
    return HandOver::Failed;
  }
  // No deadline: the instance may be starting still (it listens once its window exists) or
  // busy; as long as it holds the lock it lives, and once it ends this start takes its place.
  for (;;) {
    if (!go_on()) return HandOver::GaveUp;
    const std::string dir = InstanceDirectory();
    if (dir.empty() || TakeLock(dir) != Lock::Busy) return HandOver::Ended;
    const std::string socket_path = dir + "/" + SocketLeaf();
    QLocalSocket socket;
    socket.connectToServer(QString::fromStdString(socket_path));
    if (socket.waitForConnected(kWaitMs)) {
      if (!PeerIsThisUser(socket.socketDescriptor())) {
        why = "the socket " + socket_path + " is another user's";
        return HandOver::Failed;
      }
      socket.write(QByteArray::fromStdString(path + '\n'));
      socket.flush();
      // The answer comes when the instance's event loop runs: at once when it is idle, between
      // pages while it paginates.
      while (!socket.canReadLine() && socket.state() == QLocalSocket::ConnectedState && go_on()) {
        socket.waitForReadyRead(kWaitMs);
        DoEvents();  // the end signals are read among the events
      }
      if (socket.canReadLine()) {
        const QByteArray answer = socket.readLine();
        if (answer == "ok\n") return HandOver::Taken;
        why = answer.startsWith("no ") ? answer.mid(3).trimmed().toStdString()
                                       : "the running window did not take the file";
        return HandOver::Failed;
      }
      // Hung up without an answer: the instance is closing, and its end frees the lock.
    }
    WaitForEvents(kWaitMs / 1000.0);
  }
}

}  // namespace platform
