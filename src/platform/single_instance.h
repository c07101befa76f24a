#pragma once

#include <QObject>
#include <memory>
#include <optional>
#include <string>

class QLocalServer;
class QLocalSocket;

namespace platform {

// True when another instance of the program runs for this user. The first instance takes a
// per-user lock that it holds until it ends; the lock goes with the process, so a crash never
// leaves it behind.
bool AnotherInstanceRunning();

// Tests decide the answer, and no instance is reached while they do; nullopt goes back to the
// real lock.
void SetAnotherInstanceOverride(std::optional<bool> running);

// The running instance's door for later starts of the same user: a local socket in the user's
// runtime directory (else a directory of the user's own under /tmp), for the user alone. Each
// connection hands one full path (or nothing, to bring the window to the front), one line; a
// peer of another user, a line longer than PATH_MAX or a name that is not absolute is ignored.
class InstanceServer : public QObject {
  Q_OBJECT
 public:
  InstanceServer();
  ~InstanceServer() override;
  // False when the socket cannot be made; the program then runs without a door.
  bool Listen();

 signals:
  // A later start's file, a full path; empty when it gave none.
  void Requested(const std::string& path);

 private:
  void Accept();
  void Read(QLocalSocket* socket);

  std::unique_ptr<QLocalServer> server_;
};

// A later start: hands `path` (a full path, or empty) to the running instance and waits until it
// has taken it. False when no instance answers (within a few seconds) or the socket is not ours.
bool HandToRunningInstance(const std::string& path);

// Where the socket lies.
std::string InstanceSocketPath();

}  // namespace platform
