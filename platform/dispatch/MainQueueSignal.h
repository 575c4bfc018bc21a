#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace platform::dispatch::detail {

// The hand-off between the main queue and the main run loop: jobs posted here
// run only where the run loop drains them, on the main thread.
class MainQueueSignal {
 public:
  void post(std::function<void()> job);
  // Takes every job queued right now.
  std::deque<std::function<void()>> takeAll();
  // Waits until a job is queued, stop is requested, or |deadline| passes.
  template <typename TimePointT>
  void waitUntil(TimePointT deadline) {
    std::unique_lock lock(mutex_);
    cv_.wait_until(lock, deadline, [&] { return !jobs_.empty() || stop_; });
  }
  void wait();
  void requestStop();
  // Returns and clears the stop request.
  bool consumeStop();

 private:
  std::mutex mutex_;
  std::condition_variable cv_;
  std::deque<std::function<void()>> jobs_;
  bool stop_ = false;
};

MainQueueSignal& mainQueueSignal();
// True while a drain of the main queue is scheduled but has not run yet.
bool mainQueueDrainPending();
void setMainThread(std::thread::id id);

}  // namespace platform::dispatch::detail
