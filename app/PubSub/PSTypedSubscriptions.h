#pragma once

// Typed subscriptions on any publisher: the handler or method gets the event
// already in its own type. Events of another class are dropped, so a handler
// never sees a type it did not ask for. None of the forms keeps the
// subscriber alive: the bus holds it weakly as the subscription's owner, and
// the method forms load it weakly again on each event.

#include <memory>
#include <string>
#include <type_traits>

#include "app/PubSub/PSObject.h"
#include "app/PubSub/PSPublisher.h"

namespace ps_typed_detail {

// The event as an E, or null when it is none (or not a subclass of E).
template <class E>
std::shared_ptr<const E> eventAs(const PSEventRef& message) {
  if (!message || !message->isKindOfEventClass(E::staticEventClass())) return nullptr;
  const E* typed = ps_detail::downcast<const E>(message.get());
  if (!typed) return nullptr;
  return std::shared_ptr<const E>(message, typed);
}

template <class E, class F>
MSBlock deliveringTo(F target) {
  return [target = std::move(target)](const std::shared_ptr<PSObject>&, const PSEventRef& message) {
    if (auto event = eventAs<E>(message)) target(event);
  };
}

// The subscriber, weakly, and the method to call on it.
template <class E, class T>
auto weakMethodTarget(const std::shared_ptr<T>& subscriber, void (T::*method)(const std::shared_ptr<const E>&)) {
  return [weakSubscriber = std::weak_ptr<T>(subscriber), method](const std::shared_ptr<const E>& event) {
    if (auto strong = weakSubscriber.lock()) ((*strong).*method)(event);
  };
}

}  // namespace ps_typed_detail

// |handler| (held strongly: capture the owner weakly) gets each E published
// by |publisher| while |subscriber| lives.
template <class E, class F>
void PSAddTypedSubscriber(PSPublisher& publisher, const std::shared_ptr<PSObject>& subscriber, F handler) {
  static_assert(std::is_invocable_v<F&, const std::shared_ptr<const E>&>, "handler takes the typed event");
  publisher.addSubscriber(subscriber, E::staticEventClass(), ps_typed_detail::deliveringTo<E>(std::move(handler)));
}

// |method| of |subscriber| gets each E; nothing happens once it is gone.
template <class E, class T>
void PSAddTypedSubscriber(PSPublisher& publisher, const std::shared_ptr<T>& subscriber,
                          void (T::*method)(const std::shared_ptr<const E>&)) {
  static_assert(std::is_base_of_v<PSObject, T>, "subscribers derive from PSObject");
  publisher.addSubscriber(std::shared_ptr<PSObject>(subscriber), E::staticEventClass(),
                          ps_typed_detail::deliveringTo<E>(ps_typed_detail::weakMethodTarget(subscriber, method)));
}

// As above, under |identifier| so that just this subscription can be removed.
template <class E, class T>
void PSAddTypedSubscriber(PSPublisher& publisher, const std::shared_ptr<T>& subscriber, const std::string& identifier,
                          void (T::*method)(const std::shared_ptr<const E>&)) {
  static_assert(std::is_base_of_v<PSObject, T>, "subscribers derive from PSObject");
  publisher.addSubscriber(std::shared_ptr<PSObject>(subscriber), E::staticEventClass(), identifier,
                          ps_typed_detail::deliveringTo<E>(ps_typed_detail::weakMethodTarget(subscriber, method)));
}
