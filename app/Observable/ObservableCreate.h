#pragma once

#include <memory>
#include <utility>

#include "app/Observable/Observable.h"

namespace vantrel {

// Builds a source per subscriber: |observation| gets a sink for that one
// subscriber and returns a token for what it set up. The token is cancelled
// when the subscription is cancelled or released, and when this observable
// is released.
//
// The sink handed to |observation| refers to the subscription weakly, so a
// source may keep the sink without keeping the subscription alive; values
// sent after the subscriber left are dropped.
template <typename T>
class ObservableCreate : public Observable<T> {
 public:
  using Observation = typename Observable<T>::Observation;
  using Observable<T>::subscribe;

  explicit ObservableCreate(Observation observation) : observation_(std::move(observation)) {}

  ~ObservableCreate() override {
    for (const auto& entry : this->observers()) {
      if (auto subscription = entry.pointee()) subscription->cancel();
    }
  }

  ObservationTokenPtr subscribe(ValueCallback<T> valueDidChange) override {
    auto subscription = std::make_shared<ComposedSubscription<T>>(std::move(valueDidChange));
    std::weak_ptr<ComposedSubscription<T>> weak = subscription;
    auto sink = std::make_shared<Sink<T>>([weak](const T& v) {
      if (auto s = weak.lock()) s->send(v);
    });
    if (observation_) subscription->addAssociatedToken(observation_(sink));
    this->addObserver(subscription);
    return subscription;
  }

 private:
  Observation observation_;
};

template <typename T>
typename Observable<T>::Ptr Observable<T>::create(Observation observation) {
  return std::make_shared<ObservableCreate<T>>(std::move(observation));
}

}  // namespace vantrel
