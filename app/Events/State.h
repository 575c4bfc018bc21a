#pragma once

#include <memory>
#include <mutex>
#include <optional>
#include <type_traits>
#include <utility>

#include "app/Events/BaseEvent.h"

namespace orvanda::events {

template <typename T>
struct IsOptionalPayload : std::false_type {};
template <typename U>
struct IsOptionalPayload<std::optional<U>> : std::true_type {};

// Payload types that may start out without a value.
template <typename T>
concept OptionalPayload = IsOptionalPayload<T>::value;

// A publisher that keeps the last value it published, so observers can read
// it at any time and be given it when they subscribe. Every write publishes,
// also when the value did not change.
template <typename T>
class State : public BaseEvent<T> {
 public:
  explicit State(T initial)
      : BaseEvent<T>(std::make_shared<std::recursive_mutex>()), payload_(std::move(initial)), isEmpty_(false) {}

  // Empty until the first write.
  State()
    requires OptionalPayload<T>
      : BaseEvent<T>(std::make_shared<std::recursive_mutex>()), payload_(std::nullopt), isEmpty_(true) {}

  T currentValue() const {
    std::lock_guard<std::recursive_mutex> guard(this->lock());
    return payload_;
  }

  // Stores |value| and publishes it, under one hold of the lock.
  void setCurrentValue(T value) {
    std::lock_guard<std::recursive_mutex> guard(this->lock());
    storeAndPublish(std::move(value));
  }

  // Lets |modify| change a copy of the value, then stores and publishes the
  // result. The lock is held throughout, so concurrent modifications are
  // applied one after the other and none is lost. If |modify| throws, what
  // it changed so far is still stored and published, then the exception
  // goes on to the caller.
  template <typename Fn>
  void modifyCurrentValue(Fn&& modify) {
    std::lock_guard<std::recursive_mutex> guard(this->lock());
    T copy = payload_;
    try {
      std::forward<Fn>(modify)(copy);
    } catch (...) {
      storeAndPublish(std::move(copy));
      throw;
    }
    storeAndPublish(std::move(copy));
  }

  bool isEmpty() const {
    std::lock_guard<std::recursive_mutex> guard(this->lock());
    return isEmpty_;
  }

  // Subscribes, then (unless empty) calls |handler| with the current value
  // before returning; no publication can come in between.
  void subscribeWithCurrentValue(const std::weak_ptr<const void>& subscriber, typename BaseEvent<T>::Handler handler) {
    std::lock_guard<std::recursive_mutex> guard(this->lock());
    this->subscribe(subscriber, handler);
    if (isEmpty_ || subscriber.expired()) return;
    T current = payload_;
    if (handler) handler(current);
  }

 private:
  void storeAndPublish(T value) {
    isEmpty_ = false;
    payload_ = std::move(value);
    T published = payload_;
    this->publish(published);
  }

  T payload_;
  bool isEmpty_;
};

}  // namespace orvanda::events
