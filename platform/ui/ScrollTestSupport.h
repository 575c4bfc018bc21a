#pragma once

// Helpers for tests that scroll: a drag of a scroll view and running its
// deceleration on the manual clock.

#include <chrono>

#include "platform/dispatch/Clock.h"
#include "platform/dispatch/MainRunLoop.h"
#include "platform/ui/ScrollView.h"

namespace platform::ui::testing {

// A finger dragging the content by |translation| and lifting at
// |velocityPerSecond| (points per second, as a pan reports it).
inline void drag(ScrollView& scrollView, Point translation, Point velocityPerSecond = {}) {
  scrollView.beginDragging();
  scrollView.dragBy(translation);
  scrollView.endDragging(velocityPerSecond);
}

// Advances the manual clock by |duration| one frame at a time, running the
// main queue after each frame.
inline void runFrames(platform::dispatch::ManualClock& clock, platform::dispatch::Duration duration) {
  const platform::dispatch::Duration frame = std::chrono::nanoseconds(1'000'000'000 / 60);
  platform::dispatch::MainRunLoop::runUntilIdle();
  for (platform::dispatch::Duration run{0}; run < duration; run += frame) {
    clock.advance(frame);
    platform::dispatch::MainRunLoop::runUntilIdle();
  }
}

// Runs frames until |scrollView| stops decelerating (at most a minute).
inline void finishDeceleration(platform::dispatch::ManualClock& clock, ScrollView& scrollView) {
  const platform::dispatch::Duration frame = std::chrono::nanoseconds(1'000'000'000 / 60);
  platform::dispatch::MainRunLoop::runUntilIdle();
  for (int i = 0; i < 60 * 60 && scrollView.isDecelerating(); ++i) {
    clock.advance(frame);
    platform::dispatch::MainRunLoop::runUntilIdle();
  }
}

}  // namespace platform::ui::testing
