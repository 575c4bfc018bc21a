#pragma once

#include <memory>
#include <utility>

#include "app/Observable/Observable.h"
#include "app/Observable/Operators/OperatorSupport.h"
#include "app/Observable/Scheduler.h"

namespace vantrel {

// Re-sends every value, unchanged, later on the scheduler. Values still
// pending when the token goes are dropped.
template <typename T>
class ObserveOnSink final : public Observer<T>, public std::enable_shared_from_this<ObserveOnSink<T>> {
 public:
  ObserveOnSink(ValueCallback<T> valueDidChange, Scheduler scheduler)
      : valueDidChange_(std::move(valueDidChange)), scheduler_(std::move(scheduler)) {}

  void send(const T& value) override {
    scheduler_.schedule([weak = this->weak_from_this(), value] {
      if (auto self = weak.lock()) self->valueDidChange_(value);
    });
  }

 private:
  const ValueCallback<T> valueDidChange_;
  Scheduler scheduler_;
};

template <typename T>
class ObserveOn final : public Observable<T> {
 public:
  using Observable<T>::subscribe;

  ObserveOn(ObservablePtr<T> parent, Scheduler scheduler) : parent_(std::move(parent)), scheduler_(std::move(scheduler)) {}

  ObservationTokenPtr subscribe(ValueCallback<T> valueDidChange) override {
    return subscribeSink<T>(parent_, std::make_shared<ObserveOnSink<T>>(std::move(valueDidChange), scheduler_));
  }

 private:
  const ObservablePtr<T> parent_;
  const Scheduler scheduler_;
};

template <ObservableClass S, typename T = ObservableValue<S>>
ObservablePtr<T> observeOn(const std::shared_ptr<S>& source, Scheduler scheduler) {
  return std::make_shared<ObserveOn<T>>(source, std::move(scheduler));
}

}  // namespace vantrel
