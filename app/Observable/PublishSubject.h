#pragma once

#include <utility>

#include "app/Concurrency/RWAtomic.h"
#include "app/Observable/Observable.h"

namespace vantrel {

// Holds a current value that is published on every assignment but not
// replayed to new subscribers.
template <typename T>
class PublishSubject : public Observable<T>, public Observer<T> {
 public:
  explicit PublishSubject(T wrappedValue) : wrappedValue_(std::move(wrappedValue)) {}

  T wrappedValue() const { return wrappedValue_.value(); }
  void setWrappedValue(T value) { send(value); }
  // Lets |fn| change a copy of the current value, then sends the copy.
  template <typename Fn>
  void modifyWrappedValue(Fn&& fn) {
    T copy = wrappedValue_.value();
    std::forward<Fn>(fn)(copy);
    send(copy);
  }

  // Stores the value, then sends what is stored now.
  void send(const T& value) override {
    wrappedValue_.setValue(value);
    this->notifyObservers(wrappedValue_.value());
  }

 private:
  RWAtomic<T> wrappedValue_;
};

}  // namespace vantrel
