#pragma once

// The call timer of the statistics manager: not started until the call
// starts (start time InfinitePast until then).
// Threading: signalling thread only.

#include <absl/time/time.h>

#include "base/util/time/clock.h"

namespace stennic {

class Stopwatch {
 public:
  explicit Stopwatch(util::Clock* clock) : clock_(clock) {}

  void Start() { start_time_ = clock_->TimeNow(); }
  bool started() const { return start_time_ != absl::InfinitePast(); }
  absl::Time start_time() const { return start_time_; }
  // Zero before Start.
  absl::Duration Elapsed() const { return started() ? clock_->TimeNow() - start_time_ : absl::ZeroDuration(); }

 private:
  util::Clock* clock_;
  absl::Time start_time_ = absl::InfinitePast();
};

}  // namespace stennic
