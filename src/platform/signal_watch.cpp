#include "platform/signal_watch.h"

#include <signal.h>
#include <sys/signalfd.h>
#include <unistd.h>

#include <QSocketNotifier>
#include <atomic>

namespace platform {

namespace {

std::atomic<int> received{0};

sigset_t EndSignals() {
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGTERM);
  sigaddset(&set, SIGINT);
  sigaddset(&set, SIGHUP);
  return set;
}

[[noreturn]] void DieBy(int signal_number) {
  signal(signal_number, SIG_DFL);
  sigset_t only;
  sigemptyset(&only);
  sigaddset(&only, signal_number);
  // Blocked in every thread: raised here, it is pending for this thread and taken on unblocking.
  raise(signal_number);
  sigprocmask(SIG_UNBLOCK, &only, nullptr);
  _exit(128 + signal_number);  // not reached
}

}  // namespace

void BlockEndSignals() {
  const sigset_t set = EndSignals();
  sigprocmask(SIG_BLOCK, &set, nullptr);
}

EndSignalWatch::EndSignalWatch() {
  const sigset_t set = EndSignals();
  // A signal that came before the watch (it stayed pending while blocked) is read at once.
  fd_ = signalfd(-1, &set, SFD_NONBLOCK | SFD_CLOEXEC);
  if (fd_ < 0) return;
  notifier_ = std::make_unique<QSocketNotifier>(fd_, QSocketNotifier::Read);
  connect(notifier_.get(), &QSocketNotifier::activated, this, &EndSignalWatch::Read);
}

EndSignalWatch::~EndSignalWatch() {
  notifier_.reset();
  if (fd_ >= 0) close(fd_);
}

void EndSignalWatch::Read() {
  signalfd_siginfo info {};
  while (read(fd_, &info, sizeof info) == static_cast<ssize_t>(sizeof info)) {
    const int number = static_cast<int>(info.ssi_signo);
    int none = 0;
    if (!received.compare_exchange_strong(none, number)) DieBy(number);  // asked twice
    emit EndRequested(number);
  }
}

bool EndSignalWatch::Poll() {
  if (fd_ >= 0) Read();
  return Received() != 0;
}

int EndSignalWatch::Received() { return received.load(); }

void EndSignalWatch::EndAsSignalled() {
  if (const int number = received.load()) DieBy(number);
}

}  // namespace platform
