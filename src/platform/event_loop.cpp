/*
 * Gives timed waits a monotonic clock and two ways to run Qt events, one that does not wait and
 * one that sleeps until something arrives. While a seam is set it replaces all three.
 */
#include "platform/event_loop.h"

#include <QCoreApplication>
#include <QTimer>
#include <chrono>
#include <algorithm>
#include <cmath>

namespace platform {
namespace {
EventLoopSeam*& Seam() {
  static EventLoopSeam* seam = nullptr;
  return seam;
}
}  // namespace

double ElapsedSeconds() {
  if (Seam()) return Seam()->Now();
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}

void DoEvents() {
  if (Seam()) {
    Seam()->Yield();
    return;
  }
  QCoreApplication::processEvents(QEventLoop::AllEvents);
}

void WaitForEvents(double max_seconds) {
  if (Seam()) {
    Seam()->Yield();
    return;
  }
  // The timer's event ends the wait at the deadline when nothing else comes first.
  QTimer deadline;
  deadline.setSingleShot(true);
  // Fractions of a millisecond round up, so 0.0102 s gives 11 ms. The clamp to between 1 ms and an
  // hour keeps the value within an int.
  deadline.start(static_cast<int>(std::clamp(std::ceil(max_seconds * 1000.0), 1.0, 3.6e6)));
  QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
}

void SetEventLoopSeam(EventLoopSeam* seam) { Seam() = seam; }

}  // namespace platform
