#pragma once

namespace platform {

// Seconds of a monotonic clock, for waits measured in elapsed time.
double ElapsedSeconds();

// Lets pending window events run (the yield of the long loops).
void DoEvents();

// Waits in the event loop until an event has been handled or `max_seconds` have passed,
// without using the processor meanwhile: the timed waits call it until their deadline.
void WaitForEvents(double max_seconds);

// The seam of all three: tests run the waits without waiting, advancing their clock on each
// yield (a wait is one yield).
class EventLoopSeam {
 public:
  virtual ~EventLoopSeam() = default;
  virtual double Now() = 0;
  virtual void Yield() = 0;
};

// nullptr goes back to the real clock and event queue.
void SetEventLoopSeam(EventLoopSeam* seam);

}  // namespace platform
