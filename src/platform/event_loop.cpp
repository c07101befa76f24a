#include "platform/event_loop.h"

#include <QCoreApplication>
#include <chrono>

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

void SetEventLoopSeam(EventLoopSeam* seam) { Seam() = seam; }

}  // namespace platform
