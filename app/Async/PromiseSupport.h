#pragma once

// Boxing, conversion and calling helpers of the typed promise (Promise.h).

#include <any>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <type_traits>
#include <typeinfo>
#include <utility>

#include "app/Async/Error.h"
#include "app/Async/Void.h"

class YOXPromise;

template <typename T>
class Promise;

// Errors of the typed promise layer itself.
inline constexpr const char* kPromiseErrorDomain = "Promise";

enum PromiseErrorCode : long {
  // A continuation or a queued body was given no queue.
  PromiseErrorCodeMissingQueue = 1,
  // A promise was made around no library promise.
  PromiseErrorCodeMissingLibraryPromise = 2,
};

// Turns what a closure threw into an Error. A thrown Error is kept as it is;
// any other exception becomes an error whose domain is the exception's type
// name and whose code is 1, with what() as localized description and the
// exception itself under kYOXPromiseExceptionKey.
Error errorFromException(std::exception_ptr exception);

enum class PromiseState { Pending, Fulfilled, Rejected, Cancelled };

namespace promise_detail {

// Every value travels through the library promise in one of these, so a
// value that is itself an Error or a library promise is delivered as a value
// and never taken for a failure or a promise to adopt.
struct ObjectWrapper {
  std::any value;
};

template <typename T>
std::any box(T value) {
  return std::any(std::make_shared<ObjectWrapper>(ObjectWrapper{std::any(std::move(value))}));
}

// The box inside |raw|, or nullptr when |raw| is not a box.
const ObjectWrapper* boxIn(const std::any& raw);

// A raw result that is not of the promised type is a programming error:
// reported, then the process stops.
[[noreturn]] void failedCast(const std::type_info& wanted, const std::type_info& found);

// Reports a continuation registered without a queue; returns the error that
// the derived promise fails with.
Error missingQueue(const char* operation);

// The library promise to keep: |yoxPromise|, or, when it is null, a failed
// one (the mistake is reported).
std::shared_ptr<YOXPromise> ensureLibraryPromise(std::shared_ptr<YOXPromise> yoxPromise);

// Where a promise stands, following adopted promises to the one that holds
// the outcome. |raw| is that promise's result when fulfilled or rejected.
struct SettledOutcome {
  PromiseState state = PromiseState::Pending;
  std::any raw;
};
SettledOutcome settledOutcome(const std::shared_ptr<YOXPromise>& yoxPromise);

// Reports an exception thrown by a cancellation callback, which has no
// promise to fail.
void reportThrowingCancelCallback(std::exception_ptr exception);

template <typename>
struct IsOptional : std::false_type {};
template <typename U>
struct IsOptional<std::optional<U>> : std::true_type {};

// The checked cast of a raw object to T. Nothing converts to Void or to an
// empty optional; a U converts to std::optional<U>.
template <typename T>
T castOrDie(const std::any& raw) {
  if (const T* value = std::any_cast<T>(&raw)) return *value;
  if constexpr (std::is_same_v<T, Void>) {
    if (!raw.has_value()) return Void{};
  } else if constexpr (IsOptional<T>::value) {
    if (!raw.has_value()) return T{};
    if (const auto* inner = std::any_cast<typename T::value_type>(&raw)) return T(*inner);
  }
  failedCast(typeid(T), raw.type());
}

template <typename T>
using Converter = std::function<T(const std::any& raw)>;

// The conversion of promises made by this layer: a cast that must succeed.
template <typename T>
Converter<T> defaultConversion() {
  return [](const std::any& raw) { return castOrDie<T>(raw); };
}

// The conversion of promises made around an existing library promise: the
// raw object must be present.
template <typename T>
Converter<T> wrappingConversion() {
  return [](const std::any& raw) {
    if (!raw.has_value()) failedCast(typeid(T), typeid(void));
    return castOrDie<T>(raw);
  };
}

// A box gives its value; anything else goes through |convert|.
template <typename T>
T unbox(const std::any& raw, const Converter<T>& convert) {
  if (const ObjectWrapper* wrapper = boxIn(raw)) return castOrDie<T>(wrapper->value);
  return convert(raw);
}

// ---- Calling closures ----

template <typename R>
using ValueOf = std::conditional_t<std::is_void_v<R>, Void, std::decay_t<R>>;

// Calls |f| with |value|; a closure of a Promise<Void> may also take nothing.
template <typename F, typename T>
decltype(auto) invokeWithValue(F& f, const T& value) {
  if constexpr (std::is_invocable_v<F&, const T&>) {
    return std::invoke(f, value);
  } else {
    static_assert(std::is_same_v<T, Void> && std::is_invocable_v<F&>, "the closure must take the promise's value");
    return std::invoke(f);
  }
}

template <typename F, typename T>
using InvokeResult = decltype(invokeWithValue(std::declval<F&>(), std::declval<const T&>()));

// The value a closure produces, with void turned into Void.
template <typename F, typename T>
ValueOf<InvokeResult<F, T>> valueFrom(F& f, const T& value) {
  if constexpr (std::is_void_v<InvokeResult<F, T>>) {
    invokeWithValue(f, value);
    return Void{};
  } else {
    return invokeWithValue(f, value);
  }
}

template <typename F>
ValueOf<std::invoke_result_t<F&>> valueFromBody(F& f) {
  if constexpr (std::is_void_v<std::invoke_result_t<F&>>) {
    f();
    return Void{};
  } else {
    return f();
  }
}

template <typename P>
struct PromiseValue;
template <typename U>
struct PromiseValue<Promise<U>> {
  using type = U;
};

// The value type of the promise a chaining closure returns.
template <typename F, typename T>
using ChainedValue = typename PromiseValue<std::decay_t<InvokeResult<F, T>>>::type;

// What a failure closure answers: nothing (keep the error), an optional
// replacement or a replacement.
template <typename F>
std::optional<Error> replacementError(F& f, const Error& error) {
  using R = std::invoke_result_t<F&, const Error&>;
  if constexpr (std::is_void_v<R>) {
    f(error);
    return std::nullopt;
  } else {
    return std::optional<Error>(f(error));
  }
}

}  // namespace promise_detail
