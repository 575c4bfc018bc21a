#pragma once

#include <memory>
#include <optional>
#include <string>
#include <unordered_set>

#include "app/PubSub/MSCallback.h"
#include "app/PubSub/PSEvent.h"
#include "platform/dispatch/DispatchQueue.h"

class PSObject;

using MSCallbackSet = std::unordered_set<std::shared_ptr<MSCallback>>;

// The process-wide event bus. Subscriptions are kept per (publisher,
// subscriber, event class); participants are known by address only and never
// kept alive. All tables live on one serial work queue; handlers never run
// there, so they may subscribe, unsubscribe or publish freely.
class YOXPubSubRegistry {
public:
    static constexpr const char* kIdentifierAttributeKey = "com.yox.PubSubRegistry.identifier";
    static constexpr const char* kWorkQueueLabel = "com.zintra.YOXPubSubRegistry";

    static YOXPubSubRegistry& sharedRegistry();

    YOXPubSubRegistry();
    ~YOXPubSubRegistry();
    YOXPubSubRegistry(const YOXPubSubRegistry&) = delete;
    YOXPubSubRegistry& operator=(const YOXPubSubRegistry&) = delete;

    // A null subscriber, publisher or callback makes these no-ops.
    void addSubscriber(const PSObject* subscriber, const PSObject* publisher, const PSEventClass& eventClass,
                       const std::shared_ptr<MSCallback>& callback);
    void addSubscriber(const PSObject* subscriber, const PSObject* publisher, const PSEventClass& eventClass,
                       const std::shared_ptr<MSCallback>& callback, const std::string& identifier);

    void removeSubscriber(const PSObject* subscriber, const PSObject* publisher, const PSEventClass& eventClass);
    void removeSubscriber(const PSObject* subscriber, const PSObject* publisher, const PSEventClass& eventClass,
                          const std::string& identifier);
    void removeSubscriber(const PSObject* subscriber, const PSObject* publisher);
    void removeAllSubscriptionsFromPublisher(const PSObject* publisher, const PSEventClass& eventClass);
    void removeAllSubscriptionsFromSubscriber(const PSObject* subscriber, const PSEventClass& eventClass);
    void removeAllSubscriptionsFromPublisher(const PSObject* publisher);
    // By address alone: safe for an object that is being destroyed.
    void removeAllSubscriptionsFromPublisherPointer(const void* publisher);
    void removeAllSubscriptionsFromSubscriber(const PSObject* subscriber);
    void removeAllSubscriptionsFromSubscriberPointer(const void* subscriber);

    // Delivers to the subscriptions of the event's class, then of each
    // superclass up to PSEvent. True when any subscription matched, even one
    // whose subscriber has died; false for a null event.
    bool publishEvent(const PSEventRef& event, const PSObject* publisher);

    // Exact class only; subscriptions with dead subscribers count.
    bool publisherHasSubscribersForEventClass(const PSObject* publisher, const PSEventClass& eventClass);
    bool publisherHasSubscriber(const PSObject* publisher, const PSObject* subscriber, const PSEventClass& eventClass);
    bool subscriberIsSubscribingToEventClass(const PSObject* subscriber, const PSEventClass& eventClass);
    bool subscriberIsSubscribedToPublisher(const PSObject* subscriber, const PSObject* publisher,
                                           const PSEventClass& eventClass);
    // Copies; nullopt when the participant never had a table for the class.
    std::optional<MSCallbackSet> subscriptionsToPublisher(const PSObject* publisher, const PSEventClass& eventClass);
    std::optional<MSCallbackSet> subcriptionsFromSubscriber(const PSObject* subscriber,
                                                            const PSEventClass& eventClass);

    const platform::dispatch::QueuePtr& workQueue() const { return workQueue_; }

private:
    struct Tables;
    struct Graveyard;

    std::unique_ptr<Tables> tables_;
    platform::dispatch::QueuePtr workQueue_;
};
