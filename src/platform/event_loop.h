#pragma once

namespace platform {

// Seconds of a monotonic clock, for waits measured in elapsed time.
double ElapsedSeconds();

// Lets pending window events run (the yield of the long loops).
void DoEvents();

// The seam of both: tests run the waits without waiting, advancing their clock on each yield.
class EventLoopSeam {
 public:
  virtual ~EventLoopSeam() = default;
  virtual double Now() = 0;
  virtual void Yield() = 0;
};

// nullptr goes back to the real clock and event queue.
void SetEventLoopSeam(EventLoopSeam* seam);

}  // namespace platform
