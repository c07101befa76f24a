#pragma once

#include <QObject>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>

class QLocalServer;
class QLocalSocket;

namespace platform {

// Where this user's lock and socket lie: a directory that only this user may enter and nobody
// else may replace. The user's runtime directory when it is theirs and private; else
// /tmp/folvane-<uid> when it is a real directory of theirs of mode 0700 (made so when missing);
// else, when another user holds that name, a directory of the user's own under their cache
// directory ($XDG_CACHE_HOME, else ~/.cache), one for each machine. "" when none of them will do
// (or none is short enough for a socket's name); the program then runs without the lock.
std::string InstanceDirectory();

// True when another instance of the program runs for this user. The first instance takes a
// per-user lock that it holds until it ends; the lock goes with the process, so a crash never
// leaves it behind. False without taking one when there is no private directory for it.
bool AnotherInstanceRunning();

// Tests decide the answer, and no instance is reached while they do; nullopt goes back to the
// real lock.
void SetAnotherInstanceOverride(std::optional<bool> running);

// The running instance's door for later starts of the same user: a local socket in the
// instance directory, for the user alone. Each connection hands one full path (or nothing, to
// bring the window to the front), one line; a peer of another user, a line longer than PATH_MAX
// or a name that is not absolute is ignored.
class InstanceServer : public QObject {
  Q_OBJECT
 public:
  InstanceServer();
  ~InstanceServer() override;
  // False when the socket cannot be made; the program then runs without a door.
  bool Listen();
  // No more connections, and the socket's name removed. Safe from a handler of Requested.
  void Close();
  // Asked of each file a later start hands over, before it is answered: "" takes it (Requested
  // follows), else why it cannot be shown, which the later start is told (Refused follows).
  void SetCheck(std::function<std::string(const std::string& path)> check) {
    check_ = std::move(check);
  }

 signals:
  // A later start's file, a full path; empty when it gave none.
  void Requested(const std::string& path);
  void Refused(const std::string& path, const std::string& why);

 private:
  void Accept();
  void Read(QLocalSocket* socket);

  std::unique_ptr<QLocalServer> server_;
  std::function<std::string(const std::string&)> check_;
};

enum class HandOver {
  Taken,   // the running instance took the file
  Ended,   // it ended before it took it: this process holds the lock now and is the first
  GaveUp,  // `go_on` said to stop waiting
  Failed,  // it cannot be handed over; `why` says why
};

// A later start: hands `path` (a full path, or empty) to the running instance and waits until it
// has taken it, as long as that instance lives (it may be starting still, or paginating).
// `go_on` is asked between the waits, which let events run.
HandOver HandToRunningInstance(const std::string& path, const std::function<bool()>& go_on,
                               std::string& why);

// Where the socket lies; "" when there is no instance directory.
std::string InstanceSocketPath();

}  // namespace platform
