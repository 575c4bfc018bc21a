#include "tolvaneskit/Signaling/Thread/BOJSharedSignalingThread.h"

#include <api/task_queue/task_queue_base.h>
#include <api/units/time_delta.h>
#include <rtc_base/thread.h>

#include <cmath>
#include <cstdint>
#include <limits>

namespace {
// libwebrtc aborts on delays whose milliseconds overflow an int (~24.8 days).
constexpr int64_t kLongestDelayMicros = int64_t{std::numeric_limits<int32_t>::max() - 1} * 1000;
}  // namespace

BOJSharedSignalingThread& BOJSharedSignalingThread::sharedInstance() {
  // Intentionally leaked: blocks may still be posted while statics are torn down.
  static BOJSharedSignalingThread* instance = new BOJSharedSignalingThread();
  return *instance;
}

BOJSharedSignalingThread::BOJSharedSignalingThread() : ownedThread_(rtc::Thread::CreateWithSocketServer()) {
  ownedThread_->SetName("WebRTC Signaling Thread", nullptr);
  ownedThread_->Start();
  queue_ = ownedThread_.get();
  thread_ = ownedThread_.get();
}

BOJSharedSignalingThread::BOJSharedSignalingThread(webrtc::TaskQueueBase* queue, rtc::Thread* thread)
    : queue_(queue), thread_(thread) {}

BOJSharedSignalingThread::~BOJSharedSignalingThread() {
  if (ownedThread_) ownedThread_->Stop();
}

void BOJSharedSignalingThread::execute(std::function<void()> block) {
  queue_->PostTask([block = std::move(block)]() mutable { block(); });
}

int64_t BOJSharedSignalingThread::delayMicros(double seconds) {
  if (std::isnan(seconds) || seconds <= 0) return 0;
  double micros = seconds * 1'000'000.0;
  if (micros >= static_cast<double>(kLongestDelayMicros)) return kLongestDelayMicros;
  return static_cast<int64_t>(micros);
}

void BOJSharedSignalingThread::executeWithDelay(double seconds, std::function<void()> block) {
  queue_->PostDelayedTask([block = std::move(block)]() mutable { block(); },
                          webrtc::TimeDelta::Micros(delayMicros(seconds)));
}

bool BOJSharedSignalingThread::check() const { return queue_->IsCurrent(); }
