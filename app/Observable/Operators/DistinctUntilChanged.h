#pragma once

#include <concepts>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

#include "app/Observable/Observable.h"
#include "app/Observable/Operators/OperatorSupport.h"

namespace vantrel {

// Sends the first value, then each value that does not count as equal to
// the last value sent on (not the last one received).
template <typename T>
class DistinctUntilChangedSink final : public Observer<T> {
 public:
  DistinctUntilChangedSink(ValueCallback<T> valueDidChange, std::function<bool(const T&, const T&)> comparator)
      : valueDidChange_(std::move(valueDidChange)), comparator_(std::move(comparator)) {}

  void send(const T& value) override {
    if (lastValue_ && comparator_(*lastValue_, value)) return;
    lastValue_ = value;
    valueDidChange_(value);
  }

 private:
  const ValueCallback<T> valueDidChange_;
  const std::function<bool(const T&, const T&)> comparator_;
  std::optional<T> lastValue_;
};

template <typename T>
class DistinctUntilChanged final : public Observable<T> {
 public:
  using Observable<T>::subscribe;

  DistinctUntilChanged(ObservablePtr<T> parent, std::function<bool(const T&, const T&)> comparator)
      : parent_(std::move(parent)), comparator_(std::move(comparator)) {}

  ObservationTokenPtr subscribe(ValueCallback<T> valueDidChange) override {
    return subscribeSink<T>(parent_,
                            std::make_shared<DistinctUntilChangedSink<T>>(std::move(valueDidChange), comparator_));
  }

 private:
  const ObservablePtr<T> parent_;
  const std::function<bool(const T&, const T&)> comparator_;
};

// comparator(previous, next) answers whether the two count as equal.
template <ObservableClass S, typename F, typename T = ObservableValue<S>>
ObservablePtr<T> distinctUntilChanged(const std::shared_ptr<S>& source, F comparator) {
  return std::make_shared<DistinctUntilChanged<T>>(source,
                                                   std::function<bool(const T&, const T&)>(std::move(comparator)));
}

template <ObservableClass S, typename T = ObservableValue<S>>
  requires std::equality_comparable<T>
ObservablePtr<T> distinctUntilChanged(const std::shared_ptr<S>& source) {
  return distinctUntilChanged(source, [](const T& previous, const T& next) { return previous == next; });
}

}  // namespace vantrel
