#include "platform/dispatch/DispatchSync.h"

namespace platform::dispatch {

// ------------------------------------------------------------ DispatchGroup

void DispatchGroup::enter() {
  std::lock_guard lock(mutex_);
  ++count_;
}

void DispatchGroup::leave() {
  std::vector<std::pair<QueuePtr, Block>> ready;
  {
    std::lock_guard lock(mutex_);
    // An unbalanced leave is ignored rather than driving the count negative.
    if (count_ == 0) return;
    if (--count_ > 0) return;
    ready.swap(notifications_);
    // Notified under the lock: a waiter may destroy the group as soon as it
    // wakes.
    cv_.notify_all();
  }
  for (auto& [queue, block] : ready) queue->async(std::move(block));
}

void DispatchGroup::async(const QueuePtr& queue, Block block) {
  enter();
  queue->async([this, block = std::move(block)] {
    block();
    leave();
  });
}

void DispatchGroup::notify(const QueuePtr& queue, Block block) {
  {
    std::lock_guard lock(mutex_);
    if (count_ > 0) {
      notifications_.emplace_back(queue, std::move(block));
      return;
    }
  }
  queue->async(std::move(block));
}

bool DispatchGroup::wait(std::optional<Duration> timeout) {
  std::unique_lock lock(mutex_);
  if (!timeout) {
    cv_.wait(lock, [&] { return count_ == 0; });
    return true;
  }
  return cv_.wait_for(lock, *timeout, [&] { return count_ == 0; });
}

// -------------------------------------------------------- DispatchSemaphore

bool DispatchSemaphore::signal() {
  std::lock_guard lock(mutex_);
  ++value_;
  bool woke = waiters_ > 0;
  cv_.notify_one();
  return woke;
}

bool DispatchSemaphore::wait(std::optional<Duration> timeout) {
  std::unique_lock lock(mutex_);
  ++waiters_;
  bool taken;
  if (!timeout) {
    cv_.wait(lock, [&] { return value_ > 0; });
    taken = true;
  } else {
    taken = cv_.wait_for(lock, *timeout, [&] { return value_ > 0; });
  }
  --waiters_;
  if (taken) --value_;
  return taken;
}

// -------------------------------------------------------------- TimerSource

TimerSource::Ptr TimerSource::create(QueuePtr queue) { return Ptr(new TimerSource(std::move(queue))); }

TimerSource::TimerSource(QueuePtr queue) : queue_(std::move(queue)) {}

TimerSource::~TimerSource() {
  if (timer_ != 0) sharedClock()->cancel(timer_);
}

void TimerSource::schedule(Duration startDelay, Duration interval, Duration /*leeway*/) {
  std::lock_guard lock(mutex_);
  if (cancelled_) return;
  interval_ = interval;
  nextFire_ = sharedClock()->now() + startDelay;
  scheduled_ = true;
  if (running_) arm();
}

void TimerSource::setEventHandler(Block handler) {
  std::lock_guard lock(mutex_);
  handler_ = std::move(handler);
}

void TimerSource::setCancelHandler(Block handler) {
  std::lock_guard lock(mutex_);
  cancelHandler_ = std::move(handler);
}

void TimerSource::resume() {
  std::lock_guard lock(mutex_);
  if (cancelled_ || running_) return;
  running_ = true;
  if (scheduled_) arm();
}

void TimerSource::suspend() {
  std::lock_guard lock(mutex_);
  if (!running_) return;
  running_ = false;
  ++generation_;
  if (timer_ != 0) sharedClock()->cancel(timer_);
  timer_ = 0;
}

void TimerSource::cancel() {
  Block cancelHandler;
  {
    std::lock_guard lock(mutex_);
    if (cancelled_) return;
    cancelled_ = true;
    running_ = false;
    ++generation_;
    if (timer_ != 0) sharedClock()->cancel(timer_);
    timer_ = 0;
    handler_ = nullptr;
    cancelHandler = std::move(cancelHandler_);
  }
  if (cancelHandler) queue_->async(std::move(cancelHandler));
}

bool TimerSource::isCancelled() const {
  std::lock_guard lock(mutex_);
  return cancelled_;
}

void TimerSource::arm() {
  ++generation_;
  auto clock = sharedClock();
  if (timer_ != 0) clock->cancel(timer_);
  std::weak_ptr<TimerSource> weak = weak_from_this();
  uint64_t gen = generation_;
  timer_ = clock->schedule(nextFire_, [weak, gen] {
    if (auto self = weak.lock()) self->fire(gen);
  });
}

void TimerSource::fire(uint64_t generation) {
  Block handler;
  {
    std::lock_guard lock(mutex_);
    if (generation != generation_ || cancelled_ || !running_) return;
    timer_ = 0;
    handler = handler_;
    if (interval_ > Duration::zero()) {
      nextFire_ += interval_;
      auto now = sharedClock()->now();
      // A late timer does not fire a burst to catch up.
      if (nextFire_ <= now) nextFire_ = now + interval_;
      arm();
    } else {
      scheduled_ = false;
    }
  }
  if (handler) queue_->async(std::move(handler));
}

}  // namespace platform::dispatch
