#pragma once

#include <utility>

#include "app/Observable/Observable.h"

namespace vantrel {

// Gives every subscriber one fixed value, during its subscribe(), and
// nothing else.
template <typename T>
class JustReplay : public Observable<T> {
 public:
  using Observable<T>::subscribe;

  explicit JustReplay(T replayValue) : replayValue_(std::move(replayValue)) {}

  ObservationTokenPtr subscribe(ValueCallback<T> valueDidChange) override {
    ValueCallback<T> callback = valueDidChange;
    auto token = Observable<T>::subscribe(std::move(valueDidChange));
    if (callback) callback(replayValue_);
    return token;
  }

  const T& replayValue() const { return replayValue_; }

 private:
  const T replayValue_;
};

}  // namespace vantrel
