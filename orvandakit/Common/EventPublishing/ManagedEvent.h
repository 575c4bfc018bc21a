#pragma once

#include <typeindex>

#include "app/PubSub/PSEvent.h"
#include "orvandakit/Common/EventPublishing/AnyHashable.h"

// A bus event that a ManagedEventPublisher may rate-limit. Adopted only by
// PSEvent subclasses (the publisher's templates check it).
class ManagedEvent {
 public:
  virtual ~ManagedEvent() = default;
  // Groups events for rate limiting. By default the event's dynamic class:
  // all events of one class share a key, events of different classes never do.
  virtual AnyHashable publicationKey() const { return AnyHashable(std::type_index(typeid(*this))); }
};

// Events that may be debounced.
class DebounceableEvent : public virtual ManagedEvent {};

// Events that may be throttled.
class ThrottleableEvent : public virtual ManagedEvent {};
