#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "platform/dispatch/Clock.h"

namespace platform::ui {

// Calls back on the main queue once per display frame (60 Hz, or the
// preferred rate) on the process clock. Frames fall on whole multiples of
// the frame interval of clock time; frames missed while the main queue was
// busy are skipped, not replayed. Main thread only.
class DisplayLink : public std::enable_shared_from_this<DisplayLink> {
 public:
  using Ptr = std::shared_ptr<DisplayLink>;
  using Callback = std::function<void(DisplayLink& link)>;

  static constexpr int kMaximumFramesPerSecond = 60;

  // Created running; invalidate() stops it for good.
  static Ptr create(Callback callback);
  explicit DisplayLink(Callback callback);
  ~DisplayLink();
  DisplayLink(const DisplayLink&) = delete;
  DisplayLink& operator=(const DisplayLink&) = delete;

  // Media time (seconds of the clock) of the frame being delivered, and of
  // the next one.
  double timestamp() const { return timestamp_; }
  double targetTimestamp() const { return targetTimestamp_; }
  // Seconds between frames.
  double duration() const;

  bool isPaused() const { return paused_; }
  void setPaused(bool paused);
  // 0 means the display's maximum; other values are rounded to a divisor
  // of it.
  int preferredFramesPerSecond() const { return preferredFramesPerSecond_; }
  void setPreferredFramesPerSecond(int fps);
  void invalidate();
  bool isValid() const { return static_cast<bool>(callback_); }

 private:
  int framesPerSecond() const;
  int64_t frameIndex(platform::dispatch::TimePoint at) const;
  platform::dispatch::TimePoint frameTime(int64_t index) const;
  void schedule();
  void fire(platform::dispatch::TimePoint frame, uint64_t generation);

  Callback callback_;
  bool paused_ = false;
  int preferredFramesPerSecond_ = 0;
  double timestamp_ = 0;
  double targetTimestamp_ = 0;
  platform::dispatch::TimerId timer_ = 0;
  bool started_ = false;
  // Frames scheduled before the latest reschedule are dropped.
  uint64_t generation_ = 0;
};

}  // namespace platform::ui
