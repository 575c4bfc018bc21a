#pragma once

#include <functional>
#include <memory>
#include <string>
#include <type_traits>

#include "app/PubSub/PSEvent.h"
#include "platform/dispatch/DispatchQueue.h"

class PSObject;

// A subscription handler: called with the live subscriber and the event.
using MSBlock = std::function<void(const std::shared_ptr<PSObject>& owner, const PSEventRef& message)>;

namespace ps_detail {

// static_cast where the language allows it (the common case), dynamic_cast
// through virtual bases.
template <class To, class From>
To* downcast(From* p) {
    if constexpr (requires { static_cast<To*>(p); }) {
        return static_cast<To*>(p);
    } else {
        return dynamic_cast<To*>(p);
    }
}

// Wraps a typed handler, taking either (S&, const E&) or
// (const std::shared_ptr<S>&, const std::shared_ptr<const E>&), as an MSBlock.
template <class E, class S, class F>
MSBlock makeTypedBlock(F handler) {
    static_assert(std::is_base_of_v<PSEvent, E>, "events derive from PSEvent");
    static_assert(std::is_base_of_v<PSObject, S>, "subscribers derive from PSObject");
    return [handler = std::move(handler)](const std::shared_ptr<PSObject>& owner, const PSEventRef& message) {
        S* subscriber = downcast<S>(owner.get());
        const E* event = downcast<const E>(message.get());
        if (!subscriber || !event) return;
        if constexpr (std::is_invocable_v<F&, S&, const E&>) {
            handler(*subscriber, *event);
        } else {
            handler(std::shared_ptr<S>(owner, subscriber), std::shared_ptr<const E>(message, event));
        }
    };
}

}  // namespace ps_detail

// The publishing side that service interfaces expose (the meeting, the
// call...). Interfaces inherit it virtually; PSObject implements it.
// Subscriptions are to this publisher only; handlers get (subscriber, event).
class PSPublisher {
public:
    virtual ~PSPublisher() = default;

    // Handler runs on the queue current at the time of this call.
    virtual void addSubscriber(const std::shared_ptr<PSObject>& subscriber, const PSEventClass& eventClass,
                               MSBlock block) = 0;
    // The identifier lets removeSubscriber(subscriber, class, identifier)
    // remove just this handler.
    virtual void addSubscriber(const std::shared_ptr<PSObject>& subscriber, const PSEventClass& eventClass,
                               const std::string& identifier, MSBlock block) = 0;
    virtual void addSubscriber(const std::shared_ptr<PSObject>& subscriber, const PSEventClass& eventClass,
                               MSBlock block, platform::dispatch::QueuePtr queue) = 0;
    virtual void removeSubscriber(const PSObject* subscriber, const PSEventClass& eventClass) = 0;
    virtual void removeSubscriber(const PSObject* subscriber, const PSEventClass& eventClass,
                                  const std::string& identifier) = 0;
    virtual void removeAllSubscribersForEventClass(const PSEventClass& eventClass) = 0;
    virtual void removeAllSubscribers() = 0;
    virtual void removeSubscriber(const PSObject* subscriber) = 0;
    // True when at least one subscription (live or not) matched.
    virtual bool publishEvent(const PSEventRef& event) = 0;
    // Exact class only.
    virtual bool hasSubscribersForEventClass(const PSEventClass& eventClass) const = 0;

    // Typed forms: publisher.addSubscriber<CallJoinedEvent>(self, [](Me& me, const CallJoinedEvent& e) {...});
    template <class E, class S, class F>
    void addSubscriber(const std::shared_ptr<S>& subscriber, F handler) {
        addSubscriber(std::shared_ptr<PSObject>(subscriber), E::staticEventClass(),
                      ps_detail::makeTypedBlock<E, S>(std::move(handler)));
    }
    template <class E, class S, class F>
    void addSubscriber(const std::shared_ptr<S>& subscriber, F handler, platform::dispatch::QueuePtr queue) {
        addSubscriber(std::shared_ptr<PSObject>(subscriber), E::staticEventClass(),
                      ps_detail::makeTypedBlock<E, S>(std::move(handler)), std::move(queue));
    }
    template <class E, class S, class F>
    void addSubscriber(const std::shared_ptr<S>& subscriber, const std::string& identifier, F handler) {
        addSubscriber(std::shared_ptr<PSObject>(subscriber), E::staticEventClass(), identifier,
                      ps_detail::makeTypedBlock<E, S>(std::move(handler)));
    }
};
