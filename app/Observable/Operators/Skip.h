#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>
#include <utility>

#include "app/Observable/Observable.h"
#include "app/Observable/Operators/OperatorSupport.h"

namespace vantrel {

template <typename T>
class SkipSink final : public Observer<T> {
 public:
  SkipSink(ValueCallback<T> valueDidChange, int64_t skipN) : valueDidChange_(std::move(valueDidChange)), skipN_(skipN) {}

  void send(const T& value) override {
    if (currentlySkipped_ == skipN_) {
      valueDidChange_(value);
    } else {
      ++currentlySkipped_;
    }
  }

 private:
  const ValueCallback<T> valueDidChange_;
  const int64_t skipN_;
  int64_t currentlySkipped_ = 0;
};

template <typename T>
class Skip final : public Observable<T> {
 public:
  using Observable<T>::subscribe;

  Skip(ObservablePtr<T> parent, int64_t skipN) : parent_(std::move(parent)), skipN_(std::max<int64_t>(skipN, 0)) {}

  ObservationTokenPtr subscribe(ValueCallback<T> valueDidChange) override {
    return subscribeSink<T>(parent_, std::make_shared<SkipSink<T>>(std::move(valueDidChange), skipN_));
  }

 private:
  const ObservablePtr<T> parent_;
  const int64_t skipN_;
};

// Every value after the first n; a negative n counts as 0.
template <ObservableClass S, typename T = ObservableValue<S>>
ObservablePtr<T> skip(const std::shared_ptr<S>& source, int64_t n) {
  return std::make_shared<Skip<T>>(source, n);
}

}  // namespace vantrel
