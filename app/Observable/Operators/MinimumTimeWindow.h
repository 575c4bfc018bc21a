#pragma once

#include <algorithm>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <type_traits>
#include <utility>

#include "app/Observable/DispatchTimeInterval.h"
#include "app/Observable/Observable.h"
#include "app/Observable/Operators/OperatorSupport.h"
#include "app/Observable/Operators/TimeWindows.h"
#include "app/Observable/Scheduler.h"

namespace vantrel {

// Queues values and sends them on the scheduler no closer together than one
// window, in arrival order. shouldDiscard is asked when a value's turn comes;
// discarded values go to onDiscard instead.
//
// The value path (sender's thread) and the drains (scheduler) share the
// queue and the window state, so both go through one lock; shouldDiscard,
// onDiscard, the scheduler and the downstream callback are called with the
// lock released.
template <typename T>
class MinimumTimeWindowSink final : public Observer<T>,
                                    public std::enable_shared_from_this<MinimumTimeWindowSink<T>> {
 public:
  MinimumTimeWindowSink(ValueCallback<T> valueDidChange, DispatchTimeInterval window, Scheduler scheduler,
                        std::function<bool(const T&)> shouldDiscard, std::function<void(const T&)> onDiscard)
      : valueDidChange_(std::move(valueDidChange)),
        window_(window),
        scheduler_(std::move(scheduler)),
        shouldDiscard_(std::move(shouldDiscard)),
        onDiscard_(std::move(onDiscard)),
        nextValueDate_(time_windows::now()) {}

  void send(const T& value) override {
    bool drainNow = false;
    bool drainLater = false;
    {
      std::lock_guard lock(mutex_);
      queue_.push_back(value);
      const auto now = time_windows::now();
      if (windowOpenAt(now)) {
        drainLater = claimNextLocked(now);
      } else {
        drainNow = true;
        nextValueDate_ = time_windows::after(now, window_);
      }
    }
    std::weak_ptr<MinimumTimeWindowSink> weak = this->weak_from_this();
    if (drainNow) {
      scheduler_.schedule([weak] {
        if (auto self = weak.lock()) self->immediateDrain();
      });
    }
    if (drainLater) scheduleDelayedDrain();
  }

 private:
  // The window is open while nextValueDate lies strictly after |now|.
  bool windowOpenAt(time_windows::Instant now) const { return !nextValueDate_ || *nextValueDate_ > now; }

  // Schedule-next, under the lock: true when the caller must schedule the
  // delayed drain.
  bool claimNextLocked(time_windows::Instant now) {
    if (isNextScheduled_) return false;
    isNextScheduled_ = true;
    nextValueDate_ = time_windows::after(now, window_);
    return true;
  }

  void scheduleDelayedDrain() {
    std::weak_ptr<MinimumTimeWindowSink> weak = this->weak_from_this();
    scheduler_.schedule(
        [weak] {
          if (auto self = weak.lock()) self->delayedDrain();
        },
        window_);
  }

  void immediateDrain() {
    if (auto value = takeNextKept()) valueDidChange_(*value);
  }

  void delayedDrain() {
    {
      std::lock_guard lock(mutex_);
      isNextScheduled_ = false;
    }
    auto value = takeNextKept();
    if (!value) return;
    valueDidChange_(*value);
    std::deque<T> rest;
    {
      std::lock_guard lock(mutex_);
      rest = queue_;
    }
    const bool anyKept = std::any_of(rest.begin(), rest.end(), [this](const T& v) { return !discards(v); });
    if (!anyKept) return;
    bool drainLater = false;
    {
      std::lock_guard lock(mutex_);
      drainLater = claimNextLocked(time_windows::now());
    }
    if (drainLater) scheduleDelayedDrain();
  }

  // Takes values from the front, at most as many as were queued when taking
  // began, until one is kept.
  std::optional<T> takeNextKept() {
    size_t budget = 0;
    {
      std::lock_guard lock(mutex_);
      budget = queue_.size();
    }
    for (size_t i = 0; i < budget; ++i) {
      std::optional<T> value;
      {
        std::lock_guard lock(mutex_);
        if (queue_.empty()) break;
        value.emplace(std::move(queue_.front()));
        queue_.pop_front();
      }
      if (!discards(*value)) return value;
      if (onDiscard_) onDiscard_(*value);
    }
    return std::nullopt;
  }

  bool discards(const T& value) const { return shouldDiscard_ && shouldDiscard_(value); }

  const ValueCallback<T> valueDidChange_;
  const DispatchTimeInterval window_;
  Scheduler scheduler_;
  const std::function<bool(const T&)> shouldDiscard_;
  const std::function<void(const T&)> onDiscard_;

  std::mutex mutex_;
  time_windows::Deadline nextValueDate_;
  std::deque<T> queue_;
  bool isNextScheduled_ = false;
};

template <typename T>
class MinimumTimeWindow final : public Observable<T> {
 public:
  using Observable<T>::subscribe;

  MinimumTimeWindow(ObservablePtr<T> parent, DispatchTimeInterval window, Scheduler scheduler,
                    std::function<bool(const T&)> shouldDiscard, std::function<void(const T&)> onDiscard)
      : parent_(std::move(parent)),
        window_(window),
        scheduler_(std::move(scheduler)),
        shouldDiscard_(std::move(shouldDiscard)),
        onDiscard_(std::move(onDiscard)) {}

  ObservationTokenPtr subscribe(ValueCallback<T> valueDidChange) override {
    return subscribeSink<T>(parent_, std::make_shared<MinimumTimeWindowSink<T>>(
                                         std::move(valueDidChange), window_, scheduler_, shouldDiscard_, onDiscard_));
  }

 private:
  const ObservablePtr<T> parent_;
  const DispatchTimeInterval window_;
  const Scheduler scheduler_;
  const std::function<bool(const T&)> shouldDiscard_;
  const std::function<void(const T&)> onDiscard_;
};

template <ObservableClass S, typename T = ObservableValue<S>>
ObservablePtr<T> minimumTimeWindow(const std::shared_ptr<S>& source, DispatchTimeInterval window, Scheduler scheduler,
                                   std::type_identity_t<std::function<bool(const T&)>> shouldDiscard = {},
                                   std::type_identity_t<std::function<void(const T&)>> onDiscard = {}) {
  return std::make_shared<MinimumTimeWindow<T>>(source, window, std::move(scheduler), std::move(shouldDiscard),
                                                std::move(onDiscard));
}

}  // namespace vantrel
