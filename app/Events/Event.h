#pragma once

#include <memory>
#include <mutex>
#include <type_traits>

#include "app/Events/BaseEvent.h"
#include "app/Observable/Observer.h"

namespace orvanda::events {

// A publisher of one-off values. Event<vantrel::Unit> signals that something
// happened. Subclasses may replace publish().
template <typename T>
class Event : public BaseEvent<T> {
 public:
  Event() : BaseEvent<T>(std::make_shared<std::recursive_mutex>()) {}

  void publish(const T& value) override { this->deliver(value); }
  void publish()
    requires std::is_same_v<T, vantrel::Unit>
  {
    publish(vantrel::Unit{});
  }
};

}  // namespace orvanda::events
