#pragma once

// Runs a callback every |interval| on the task queue current at construction,
// for as long as the handler lives. Each run posts the next one before calling
// back, so the callback's own duration does not stretch the period.
// Threading: construct, run and destroy on one task queue.

#include <absl/time/time.h>
#include <api/scoped_refptr.h>

#include <functional>

namespace webrtc {
class PendingTaskSafetyFlag;
}

namespace stennic {

class PollHandler {
 public:
  // A zero or negative interval is logged and polls nothing; an infinite one
  // never fires.
  PollHandler(std::function<void()> callback, absl::Duration interval);
  ~PollHandler();

  PollHandler(const PollHandler&) = delete;
  PollHandler& operator=(const PollHandler&) = delete;

 private:
  rtc::scoped_refptr<webrtc::PendingTaskSafetyFlag> safety_;
};

}  // namespace stennic
