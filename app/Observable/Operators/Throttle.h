#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>

#include "app/Observable/DispatchTimeInterval.h"
#include "app/Observable/Observable.h"
#include "app/Observable/Operators/OperatorSupport.h"
#include "app/Observable/Operators/TimeWindows.h"
#include "app/Observable/Scheduler.h"
#include "platform/dispatch/DispatchQueue.h"
#include "platform/dispatch/DispatchSync.h"

namespace vantrel {

// Which values of a burst a throttle sends.
enum class ThrottleBehavior { takeFirst, takeLast, takeFirstAndLast };

// A new serial queue for one throttle subscription's timers, labelled
// "com.zintra.Vantrel.common.Observable.timer_<UUID>".
platform::dispatch::QueuePtr makeThrottleTimerQueue();

// Makes every throttle timer queue created from now on target |target|
// (nullptr: the default global queue). Tests point it at the main queue so
// that pumping the main queue also runs the timer handlers.
void setThrottleTimerQueueTargetForTesting(platform::dispatch::QueuePtr target);

// Reduces each burst of values to its first value, its last value, or both.
// A burst is a run of values each arriving before the timer of the one
// before it has fired; every value restarts the timer with what is left of
// the due time since the previous value.
//
// The value path runs on the sender's thread and the timer handler on the
// sink's own queue; they share lastValueDate and the timer under one lock.
// A handler whose timer was replaced while it waited for the lock finds its
// generation out of date and does nothing. Values are handed to the
// scheduler after the lock is left.
template <typename T>
class ThrottleSink final : public Observer<T>, public std::enable_shared_from_this<ThrottleSink<T>> {
 public:
  ThrottleSink(ValueCallback<T> valueDidChange, DispatchTimeInterval dueTime, Scheduler scheduler,
               ThrottleBehavior behavior)
      : valueDidChange_(std::move(valueDidChange)),
        dueTime_(dueTime),
        queue_(makeThrottleTimerQueue()),
        scheduler_(std::move(scheduler)),
        behavior_(behavior) {}

  ~ThrottleSink() override {
    if (timerReference_) timerReference_->cancel();
  }

  void send(const T& value) override {
    bool sendNow = false;
    platform::dispatch::TimerSource::Ptr replacedTimer;
    {
      std::lock_guard lock(mutex_);
      replacedTimer = std::move(timerReference_);
      timerReference_.reset();
      ++timerGeneration_;
      const auto now = time_windows::now();
      const DispatchTimeInterval delay =
          lastValueDate_ ? time_windows::remaining(dueTime_, *lastValueDate_, now) : dueTime_;
      if (time_windows::isZero(delay)) {
        sendNow = behavior_ != ThrottleBehavior::takeFirst;
        lastValueDate_.reset();
      } else {
        const bool first = !lastValueDate_;
        sendNow = first && behavior_ != ThrottleBehavior::takeLast;
        // A delay of never has no deadline: the burst then never ends.
        if (auto timerDelay = time_windows::timerDelay(delay)) {
          timerReference_ = startTimerLocked(*timerDelay, value, first);
        }
        lastValueDate_ = now;
      }
    }
    if (replacedTimer) replacedTimer->cancel();
    if (sendNow) sendThroughScheduler(value);
  }

 private:
  platform::dispatch::TimerSource::Ptr startTimerLocked(platform::dispatch::Duration delay, const T& value,
                                                        bool first) {
    auto timer = platform::dispatch::TimerSource::create(queue_);
    timer->schedule(delay);
    timer->setEventHandler(
        [weak = this->weak_from_this(), value, first, generation = timerGeneration_] {
          if (auto self = weak.lock()) self->timerFired(value, first, generation);
        });
    timer->resume();
    return timer;
  }

  void timerFired(const T& value, bool first, uint64_t generation) {
    bool sendIt = false;
    platform::dispatch::TimerSource::Ptr timer;
    {
      std::lock_guard lock(mutex_);
      if (generation != timerGeneration_) return;
      timer = std::move(timerReference_);
      timerReference_.reset();
      sendIt = first ? behavior_ == ThrottleBehavior::takeLast : behavior_ != ThrottleBehavior::takeFirst;
      lastValueDate_.reset();
    }
    if (timer) timer->cancel();
    if (sendIt) sendThroughScheduler(value);
  }

  void sendThroughScheduler(const T& value) {
    scheduler_.schedule([weak = this->weak_from_this(), value] {
      if (auto self = weak.lock()) self->valueDidChange_(value);
    });
  }

  const ValueCallback<T> valueDidChange_;
  const DispatchTimeInterval dueTime_;
  const platform::dispatch::QueuePtr queue_;
  Scheduler scheduler_;
  const ThrottleBehavior behavior_;

  std::mutex mutex_;
  std::optional<time_windows::Instant> lastValueDate_;
  platform::dispatch::TimerSource::Ptr timerReference_;
  uint64_t timerGeneration_ = 0;
};

template <typename T>
class Throttle final : public Observable<T> {
 public:
  using Observable<T>::subscribe;

  Throttle(ObservablePtr<T> parent, DispatchTimeInterval dueTime, Scheduler scheduler, ThrottleBehavior behavior)
      : parent_(std::move(parent)), dueTime_(dueTime), scheduler_(std::move(scheduler)), behavior_(behavior) {}

  ObservationTokenPtr subscribe(ValueCallback<T> valueDidChange) override {
    return subscribeSink<T>(
        parent_, std::make_shared<ThrottleSink<T>>(std::move(valueDidChange), dueTime_, scheduler_, behavior_));
  }

 private:
  const ObservablePtr<T> parent_;
  const DispatchTimeInterval dueTime_;
  const Scheduler scheduler_;
  const ThrottleBehavior behavior_;
};

template <ObservableClass S, typename T = ObservableValue<S>>
ObservablePtr<T> throttle(const std::shared_ptr<S>& source, DispatchTimeInterval dueTime, Scheduler scheduler,
                          ThrottleBehavior behavior) {
  return std::make_shared<Throttle<T>>(source, dueTime, std::move(scheduler), behavior);
}

}  // namespace vantrel
