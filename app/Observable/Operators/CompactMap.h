#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>

#include "app/Observable/Observable.h"
#include "app/Observable/Operators/OperatorSupport.h"

namespace vantrel {

// Sends the contained result of transform(v); empty results are dropped.
template <typename T, typename U>
class CompactMapSink final : public Observer<T> {
 public:
  CompactMapSink(ValueCallback<U> valueDidChange, std::function<std::optional<U>(const T&)> transform)
      : valueDidChange_(std::move(valueDidChange)), transform_(std::move(transform)) {}

  void send(const T& value) override {
    std::optional<U> result = transform_(value);
    if (result) valueDidChange_(*result);
  }

 private:
  const ValueCallback<U> valueDidChange_;
  const std::function<std::optional<U>(const T&)> transform_;
};

template <typename T, typename U>
class CompactMap final : public Observable<U> {
 public:
  using Observable<U>::subscribe;

  CompactMap(ObservablePtr<T> parent, std::function<std::optional<U>(const T&)> transform)
      : parent_(std::move(parent)), transform_(std::move(transform)) {}

  ObservationTokenPtr subscribe(ValueCallback<U> valueDidChange) override {
    return subscribeSink<T>(parent_, std::make_shared<CompactMapSink<T, U>>(std::move(valueDidChange), transform_));
  }

 private:
  const ObservablePtr<T> parent_;
  const std::function<std::optional<U>(const T&)> transform_;
};

namespace operator_support {
template <typename U>
U optionalValueType(const std::optional<U>*);
}  // namespace operator_support

// |transform| returns std::optional<U>.
template <ObservableClass S, typename F, typename T = ObservableValue<S>,
          typename R = std::decay_t<std::invoke_result_t<F&, const T&>>,
          typename U = decltype(operator_support::optionalValueType(std::declval<R*>()))>
ObservablePtr<U> compactMap(const std::shared_ptr<S>& source, F transform) {
  return std::make_shared<CompactMap<T, U>>(source, std::function<std::optional<U>(const T&)>(std::move(transform)));
}

// The contained value of each non-empty optional.
template <ObservableClass S, typename U = decltype(operator_support::optionalValueType(
                                 std::declval<ObservableValue<S>*>()))>
ObservablePtr<U> ignoreNil(const std::shared_ptr<S>& source) {
  return compactMap(source, [](const std::optional<U>& value) { return value; });
}

// (object, v) for each v while |object| lives; |object| is held weakly.
template <ObservableClass S, typename O, typename T = ObservableValue<S>>
ObservablePtr<std::pair<std::shared_ptr<O>, T>> withWeak(const std::shared_ptr<S>& source,
                                                         const std::shared_ptr<O>& object) {
  std::weak_ptr<O> weak = object;
  return compactMap(source, [weak](const T& value) -> std::optional<std::pair<std::shared_ptr<O>, T>> {
    auto strong = weak.lock();
    if (!strong) return std::nullopt;
    return std::pair<std::shared_ptr<O>, T>(std::move(strong), value);
  });
}

// |object| for each value while it lives; it is held weakly.
template <ObservableClass S, typename O, typename T = ObservableValue<S>>
ObservablePtr<std::shared_ptr<O>> mapToWeak(const std::shared_ptr<S>& source, const std::shared_ptr<O>& object) {
  std::weak_ptr<O> weak = object;
  return compactMap(source, [weak](const T&) -> std::optional<std::shared_ptr<O>> {
    auto strong = weak.lock();
    if (!strong) return std::nullopt;
    return strong;
  });
}

// transform(object, v) for each v while |object| lives; it is held weakly.
// |transform| takes the object as O& or as std::shared_ptr<O>.
template <ObservableClass S, typename O, typename F, typename T = ObservableValue<S>>
  requires(std::is_invocable_v<F&, O&, const T&> || std::is_invocable_v<F&, const std::shared_ptr<O>&, const T&>)
auto map(const std::shared_ptr<S>& source, const std::shared_ptr<O>& object, F transform) {
  constexpr bool takesReference = std::is_invocable_v<F&, O&, const T&>;
  using Result = std::conditional_t<takesReference, std::invoke_result<F&, O&, const T&>,
                                    std::invoke_result<F&, const std::shared_ptr<O>&, const T&>>;
  using U = std::decay_t<typename Result::type>;
  std::weak_ptr<O> weak = object;
  return compactMap(source, [weak, transform = std::move(transform)](const T& value) -> std::optional<U> {
    auto strong = weak.lock();
    if (!strong) return std::nullopt;
    if constexpr (takesReference) {
      return transform(*strong, value);
    } else {
      return transform(strong, value);
    }
  });
}

}  // namespace vantrel
