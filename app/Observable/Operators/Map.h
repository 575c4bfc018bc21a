#pragma once

#include <functional>
#include <memory>
#include <type_traits>
#include <utility>

#include "app/Observable/ContextualizedObservable.h"
#include "app/Observable/Observable.h"
#include "app/Observable/Operators/OperatorSupport.h"

namespace vantrel {

// Sends transform(v) for every value v.
template <typename T, typename U>
class MapSink final : public Observer<T> {
 public:
  MapSink(ValueCallback<U> valueDidChange, std::function<U(const T&)> transform)
      : valueDidChange_(std::move(valueDidChange)), transform_(std::move(transform)) {}

  void send(const T& value) override { valueDidChange_(transform_(value)); }

 private:
  const ValueCallback<U> valueDidChange_;
  const std::function<U(const T&)> transform_;
};

template <typename T, typename U>
class Map final : public Observable<U> {
 public:
  using Observable<U>::subscribe;

  Map(ObservablePtr<T> parent, std::function<U(const T&)> transform)
      : parent_(std::move(parent)), transform_(std::move(transform)) {}

  ObservationTokenPtr subscribe(ValueCallback<U> valueDidChange) override {
    return subscribeSink<T>(parent_, std::make_shared<MapSink<T, U>>(std::move(valueDidChange), transform_));
  }

 private:
  const ObservablePtr<T> parent_;
  const std::function<U(const T&)> transform_;
};

// A contextualized observable of transformed values. Routing is decided by
// the parent's contextualizer on the untransformed value; this node keeps no
// subscribers of its own.
template <typename T, typename U, typename C>
class ContextualizedMap final : public ContextualizedObservable<U, C> {
 public:
  using ContextualizedObservable<U, C>::subscribe;

  ContextualizedMap(typename ContextualizedObservable<T, C>::Ptr parent, std::function<U(const T&)> transform)
      : parent_(std::move(parent)), transform_(std::move(transform)) {}

  ObservationTokenPtr subscribe(const C& context, ValueCallback<U> valueDidChange) override {
    auto sink = std::make_shared<MapSink<T, U>>(std::move(valueDidChange), transform_);
    return parent_->subscribe(context, std::shared_ptr<Observer<T>>(sink));
  }

 private:
  const typename ContextualizedObservable<T, C>::Ptr parent_;
  const std::function<U(const T&)> transform_;
};

namespace operator_support {
template <typename T, typename C>
std::pair<T, C> contextualizedTypes(const ContextualizedObservable<T, C>*);
}  // namespace operator_support

template <typename S>
concept ContextualizedClass = requires(S* s) { operator_support::contextualizedTypes(s); };

template <ObservableClass S, typename F, typename T = ObservableValue<S>,
          typename U = std::decay_t<std::invoke_result_t<F&, const T&>>>
ObservablePtr<U> map(const std::shared_ptr<S>& source, F transform) {
  return std::make_shared<Map<T, U>>(source, std::function<U(const T&)>(std::move(transform)));
}

// Turns every value into the empty value.
template <ObservableClass S>
ObservablePtr<Unit> mapToVoid(const std::shared_ptr<S>& source) {
  return map(source, [](const ObservableValue<S>&) { return Unit{}; });
}

template <ContextualizedClass S, typename F,
          typename Types = decltype(operator_support::contextualizedTypes(std::declval<S*>())),
          typename T = typename Types::first_type, typename C = typename Types::second_type,
          typename U = std::decay_t<std::invoke_result_t<F&, const T&>>>
typename ContextualizedObservable<U, C>::Ptr map(const std::shared_ptr<S>& source, F transform) {
  return std::make_shared<ContextualizedMap<T, U, C>>(source, std::function<U(const T&)>(std::move(transform)));
}

template <ContextualizedClass S>
auto mapToVoid(const std::shared_ptr<S>& source) {
  using T = typename decltype(operator_support::contextualizedTypes(std::declval<S*>()))::first_type;
  return map(source, [](const T&) { return Unit{}; });
}

}  // namespace vantrel
