#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <optional>
#include <vector>

#include "platform/dispatch/DispatchQueue.h"

namespace platform::dispatch {

// Counts outstanding work; notify blocks run when the count drops to zero.
class DispatchGroup {
 public:
  void enter();
  void leave();
  // Submits |block| to |queue| as part of the group.
  void async(const QueuePtr& queue, Block block);
  // Runs |block| on |queue| once the group is empty (at once if it is).
  void notify(const QueuePtr& queue, Block block);
  // Blocks the calling thread until empty, or |timeout| of real time passes.
  // Returns true when the group emptied.
  bool wait(std::optional<Duration> timeout = std::nullopt);

 private:
  std::mutex mutex_;
  std::condition_variable cv_;
  int64_t count_ = 0;
  std::vector<std::pair<QueuePtr, Block>> notifications_;
};

// A counting semaphore. wait() timeouts are in real time: they bound how long
// a thread blocks, they are not part of any modelled schedule.
class DispatchSemaphore {
 public:
  explicit DispatchSemaphore(int64_t value = 0) : value_(value) {}
  // Returns whether a waiter was woken.
  bool signal();
  // Returns true when the semaphore was taken, false on timeout.
  bool wait(std::optional<Duration> timeout = std::nullopt);

 private:
  std::mutex mutex_;
  std::condition_variable cv_;
  int64_t value_;
  int64_t waiters_ = 0;
};

// A timer source: runs its handler on its queue at a start time and then every
// interval, on the process clock. Created suspended; resume() starts it.
class TimerSource : public std::enable_shared_from_this<TimerSource> {
 public:
  using Ptr = std::shared_ptr<TimerSource>;
  static Ptr create(QueuePtr queue);
  ~TimerSource();

  // |interval| zero means a one-shot timer.
  void schedule(Duration startDelay, Duration interval = Duration::zero(), Duration leeway = Duration::zero());
  void setEventHandler(Block handler);
  void setCancelHandler(Block handler);
  void resume();
  void suspend();
  // Stops the timer for good; the cancel handler runs on the queue.
  void cancel();
  bool isCancelled() const;

 private:
  explicit TimerSource(QueuePtr queue);
  void arm();
  void fire(uint64_t generation);

  mutable std::mutex mutex_;
  QueuePtr queue_;
  Block handler_;
  Block cancelHandler_;
  Duration interval_{0};
  TimePoint nextFire_{};
  bool scheduled_ = false;
  bool running_ = false;
  bool cancelled_ = false;
  uint64_t generation_ = 0;
  TimerId timer_ = 0;
};

}  // namespace platform::dispatch
