#include "platform/ui/DisplayLink.h"

#include <algorithm>

#include "platform/dispatch/DispatchQueue.h"
#include "platform/ui/AnimationStore.h"

namespace platform::ui {

using platform::dispatch::clock;
using platform::dispatch::Duration;

DisplayLink::Ptr DisplayLink::create(Callback callback) {
  auto link = std::make_shared<DisplayLink>(std::move(callback));
  link->started_ = true;
  link->schedule();
  return link;
}

DisplayLink::DisplayLink(Callback callback) : callback_(std::move(callback)) {}

DisplayLink::~DisplayLink() {
  if (timer_) clock().cancel(timer_);
}

int DisplayLink::framesPerSecond() const {
  return preferredFramesPerSecond_ > 0 ? preferredFramesPerSecond_ : kMaximumFramesPerSecond;
}

// Frame k falls at k / fps seconds of clock time, in whole nanoseconds
// rounded up (exact integer arithmetic, so frames do not drift).
int64_t DisplayLink::frameIndex(platform::dispatch::TimePoint at) const {
  const int64_t ns = at.time_since_epoch().count();
  return ns / 1'000'000'000 * framesPerSecond() + ns % 1'000'000'000 * framesPerSecond() / 1'000'000'000;
}

platform::dispatch::TimePoint DisplayLink::frameTime(int64_t index) const {
  const int64_t fps = framesPerSecond();
  const int64_t ns = index / fps * 1'000'000'000 + (index % fps * 1'000'000'000 + fps - 1) / fps;
  return platform::dispatch::TimePoint(Duration(ns));
}

double DisplayLink::duration() const { return 1.0 / framesPerSecond(); }

void DisplayLink::setPreferredFramesPerSecond(int fps) {
  if (fps <= 0 || fps >= kMaximumFramesPerSecond) {
    preferredFramesPerSecond_ = 0;
  } else {
    // The display only shows every n-th frame: pick the nearest divisor.
    int every = std::max(1, (kMaximumFramesPerSecond + fps / 2) / fps);
    preferredFramesPerSecond_ = kMaximumFramesPerSecond / every;
  }
  schedule();
}

void DisplayLink::setPaused(bool paused) {
  paused_ = paused;
  schedule();
}

void DisplayLink::invalidate() {
  callback_ = nullptr;
  ++generation_;
  if (timer_) clock().cancel(timer_);
  timer_ = 0;
}

void DisplayLink::schedule() {
  if (timer_) clock().cancel(timer_);
  timer_ = 0;
  const uint64_t generation = ++generation_;
  if (!started_ || paused_ || !callback_) return;
  const auto frame = frameTime(frameIndex(clock().now()) + 1);
  std::weak_ptr<DisplayLink> weak = weak_from_this();
  timer_ = clock().schedule(frame, [weak, frame, generation] {
    platform::dispatch::DispatchQueue::main()->async([weak, frame, generation] {
      if (auto self = weak.lock()) self->fire(frame, generation);
    });
  });
}

void DisplayLink::fire(platform::dispatch::TimePoint frame, uint64_t generation) {
  if (generation != generation_) return;
  timer_ = 0;
  if (paused_ || !callback_) return;
  // The latest frame boundary: frames missed while the queue was busy are
  // skipped.
  frame = std::max(frame, frameTime(frameIndex(clock().now())));
  timestamp_ = secondsSince(platform::dispatch::TimePoint{}, frame);
  targetTimestamp_ = timestamp_ + duration();
  auto keep = shared_from_this();
  auto callback = callback_;
  callback(*this);
  schedule();
}

}  // namespace platform::ui
