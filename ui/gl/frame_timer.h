// Frame timing: how many paints a second the last paint's duration allows,
// read from a high-resolution counter around the paint.
#pragma once

#include <cstdint>
#include <functional>

namespace horavel {

// The rate of frames that each take elapsedTicks of a counter running at
// frequency ticks a second, truncated towards zero. A paint shorter than one
// tick counts as one tick (the shortest time the counter can tell), so the
// answer is finite for any paint, however short; it is capped at the largest
// int. 0 when the frequency is not positive.
int FramesPerSecondOf(std::int64_t elapsedTicks, std::int64_t frequency);

class FrameTimer {
 public:
  using Counter = std::function<std::int64_t()>;

  // The steady clock in nanoseconds.
  FrameTimer();

  // Another counter (a test's own, for one); the frequency is its ticks a
  // second, read once here as the panel reads it once when it is made.
  void SetCounter(Counter counter, std::int64_t frequency);

  void Start();
  // Sets FramesPerSecond from the time since Start.
  void Stop();
  int FramesPerSecond() const { return framesPerSecond_; }

 private:
  Counter counter_;
  std::int64_t frequency_ = 0;
  std::int64_t start_ = 0;
  int framesPerSecond_ = 0;
};

// Times the scope it lives in when given a timer (the panel's Paint).
class FrameTiming {
 public:
  explicit FrameTiming(FrameTimer* timer) : timer_(timer) {
    if (timer_ != nullptr) timer_->Start();
  }
  ~FrameTiming() {
    if (timer_ != nullptr) timer_->Stop();
  }
  FrameTiming(const FrameTiming&) = delete;
  FrameTiming& operator=(const FrameTiming&) = delete;

 private:
  FrameTimer* timer_;
};

}  // namespace horavel
