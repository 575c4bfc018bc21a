#pragma once

#include <memory>
#include <utility>

#include "app/Observable/Observable.h"

namespace vantrel {

namespace operator_support {
// Only declared: used to read T off any class derived from Observable<T>,
// so factories accept subjects and nodes alike.
template <typename T>
T observableValueType(const Observable<T>*);
}  // namespace operator_support

// The value type of an observable class S (S derives from Observable<T>).
template <typename S>
using ObservableValue = decltype(operator_support::observableValueType(std::declval<S*>()));

template <typename S>
concept ObservableClass = requires(S* s) { operator_support::observableValueType(s); };

template <typename T>
using ObservablePtr = std::shared_ptr<Observable<T>>;

// |source| as a plain observable pointer of its value type.
template <ObservableClass S>
ObservablePtr<ObservableValue<S>> asObservable(const std::shared_ptr<S>& source) {
  return source;
}

// Subscribes |sink| as an observer, held strongly by the parent's subscription.
template <typename T, typename SinkType>
ObservationTokenPtr subscribeSink(const ObservablePtr<T>& parent, const std::shared_ptr<SinkType>& sink) {
  return parent->subscribe(std::shared_ptr<Observer<T>>(sink));
}

}  // namespace vantrel
