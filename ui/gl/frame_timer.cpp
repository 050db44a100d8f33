#include "ui/gl/frame_timer.h"

#include <algorithm>
#include <chrono>
#include <limits>

namespace horavel {

int FramesPerSecondOf(std::int64_t elapsedTicks, std::int64_t frequency) {
  if (frequency <= 0) return 0;
  // 1 / (elapsed / frequency) without the division by zero of a paint that
  // took no measurable time (a panel without a paint handler).
  const std::int64_t rate = frequency / std::max<std::int64_t>(elapsedTicks, 1);
  return static_cast<int>(std::min<std::int64_t>(rate, std::numeric_limits<int>::max()));
}

FrameTimer::FrameTimer()
    : counter_([] {
        return std::chrono::duration_cast<std::chrono::nanoseconds>(
                   std::chrono::steady_clock::now().time_since_epoch())
            .count();
      }),
      frequency_(1'000'000'000) {}

void FrameTimer::SetCounter(Counter counter, std::int64_t frequency) {
  if (!counter) return;
  counter_ = std::move(counter);
  frequency_ = frequency;
}

void FrameTimer::Start() {
  start_ = counter_();
}

void FrameTimer::Stop() {
  framesPerSecond_ = FramesPerSecondOf(counter_() - start_, frequency_);
}

}  // namespace horavel
