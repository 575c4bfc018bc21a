#pragma once

#include <functional>
#include <memory>
#include <type_traits>
#include <utility>

#include "app/Observable/Observable.h"
#include "app/Observable/Operators/OperatorSupport.h"

namespace vantrel {

template <typename T>
class FilterSink final : public Observer<T> {
 public:
  FilterSink(ValueCallback<T> valueDidChange, std::function<bool(const T&)> predicate)
      : valueDidChange_(std::move(valueDidChange)), predicate_(std::move(predicate)) {}

  void send(const T& value) override {
    if (predicate_(value)) valueDidChange_(value);
  }

 private:
  const ValueCallback<T> valueDidChange_;
  const std::function<bool(const T&)> predicate_;
};

template <typename T>
class Filter final : public Observable<T> {
 public:
  using Observable<T>::subscribe;

  Filter(ObservablePtr<T> parent, std::function<bool(const T&)> predicate)
      : parent_(std::move(parent)), predicate_(std::move(predicate)) {}

  ObservationTokenPtr subscribe(ValueCallback<T> valueDidChange) override {
    return subscribeSink<T>(parent_, std::make_shared<FilterSink<T>>(std::move(valueDidChange), predicate_));
  }

 private:
  const ObservablePtr<T> parent_;
  const std::function<bool(const T&)> predicate_;
};

template <ObservableClass S, typename F, typename T = ObservableValue<S>>
ObservablePtr<T> filter(const std::shared_ptr<S>& source, F predicate) {
  return std::make_shared<Filter<T>>(source, std::function<bool(const T&)>(std::move(predicate)));
}

template <ObservableClass S>
  requires std::is_same_v<ObservableValue<S>, bool>
ObservablePtr<bool> filterTrue(const std::shared_ptr<S>& source) {
  return filter(source, [](bool value) { return value; });
}

template <ObservableClass S>
  requires std::is_same_v<ObservableValue<S>, bool>
ObservablePtr<bool> filterFalse(const std::shared_ptr<S>& source) {
  return filter(source, [](bool value) { return !value; });
}

}  // namespace vantrel
