#pragma once

#include <memory>
#include <mutex>
#include <optional>
#include <utility>

#include "app/Observable/Observable.h"
#include "app/Observable/Operators/OperatorSupport.h"

namespace vantrel {

// Pairs each parent value with the latest value of the other source; parent
// values before the other source has sent are dropped.
template <typename T, typename U>
class WithLatestFromSink final : public Observer<T> {
 public:
  explicit WithLatestFromSink(ValueCallback<std::pair<T, U>> valueDidChange)
      : valueDidChange_(std::move(valueDidChange)) {}

  void send(const T& value) override {
    std::optional<U> other;
    {
      std::lock_guard lock(mutex_);
      other = lastFromOther_;
    }
    if (other) valueDidChange_(std::pair<T, U>(value, std::move(*other)));
  }

  void receiveOther(const U& value) {
    std::optional<U> previous(value);
    {
      std::lock_guard lock(mutex_);
      lastFromOther_.swap(previous);
    }
  }

 private:
  const ValueCallback<std::pair<T, U>> valueDidChange_;
  std::mutex mutex_;
  std::optional<U> lastFromOther_;
};

template <typename T, typename U>
class WithLatestFrom final : public Observable<std::pair<T, U>> {
 public:
  using Observable<std::pair<T, U>>::subscribe;

  WithLatestFrom(ObservablePtr<T> parent, ObservablePtr<U> other) : parent_(std::move(parent)), other_(std::move(other)) {}

  // The other source is subscribed first, so a replaying other has filled
  // the slot before a replaying parent sends.
  ObservationTokenPtr subscribe(ValueCallback<std::pair<T, U>> valueDidChange) override {
    auto sink = std::make_shared<WithLatestFromSink<T, U>>(std::move(valueDidChange));
    auto otherToken = other_->subscribe(ValueCallback<U>([sink](const U& v) { sink->receiveOther(v); }));
    auto parentToken = subscribeSink<T>(parent_, sink);
    return ObservationTokens::make({std::move(otherToken), std::move(parentToken)});
  }

 private:
  const ObservablePtr<T> parent_;
  const ObservablePtr<U> other_;
};

template <ObservableClass S, ObservableClass SO, typename T = ObservableValue<S>, typename U = ObservableValue<SO>>
ObservablePtr<std::pair<T, U>> withLatestFrom(const std::shared_ptr<S>& source, const std::shared_ptr<SO>& other) {
  return std::make_shared<WithLatestFrom<T, U>>(source, other);
}

}  // namespace vantrel
