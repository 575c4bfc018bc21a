#pragma once

// The typed promise of the app layer: a thin layer over exactly one
// YOXPromise, which holds the state, the first-settlement-wins rule, the
// links between promises, cancellation and the dispatching of continuations.
// This layer adds the value type, boxes values on their way in and converts
// raw results back on their way out.
//
//   Promise<int> p;
//   p.then(DispatchQueue::main(), [](int v) { return std::to_string(v); })
//    .catchError(DispatchQueue::main(), [](const Error& e) { report(e); });
//   p.resolve(3);
//
// A Promise is a handle: copies refer to the same promise. Every continuation
// names the queue it runs on and always runs there asynchronously, even when
// the promise settles on that queue. A closure that throws fails the derived
// promise with the thrown error (see errorFromException).

#include <any>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "app/Async/AsyncResult.h"
#include "app/Async/PromiseSupport.h"
#include "app/Async/YOXPromise.h"

template <typename T>
class Promise {
 public:
  using ValueType = T;
  using Converter = promise_detail::Converter<T>;
  using QueuePtr = platform::dispatch::QueuePtr;

  // A pending promise.
  Promise() : Promise(YOXPromise::create(), promise_detail::defaultConversion<T>()) {}
  // A promise over |yoxPromise| whose raw results that are not boxes go
  // through |converter|. A null library promise is reported and replaced by a
  // failed one.
  Promise(YOXPromisePtr yoxPromise, Converter converter)
      : yoxPromise_(promise_detail::ensureLibraryPromise(std::move(yoxPromise))), converter_(std::move(converter)) {}
  // A promise over an existing library promise, which must fulfil with a
  // present value of type T.
  explicit Promise(YOXPromisePtr yoxPromise)
      : Promise(std::move(yoxPromise), promise_detail::wrappingConversion<T>()) {}
  // Runs |body| asynchronously on |queue| (never inside this call); its
  // value fulfils the promise, what it throws fails it.
  template <typename Body>
  requires std::is_invocable_v<Body&> Promise(const QueuePtr& queue, Body body) : Promise() {
    if (!queue) {
      reject(promise_detail::missingQueue("Promise(queue, body)"));
      return;
    }
    queue->async([yox = yoxPromise_, body = std::move(body)]() mutable {
      try {
        yox->resolve(promise_detail::box<T>(T(promise_detail::valueFromBody(body))));
      } catch (...) {
        yox->reject(errorFromException(std::current_exception()));
      }
    });
  }

  static Promise withValue(T value) {
    return Promise(YOXPromise::completedPromiseWithResult(promise_detail::box<T>(std::move(value))),
                   promise_detail::defaultConversion<T>());
  }
  static Promise withError(Error error) {
    return Promise(YOXPromise::failedPromiseWithError(std::move(error)), promise_detail::defaultConversion<T>());
  }
  static Promise resolved() requires std::is_same_v<T, Void> { return withValue(Void{}); }

  // ---- Settling (any thread; the first settlement wins) ----
  void resolve(T value) const { yoxPromise_->resolve(promise_detail::box<T>(std::move(value))); }
  void resolve() const requires std::is_same_v<T, Void> { resolve(Void{}); }
  void reject(Error error) const { yoxPromise_->reject(std::move(error)); }
  // Cancels this promise and the continuations derived from it.
  void cancel() const { yoxPromise_->cancel(); }

  // ---- Continuations ----

  // |body| maps the value (a closure returning void gives a Promise<Void>).
  // A failure passes to the derived promise unchanged.
  template <typename F>
  auto then(const QueuePtr& queue, F body) const
      -> Promise<promise_detail::ValueOf<promise_detail::InvokeResult<F, T>>> {
    using U = promise_detail::ValueOf<promise_detail::InvokeResult<F, T>>;
    if (!queue) return Promise<U>::withError(promise_detail::missingQueue("then"));
    auto child = yoxPromise_->withQueueOnSuccess(
        queue, [convert = converter_, body = std::move(body)](const std::any& raw) mutable -> std::any {
          T value = promise_detail::unbox<T>(raw, convert);
          try {
            return promise_detail::box<U>(promise_detail::valueFrom(body, value));
          } catch (...) {
            return std::any(errorFromException(std::current_exception()));
          }
        });
    return Promise<U>(std::move(child), promise_detail::defaultConversion<U>());
  }

  // |body| returns the promise to continue with; the derived promise settles
  // as that one does.
  template <typename F>
  auto thenChain(const QueuePtr& queue, F body) const -> Promise<promise_detail::ChainedValue<F, T>> {
    using U = promise_detail::ChainedValue<F, T>;
    if (!queue) return Promise<U>::withError(promise_detail::missingQueue("thenChain"));
    auto child = yoxPromise_->withQueueOnSuccess(
        queue, [convert = converter_, queue, body = std::move(body)](const std::any& raw) mutable -> std::any {
          T value = promise_detail::unbox<T>(raw, convert);
          try {
            Promise<U> inner = promise_detail::invokeWithValue(body, value);
            // Re-boxed, so the library result is a box whatever the inner
            // promise's converter.
            return std::any(inner.then(queue, [](const U& innerValue) { return innerValue; }).yoxPromise());
          } catch (...) {
            return std::any(errorFromException(std::current_exception()));
          }
        });
    return Promise<U>(std::move(child), promise_detail::defaultConversion<U>());
  }

  // |handler| sees the failure and may replace the error (by returning an
  // Error or a non-empty optional); it never turns a failure into a success.
  // A success passes to the derived promise unchanged.
  template <typename F>
  Promise catchError(const QueuePtr& queue, F handler) const {
    if (!queue) return withError(promise_detail::missingQueue("catchError"));
    auto child = yoxPromise_->withQueueOnFailure(
        queue, [handler = std::move(handler)](const Error& error) mutable -> std::optional<Error> {
          try {
            return promise_detail::replacementError(handler, error);
          } catch (...) {
            return errorFromException(std::current_exception());
          }
        });
    // The raw result passes through unchanged, so it converts as it does here.
    return Promise(std::move(child), converter_);
  }

  // |body| runs on |queue| if this promise is cancelled.
  template <typename F>
  void onCancel(const QueuePtr& queue, F body) const {
    if (!queue) {
      promise_detail::missingQueue("onCancel");
      return;
    }
    yoxPromise_->withQueueOnCancel(queue, [body = std::move(body)]() mutable {
      try {
        body();
      } catch (...) {
        promise_detail::reportThrowingCancelCallback(std::current_exception());
      }
    });
  }

  // |body| maps either outcome to a value. The derived promise is not a
  // library child: cancelling either one cancels the other.
  template <typename F>
  auto mapResult(const QueuePtr& queue, F body) const
      -> Promise<promise_detail::ValueOf<std::invoke_result_t<F&, const AsyncResult<T>&>>> {
    using U = promise_detail::ValueOf<std::invoke_result_t<F&, const AsyncResult<T>&>>;
    if (!queue) return Promise<U>::withError(promise_detail::missingQueue("mapResult"));
    Promise<U> derived;
    auto shared = std::make_shared<F>(std::move(body));
    auto finish = [derived, shared](const AsyncResult<T>& result) {
      try {
        derived.resolve(promise_detail::valueFrom(*shared, result));
      } catch (...) {
        derived.reject(errorFromException(std::current_exception()));
      }
    };
    attachOutcome(queue, finish);
    linkCancellation(queue, derived.yoxPromise());
    return derived;
  }

  // |body| maps either outcome to a promise to continue with; otherwise as
  // mapResult.
  template <typename F>
  auto flatMapResult(const QueuePtr& queue, F body) const -> Promise<
      typename promise_detail::PromiseValue<std::decay_t<std::invoke_result_t<F&, const AsyncResult<T>&>>>::type> {
    using U =
        typename promise_detail::PromiseValue<std::decay_t<std::invoke_result_t<F&, const AsyncResult<T>&>>>::type;
    if (!queue) return Promise<U>::withError(promise_detail::missingQueue("flatMapResult"));
    Promise<U> derived;
    auto shared = std::make_shared<F>(std::move(body));
    auto finish = [derived, shared, queue](const AsyncResult<T>& result) {
      std::optional<Promise<U>> inner;
      try {
        inner.emplace((*shared)(result));
      } catch (...) {
        derived.reject(errorFromException(std::current_exception()));
        return;
      }
      Promise<Void> forwarded = inner->then(queue, [derived](const U& value) { derived.resolve(value); });
      auto failure = forwarded.yoxPromise()->withQueueOnFailure(queue, [derived](const Error& error) {
        derived.reject(error);
        return std::optional<Error>();
      });
      // A cancelled inner promise reaches |failure| through the library's
      // child links.
      if (failure) failure->withQueueOnCancel(queue, [derived] { derived.cancel(); });
    };
    attachOutcome(queue, finish);
    linkCancellation(queue, derived.yoxPromise());
    return derived;
  }

  // ---- Combination ----

  // Fulfils with every value in input order once all fulfil; fails with the
  // domain and code of the first failure in input order once all settle.
  static Promise<std::vector<T>> all(const std::vector<Promise>& promises);
  // Fulfils with every outcome in input order once all settle; never fails
  // because an input failed. The inputs are observed on the main queue.
  static Promise<std::vector<AsyncResult<T>>> allIgnoreErrors(const std::vector<Promise>& promises);

  // ---- Inspection ----

  const YOXPromisePtr& yoxPromise() const { return yoxPromise_; }
  const Converter& converter() const { return converter_; }
  PromiseState state() const { return promise_detail::settledOutcome(yoxPromise_).state; }
  bool isPending() const { return state() == PromiseState::Pending; }
  bool isCancelled() const { return state() == PromiseState::Cancelled; }
  // The outcome once fulfilled or rejected; nothing while pending or when
  // cancelled.
  std::optional<AsyncResult<T>> result() const {
    auto outcome = promise_detail::settledOutcome(yoxPromise_);
    if (outcome.state == PromiseState::Fulfilled) {
      return AsyncResult<T>::success(promise_detail::unbox<T>(outcome.raw, converter_));
    }
    if (outcome.state == PromiseState::Rejected) return AsyncResult<T>::failure(*YOXErrorFromResult(outcome.raw));
    return std::nullopt;
  }

  // Two handles of one promise.
  friend bool operator==(const Promise& a, const Promise& b) { return a.yoxPromise_ == b.yoxPromise_; }

 private:
  template <typename>
  friend class Promise;

  // Runs |finish| on |queue| with either outcome of this promise. The two
  // derived promises are dropped.
  template <typename Finish>
  void attachOutcome(const QueuePtr& queue, const Finish& finish) const {
    then(queue, [finish](const T& value) { finish(AsyncResult<T>::success(value)); });
    catchError(queue, [finish](const Error& error) { finish(AsyncResult<T>::failure(error)); });
  }

  // Cancelling this promise cancels |derived| and the other way round. The
  // way back holds this promise weakly: a promise nobody holds can no longer
  // be settled, so there is nothing to cancel.
  void linkCancellation(const QueuePtr& queue, const YOXPromisePtr& derived) const {
    yoxPromise_->withQueueOnCancel(queue, [derived] { derived->cancel(); });
    derived->withQueueOnCancel(queue, [source = std::weak_ptr<YOXPromise>(yoxPromise_)] {
      if (auto promise = source.lock()) promise->cancel();
    });
  }

  YOXPromisePtr yoxPromise_;
  Converter converter_;
};

#include "app/Async/PromiseCombination.h"  // IWYU pragma: export
