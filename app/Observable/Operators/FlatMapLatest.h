#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <type_traits>
#include <utility>

#include "app/Observable/Observable.h"
#include "app/Observable/Operators/CompactMap.h"
#include "app/Observable/Operators/OperatorSupport.h"

namespace vantrel {

// Switches to the inner stream that the latest outer value selects. The
// downstream callback is subscribed to the inner stream directly; the outer
// values are never sent on.
template <typename T, typename U>
class FlatMapLatestSink final : public Observer<T> {
 public:
  FlatMapLatestSink(ValueCallback<U> valueDidChange, std::function<ObservablePtr<U>(const T&)> transform)
      : valueDidChange_(std::move(valueDidChange)), transform_(std::move(transform)) {}

  // The inner subscription ends with the sink.
  ~FlatMapLatestSink() override {
    if (token_) token_->cancel();
  }

  void send(const T& value) override {
    ObservablePtr<U> next = transform_(value);
    // A value the new stream replays here arrives while the previous
    // subscription still exists; it is ended only after the switch.
    ObservationTokenPtr nextToken = next ? next->subscribe(valueDidChange_) : nullptr;
    ObservationTokenPtr previousToken;
    ObservablePtr<U> previousStream;
    {
      std::lock_guard lock(mutex_);
      previousStream = std::exchange(current_, std::move(next));
      previousToken = std::exchange(token_, std::move(nextToken));
    }
    // Cancelled, not only released, so that a delivery of the old stream
    // already under way on another thread cannot reach downstream later.
    if (previousToken) previousToken->cancel();
  }

 private:
  const ValueCallback<U> valueDidChange_;
  const std::function<ObservablePtr<U>(const T&)> transform_;
  std::mutex mutex_;
  ObservationTokenPtr token_;
  ObservablePtr<U> current_;
};

template <typename T, typename U>
class FlatMapLatest final : public Observable<U> {
 public:
  using Observable<U>::subscribe;

  FlatMapLatest(ObservablePtr<T> source, std::function<ObservablePtr<U>(const T&)> transform)
      : source_(std::move(source)), transform_(std::move(transform)) {}

  ObservationTokenPtr subscribe(ValueCallback<U> valueDidChange) override {
    return subscribeSink<T>(source_, std::make_shared<FlatMapLatestSink<T, U>>(std::move(valueDidChange), transform_));
  }

 private:
  const ObservablePtr<T> source_;
  const std::function<ObservablePtr<U>(const T&)> transform_;
};

namespace operator_support {
// The value type of an observable named by a shared_ptr, possibly wrapped in
// std::optional.
template <typename P>
struct InnerStream;
template <typename S>
struct InnerStream<std::shared_ptr<S>> {
  using Value = ObservableValue<S>;
};
template <typename P>
struct InnerStream<std::optional<P>> : InnerStream<P> {};
}  // namespace operator_support

// |transform| returns a pointer to an observable; a null pointer switches to
// no stream at all.
template <ObservableClass S, typename F, typename T = ObservableValue<S>,
          typename U = typename operator_support::InnerStream<std::decay_t<std::invoke_result_t<F&, const T&>>>::Value>
ObservablePtr<U> flatMapLatest(const std::shared_ptr<S>& source, F transform) {
  return std::make_shared<FlatMapLatest<T, U>>(
      source, [transform = std::move(transform)](const T& value) -> ObservablePtr<U> { return transform(value); });
}

// |transform| returns an optional stream (std::optional, or a pointer that
// may be null); outer values without a stream are dropped and leave the
// current inner subscription in place.
template <ObservableClass S, typename F, typename T = ObservableValue<S>,
          typename R = std::decay_t<std::invoke_result_t<F&, const T&>>,
          typename U = typename operator_support::InnerStream<R>::Value>
ObservablePtr<U> flatMapLatestIgnoringNil(const std::shared_ptr<S>& source, F transform) {
  auto streams = compactMap(source, [transform = std::move(transform)](const T& value) -> std::optional<ObservablePtr<U>> {
    R result = transform(value);
    if constexpr (requires { result.has_value(); }) {
      if (!result || !*result) return std::nullopt;
      return ObservablePtr<U>(*result);
    } else {
      if (!result) return std::nullopt;
      return ObservablePtr<U>(result);
    }
  });
  return flatMapLatest(streams, [](const ObservablePtr<U>& stream) { return stream; });
}

}  // namespace vantrel
