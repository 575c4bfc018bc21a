#pragma once

#include "app/Observable/Observable.h"

namespace vantrel {

// Sends each value to the subscribers present at that moment; nothing is
// replayed to later subscribers.
template <typename T>
class PassthroughSubject : public Observable<T>, public Observer<T> {
 public:
  PassthroughSubject() = default;
  void send(const T& value) override { this->notifyObservers(value); }
};

}  // namespace vantrel
