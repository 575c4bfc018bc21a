#pragma once

#include <memory>
#include <mutex>
#include <utility>
#include <vector>

#include "app/Observable/DispatchTimeInterval.h"
#include "app/Observable/Observable.h"
#include "app/Observable/Operators/OperatorSupport.h"
#include "app/Observable/Operators/TimeWindows.h"
#include "app/Observable/Scheduler.h"

namespace vantrel {

// Collects the values of a window, measured from its first value, and sends
// them as one array on the scheduler when it has passed. Never sends an
// empty array.
//
// Values arrive on the source's thread and the flush runs on the scheduler;
// both touch the collected values, so they share one lock, and the flush
// takes the array out before calling downstream: a value arriving during
// that call waits for the next flush instead of being lost.
template <typename T>
class AggregateSink final : public Observer<T>, public std::enable_shared_from_this<AggregateSink<T>> {
 public:
  AggregateSink(ValueCallback<std::vector<T>> valueDidChange, DispatchTimeInterval window, Scheduler scheduler)
      : valueDidChange_(std::move(valueDidChange)), window_(window), scheduler_(std::move(scheduler)) {}

  void send(const T& value) override {
    // A window of never would collect for ever and send nothing.
    if (window_.isNever()) return;
    bool opensWindow = false;
    {
      std::lock_guard lock(mutex_);
      const auto now = time_windows::now();
      if (time_windows::isBefore(windowEnd_, now)) {
        windowEnd_ = time_windows::after(now, window_);
        opensWindow = true;
      }
      aggregation_.push_back(value);
    }
    if (opensWindow) {
      scheduler_.schedule(
          [weak = this->weak_from_this()] {
            if (auto self = weak.lock()) self->flush();
          },
          window_);
    }
  }

 private:
  void flush() {
    std::vector<T> values;
    {
      std::lock_guard lock(mutex_);
      values.swap(aggregation_);
      // The window whose end has come is closed here, so that a value
      // arriving at that very instant opens a new one instead of waiting,
      // without a flush, for some later value.
      if (windowEnd_ && *windowEnd_ <= time_windows::now()) windowEnd_ = time_windows::Instant::min();
    }
    if (!values.empty()) valueDidChange_(values);
  }

  const ValueCallback<std::vector<T>> valueDidChange_;
  const DispatchTimeInterval window_;
  Scheduler scheduler_;
  std::mutex mutex_;
  std::vector<T> aggregation_;
  // Already past, so the first value opens a window even when it arrives at
  // the very instant of subscribing.
  time_windows::Deadline windowEnd_ = time_windows::Instant::min();
};

template <typename T>
class Aggregate final : public Observable<std::vector<T>> {
 public:
  using Observable<std::vector<T>>::subscribe;

  Aggregate(ObservablePtr<T> parent, Scheduler scheduler, DispatchTimeInterval window)
      : parent_(std::move(parent)), scheduler_(std::move(scheduler)), window_(window) {}

  ObservationTokenPtr subscribe(ValueCallback<std::vector<T>> valueDidChange) override {
    return subscribeSink<T>(parent_, std::make_shared<AggregateSink<T>>(std::move(valueDidChange), window_, scheduler_));
  }

 private:
  const ObservablePtr<T> parent_;
  const Scheduler scheduler_;
  const DispatchTimeInterval window_;
};

template <ObservableClass S, typename T = ObservableValue<S>>
ObservablePtr<std::vector<T>> aggregate(const std::shared_ptr<S>& source, DispatchTimeInterval window,
                                        Scheduler scheduler) {
  return std::make_shared<Aggregate<T>>(source, std::move(scheduler), window);
}

}  // namespace vantrel
