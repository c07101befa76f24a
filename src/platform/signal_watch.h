#pragma once

#include <QObject>
#include <memory>

class QSocketNotifier;

namespace platform {

// The signals that ask the program to end: SIGTERM, SIGINT and SIGHUP.
//
// They are blocked in every thread (BlockEndSignals must run before the first thread is made)
// and read from a signalfd in the event loop, so that the program ends through its own close
// handling, never from inside a signal handler. Once that handling has run, EndAsSignalled ends
// the process by the signal itself, with the status a shell expects (128 + its number).
void BlockEndSignals();

class EndSignalWatch : public QObject {
  Q_OBJECT
 public:
  EndSignalWatch();
  ~EndSignalWatch() override;

  // The first signal that came, or 0.
  static int Received();

  // Reads the signals that came meanwhile, for a loop that runs no event loop; true once one came.
  bool Poll();

  // When a signal came: the default action restored and the signal delivered again, which ends
  // the process. Returns when none came.
  static void EndAsSignalled();

 signals:
  // The first signal: the program is to close as if its window were closed. A second one ends
  // it at once.
  void EndRequested(int signal_number);

 private:
  void Read();

  int fd_ = -1;
  std::unique_ptr<QSocketNotifier> notifier_;
};

}  // namespace platform
