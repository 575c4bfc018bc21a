#include "platform/rtc/testing/ManualTaskQueue.h"

#include <algorithm>
#include <climits>
#include <utility>
#include <vector>

namespace platform::rtc {

struct ManualTaskQueue::State {
  mutable std::mutex mu;
  std::deque<absl::AnyInvocable<void() &&>> ready;
  std::vector<platform::dispatch::TimerId> timers;
  bool deleted = false;
};

ManualTaskQueue::ManualTaskQueue(platform::dispatch::ManualClock* clock)
    : ownedClock_(clock ? nullptr : std::make_unique<platform::dispatch::ManualClock>()),
      clock_(clock ? clock : ownedClock_.get()),
      state_(std::make_shared<State>()) {}

ManualTaskQueue::~ManualTaskQueue() { Delete(); }

void ManualTaskQueue::Delete() {
  std::vector<platform::dispatch::TimerId> timers;
  std::deque<absl::AnyInvocable<void() &&>> dropped;
  {
    std::lock_guard<std::mutex> lock(state_->mu);
    if (state_->deleted) return;
    state_->deleted = true;
    timers.swap(state_->timers);
    dropped.swap(state_->ready);
  }
  for (auto id : timers) clock_->cancel(id);
  // |dropped| is destroyed here, outside the lock: a task's captures may post.
}

void ManualTaskQueue::PostTask(absl::AnyInvocable<void() &&> task) {
  std::lock_guard<std::mutex> lock(state_->mu);
  if (state_->deleted) return;
  state_->ready.push_back(std::move(task));
}

void ManualTaskQueue::PostDelayedTask(absl::AnyInvocable<void() &&> task, webrtc::TimeDelta delay) {
  int64_t us = delay.IsPlusInfinity() ? INT64_MAX / 1000 : std::max<int64_t>(0, delay.us());
  auto shared = std::make_shared<absl::AnyInvocable<void() &&>>(std::move(task));
  std::weak_ptr<State> weak = state_;
  auto id = clock_->schedule(clock_->now() + std::chrono::microseconds(us), [this, weak, shared] {
    if (auto state = weak.lock()) {
      {
        std::lock_guard<std::mutex> lock(state->mu);
        if (state->deleted) return;
        state->ready.push_back(std::move(*shared));
      }
      // Runs what fell due now, before the clock moves on to later timers.
      runUntilIdle();
    }
  });
  std::lock_guard<std::mutex> lock(state_->mu);
  state_->timers.push_back(id);
}

void ManualTaskQueue::PostDelayedHighPrecisionTask(absl::AnyInvocable<void() &&> task, webrtc::TimeDelta delay) {
  PostDelayedTask(std::move(task), delay);
}

size_t ManualTaskQueue::runUntilIdle() {
  size_t ran = 0;
  for (;;) {
    absl::AnyInvocable<void() &&> task;
    {
      std::lock_guard<std::mutex> lock(state_->mu);
      if (state_->ready.empty()) return ran;
      task = std::move(state_->ready.front());
      state_->ready.pop_front();
    }
    CurrentTaskQueueSetter current(this);
    std::move(task)();
    ++ran;
  }
}

void ManualTaskQueue::advance(platform::dispatch::Duration by) {
  runUntilIdle();
  clock_->advance(by);
  runUntilIdle();
}

size_t ManualTaskQueue::pendingCount() const {
  std::lock_guard<std::mutex> lock(state_->mu);
  return state_->ready.size();
}

}  // namespace platform::rtc
