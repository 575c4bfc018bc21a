#pragma once

#include <functional>

namespace vantrel {

// The empty value, for streams that only signal that something happened.
struct Unit {
  friend bool operator==(Unit, Unit) { return true; }
};

// A subscriber's value callback.
template <typename T>
using ValueCallback = std::function<void(const T&)>;

// Something that accepts values: subscriptions, subjects and every
// operator's per-subscription sink.
template <typename T>
class Observer {
 public:
  using Value = T;
  virtual ~Observer() = default;
  virtual void send(const T& value) = 0;
};

}  // namespace vantrel
