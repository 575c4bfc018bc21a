#pragma once

#include <functional>
#include <memory>
#include <type_traits>
#include <utility>

#include "app/Observable/Observable.h"
#include "app/Observable/Operators/OperatorSupport.h"

namespace vantrel {

// Gives each new subscriber a starting value during subscribe(), then the
// parent's values. The downstream callback is subscribed to the parent
// directly; there is no sink.
template <typename T>
class StartsWith final : public Observable<T> {
 public:
  using Observable<T>::subscribe;

  StartsWith(ObservablePtr<T> parent, std::function<T()> initialValue)
      : parent_(std::move(parent)), initialValue_(std::move(initialValue)) {}

  ObservationTokenPtr subscribe(ValueCallback<T> valueDidChange) override {
    if (valueDidChange) valueDidChange(initialValue_());
    return parent_->subscribe(std::move(valueDidChange));
  }

 private:
  const ObservablePtr<T> parent_;
  const std::function<T()> initialValue_;
};

// Every subscriber first receives a copy of |value|.
template <ObservableClass S, typename T = ObservableValue<S>>
ObservablePtr<T> startsWith(const std::shared_ptr<S>& source, std::type_identity_t<T> value) {
  return std::make_shared<StartsWith<T>>(source, [value = std::move(value)] { return value; });
}

// Every subscriber first receives initialValue(), computed for it alone.
template <ObservableClass S, typename F, typename T = ObservableValue<S>>
  requires(std::is_invocable_r_v<T, F&> && !std::is_convertible_v<F, T>)
ObservablePtr<T> startsWith(const std::shared_ptr<S>& source, F initialValue) {
  return std::make_shared<StartsWith<T>>(source, std::function<T()>(std::move(initialValue)));
}

}  // namespace vantrel
