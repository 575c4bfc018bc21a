#include "communication/stennic/peerconnection/poll_handler.h"

#include <api/task_queue/pending_task_safety_flag.h>
#include <api/task_queue/task_queue_base.h>
#include <api/units/time_delta.h>
#include <rtc_base/checks.h>
#include <rtc_base/logging.h>

#include <algorithm>
#include <utility>

namespace stennic {

namespace {

// libwebrtc aborts on delays past ~24.8 days (int32 milliseconds).
constexpr absl::Duration kPollHandlerMaxDelay = absl::Hours(24 * 24);

void PostPollTask(rtc::scoped_refptr<webrtc::PendingTaskSafetyFlag> safety, std::function<void()> callback,
                  webrtc::TimeDelta delay) {
  webrtc::TaskQueueBase* queue = webrtc::TaskQueueBase::Current();
  RTC_CHECK(queue) << "PollHandler needs a current task queue";
  queue->PostDelayedTask(
      [safety, callback = std::move(callback), delay]() mutable {
        if (!safety->alive()) return;
        PostPollTask(safety, callback, delay);
        callback();
      },
      delay);
}

}  // namespace

PollHandler::PollHandler(std::function<void()> callback, absl::Duration interval)
    : safety_(webrtc::PendingTaskSafetyFlag::Create()) {
  if (interval <= absl::ZeroDuration()) {
    RTC_LOG(LS_ERROR) << "Invalid poll interval (" << absl::ToInt64Milliseconds(interval)
                      << "ms), interval must be a positive integer.";
    return;
  }
  // An infinite interval would never come due; libwebrtc refuses to queue it.
  if (interval == absl::InfiniteDuration()) return;
  const absl::Duration delay = std::min(interval, kPollHandlerMaxDelay);
  PostPollTask(safety_, std::move(callback), webrtc::TimeDelta::Micros(absl::ToInt64Microseconds(delay)));
}

PollHandler::~PollHandler() { safety_->SetNotAlive(); }

}  // namespace stennic
