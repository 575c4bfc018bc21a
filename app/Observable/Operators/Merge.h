#pragma once

#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

#include "app/Observable/Observable.h"
#include "app/Observable/Operators/OperatorSupport.h"

namespace vantrel {

// Every value of every source, as it arrives. The downstream callback is
// subscribed to each source directly; there is no sink.
template <typename T>
class Merge final : public Observable<T> {
 public:
  using Observable<T>::subscribe;

  explicit Merge(std::vector<ObservablePtr<T>> sources) : sources_(std::move(sources)) {}

  ObservationTokenPtr subscribe(ValueCallback<T> valueDidChange) override {
    std::vector<ObservationTokenPtr> tokens;
    tokens.reserve(sources_.size());
    for (const auto& source : sources_) tokens.push_back(source->subscribe(valueDidChange));
    return ObservationTokens::make(std::move(tokens));
  }

 private:
  const std::vector<ObservablePtr<T>> sources_;
};

// Any collection of sources, in collection order.
template <typename T>
ObservablePtr<T> merge(std::vector<ObservablePtr<T>> sources) {
  return std::make_shared<Merge<T>>(std::move(sources));
}

// |source| followed by |further|.
template <ObservableClass S, typename T = ObservableValue<S>>
ObservablePtr<T> merge(const std::shared_ptr<S>& source, const std::vector<ObservablePtr<T>>& further) {
  std::vector<ObservablePtr<T>> sources{source};
  sources.insert(sources.end(), further.begin(), further.end());
  return merge(std::move(sources));
}

// Several sources given as separate arguments.
template <ObservableClass S, ObservableClass... Rest, typename T = ObservableValue<S>>
  requires(std::is_same_v<ObservableValue<Rest>, T> && ...)
ObservablePtr<T> merge(const std::shared_ptr<S>& first, const std::shared_ptr<Rest>&... rest) {
  return merge(std::vector<ObservablePtr<T>>{first, rest...});
}

}  // namespace vantrel
