#pragma once

#include <memory>
#include <utility>

#include "app/Observable/DispatchTimeInterval.h"
#include "app/Observable/Observable.h"
#include "app/Observable/Operators/OperatorSupport.h"
#include "app/Observable/Scheduler.h"

namespace vantrel {

// Re-sends each value one interval after it arrived, on the scheduler. The
// scheduled work holds the sink weakly: values still pending when the token
// goes are dropped.
template <typename T>
class DelaySink final : public Observer<T>, public std::enable_shared_from_this<DelaySink<T>> {
 public:
  DelaySink(ValueCallback<T> valueDidChange, DispatchTimeInterval delay, Scheduler scheduler)
      : valueDidChange_(std::move(valueDidChange)), delay_(delay), scheduler_(std::move(scheduler)) {}

  void send(const T& value) override {
    std::weak_ptr<DelaySink> weak = this->weak_from_this();
    scheduler_.schedule(
        [weak, value] {
          if (auto self = weak.lock()) self->valueDidChange_(value);
        },
        delay_);
  }

 private:
  const ValueCallback<T> valueDidChange_;
  const DispatchTimeInterval delay_;
  Scheduler scheduler_;
};

template <typename T>
class Delay final : public Observable<T> {
 public:
  using Observable<T>::subscribe;

  Delay(ObservablePtr<T> parent, DispatchTimeInterval delay, Scheduler scheduler)
      : parent_(std::move(parent)), delay_(delay), scheduler_(std::move(scheduler)) {}

  ObservationTokenPtr subscribe(ValueCallback<T> valueDidChange) override {
    return subscribeSink<T>(parent_, std::make_shared<DelaySink<T>>(std::move(valueDidChange), delay_, scheduler_));
  }

 private:
  const ObservablePtr<T> parent_;
  const DispatchTimeInterval delay_;
  const Scheduler scheduler_;
};

template <ObservableClass S, typename T = ObservableValue<S>>
ObservablePtr<T> delay(const std::shared_ptr<S>& source, DispatchTimeInterval interval, Scheduler scheduler) {
  return std::make_shared<Delay<T>>(source, interval, std::move(scheduler));
}

}  // namespace vantrel
