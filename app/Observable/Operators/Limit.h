#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <type_traits>
#include <utility>

#include "app/Observable/DispatchTimeInterval.h"
#include "app/Observable/Observable.h"
#include "app/Observable/Operators/OperatorSupport.h"
#include "app/Observable/Operators/TimeWindows.h"

namespace vantrel {

// Passes the first n values of the subscription. The count is taken before
// the value goes on, so a value sent back into the source from the
// downstream callback cannot slip past the limit.
template <typename T>
class LimitSink final : public Observer<T> {
 public:
  LimitSink(ValueCallback<T> valueDidChange, int64_t remainingEvents)
      : valueDidChange_(std::move(valueDidChange)), remainingEvents_(remainingEvents) {}

  void send(const T& value) override {
    int64_t remaining = remainingEvents_.load(std::memory_order_relaxed);
    do {
      if (remaining < 1) return;
    } while (!remainingEvents_.compare_exchange_weak(remaining, remaining - 1, std::memory_order_relaxed));
    valueDidChange_(value);
  }

 private:
  const ValueCallback<T> valueDidChange_;
  std::atomic<int64_t> remainingEvents_;
};

template <typename T>
class Limit final : public Observable<T> {
 public:
  using Observable<T>::subscribe;

  Limit(ObservablePtr<T> parent, int64_t numberOfEvents) : parent_(std::move(parent)), numberOfEvents_(numberOfEvents) {}

  ObservationTokenPtr subscribe(ValueCallback<T> valueDidChange) override {
    return subscribeSink<T>(parent_, std::make_shared<LimitSink<T>>(std::move(valueDidChange), numberOfEvents_));
  }

 private:
  const ObservablePtr<T> parent_;
  const int64_t numberOfEvents_;
};

// The first n values; n below 1 passes nothing.
template <ObservableClass S, typename T = ObservableValue<S>>
ObservablePtr<T> limit(const std::shared_ptr<S>& source, int64_t n) {
  return std::make_shared<Limit<T>>(source, n);
}

// Passes at most n values per window; a window opens with the first value
// that arrives after the previous window ended. Surplus values go to onDrop.
template <typename T>
class LimitFrequencySink final : public Observer<T> {
 public:
  LimitFrequencySink(ValueCallback<T> valueDidChange, int64_t numberOfEvents, DispatchTimeInterval window,
                     std::function<void(const T&)> onDrop)
      : valueDidChange_(std::move(valueDidChange)),
        numberOfEvents_(numberOfEvents),
        window_(window),
        onDrop_(std::move(onDrop)) {}

  void send(const T& value) override {
    bool pass = false;
    {
      std::lock_guard lock(mutex_);
      const auto now = time_windows::now();
      if (time_windows::isBefore(windowEnd_, now)) {
        windowEnd_ = time_windows::after(now, window_);
        eventsSentInCurrentWindow_ = 0;
      }
      if (eventsSentInCurrentWindow_ < numberOfEvents_) {
        ++eventsSentInCurrentWindow_;
        pass = true;
      }
    }
    if (pass) {
      valueDidChange_(value);
    } else if (onDrop_) {
      onDrop_(value);
    }
  }

 private:
  const ValueCallback<T> valueDidChange_;
  const int64_t numberOfEvents_;
  const DispatchTimeInterval window_;
  const std::function<void(const T&)> onDrop_;
  std::mutex mutex_;
  int64_t eventsSentInCurrentWindow_ = 0;
  // Already past before the first value, so that value always opens a window
  // (also when it arrives at the very instant of subscribing).
  time_windows::Deadline windowEnd_ = time_windows::Instant::min();
};

template <typename T>
class LimitFrequency final : public Observable<T> {
 public:
  using Observable<T>::subscribe;

  LimitFrequency(ObservablePtr<T> parent, int64_t numberOfEvents, DispatchTimeInterval window,
                 std::function<void(const T&)> onDrop)
      : parent_(std::move(parent)), numberOfEvents_(numberOfEvents), window_(window), onDrop_(std::move(onDrop)) {}

  ObservationTokenPtr subscribe(ValueCallback<T> valueDidChange) override {
    return subscribeSink<T>(parent_, std::make_shared<LimitFrequencySink<T>>(std::move(valueDidChange),
                                                                             numberOfEvents_, window_, onDrop_));
  }

 private:
  const ObservablePtr<T> parent_;
  const int64_t numberOfEvents_;
  const DispatchTimeInterval window_;
  const std::function<void(const T&)> onDrop_;
};

template <ObservableClass S, typename T = ObservableValue<S>>
ObservablePtr<T> limitFrequency(const std::shared_ptr<S>& source, int64_t n, DispatchTimeInterval window,
                                std::type_identity_t<std::function<void(const T&)>> onDrop = {}) {
  return std::make_shared<LimitFrequency<T>>(source, n, window, std::move(onDrop));
}

}  // namespace vantrel
