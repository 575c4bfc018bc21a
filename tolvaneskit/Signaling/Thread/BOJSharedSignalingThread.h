#pragma once

// The one serial thread the whole media library runs on ("WebRTC Signaling
// Thread"). The kit never calls the media library inline: it posts blocks
// here. Tests make their own instance over a platform::rtc::ManualTaskQueue.
// Threading: execute, executeWithDelay and check may be called from any
// thread; blocks run in posting order (delayed ones in due order).

#include <functional>
#include <memory>

namespace rtc {
class Thread;
}
namespace webrtc {
class TaskQueueBase;
}

class BOJSharedSignalingThread {
 public:
  // The process-wide instance, made and started on first use, never released.
  static BOJSharedSignalingThread& sharedInstance();

  // An instance over |queue| (not owned), for tests. |thread| is the same
  // queue as an rtc::Thread when it is one, else null.
  explicit BOJSharedSignalingThread(webrtc::TaskQueueBase* queue, rtc::Thread* thread = nullptr);
  ~BOJSharedSignalingThread();
  BOJSharedSignalingThread(const BOJSharedSignalingThread&) = delete;
  BOJSharedSignalingThread& operator=(const BOJSharedSignalingThread&) = delete;

  // Queues |block|; always asynchronous, also when called on the thread.
  void execute(std::function<void()> block);
  // Queues |block| after |seconds| (whole microseconds, truncated). Delays
  // the thread cannot take (negative, NaN, infinite, beyond ~24 days) are
  // clamped to 0 or to the longest it takes.
  void executeWithDelay(double seconds, std::function<void()> block);
  // Whether the caller runs on this thread.
  bool check() const;

  webrtc::TaskQueueBase* taskQueue() const { return queue_; }
  // The thread as libwebrtc's thread object (peer-connection factories need
  // it); null for a test queue.
  rtc::Thread* rtcThread() const { return thread_; }

  // The delay in microseconds executeWithDelay posts for |seconds|.
  static int64_t delayMicros(double seconds);

 private:
  BOJSharedSignalingThread();
  std::unique_ptr<rtc::Thread> ownedThread_;
  webrtc::TaskQueueBase* queue_ = nullptr;
  rtc::Thread* thread_ = nullptr;
};
