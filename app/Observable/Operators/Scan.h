#pragma once

#include <functional>
#include <memory>
#include <type_traits>
#include <utility>

#include "app/Observable/Observable.h"
#include "app/Observable/Operators/OperatorSupport.h"

namespace vantrel {

// Keeps a running value; sends the new one after every value.
template <typename T, typename U>
class ScanSink final : public Observer<T> {
 public:
  ScanSink(ValueCallback<U> valueDidChange, U initial, std::function<U(const U&, const T&)> accumulator)
      : valueDidChange_(std::move(valueDidChange)),
        accumulatedValue_(std::move(initial)),
        accumulator_(std::move(accumulator)) {}

  void send(const T& value) override {
    accumulatedValue_ = accumulator_(accumulatedValue_, value);
    U next = accumulatedValue_;
    valueDidChange_(next);
  }

 private:
  const ValueCallback<U> valueDidChange_;
  U accumulatedValue_;
  const std::function<U(const U&, const T&)> accumulator_;
};

template <typename T, typename U>
class Scan final : public Observable<U> {
 public:
  using Observable<U>::subscribe;

  Scan(ObservablePtr<T> parent, U initial, std::function<U(const U&, const T&)> accumulator)
      : parent_(std::move(parent)), initial_(std::move(initial)), accumulator_(std::move(accumulator)) {}

  ObservationTokenPtr subscribe(ValueCallback<U> valueDidChange) override {
    return subscribeSink<T>(parent_,
                            std::make_shared<ScanSink<T, U>>(std::move(valueDidChange), initial_, accumulator_));
  }

 private:
  const ObservablePtr<T> parent_;
  const U initial_;
  const std::function<U(const U&, const T&)> accumulator_;
};

// accumulator(accumulated, value); the initial value is never sent by itself.
template <ObservableClass S, typename U, typename F, typename T = ObservableValue<S>>
  requires std::is_convertible_v<std::invoke_result_t<F&, const U&, const T&>, U>
ObservablePtr<U> scan(const std::shared_ptr<S>& source, U initial, F accumulator) {
  return std::make_shared<Scan<T, U>>(source, std::move(initial),
                                      std::function<U(const U&, const T&)>(std::move(accumulator)));
}

}  // namespace vantrel
