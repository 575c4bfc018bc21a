#pragma once

#include <any>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>

#include "app/PubSub/PSPublisher.h"

class PubSubRegistryJanitor;
class YOXPubSubRegistry;

using PSAttributes = std::unordered_map<std::string, std::any>;

// Base of every object that publishes or subscribes on the bus. The bus knows
// a participant only by its address and never keeps it alive; the janitor
// this object carries removes its subscriptions when it is destroyed.
// Subscribers must be owned by std::shared_ptr (handlers reach them through
// a weak reference); publishers may live anywhere.
//
// A copy is a new participant: it has no subscriptions and no attributes.
class PSObject : public virtual PSPublisher {
public:
    PSObject();
    PSObject(const PSObject&);
    PSObject& operator=(const PSObject&);
    ~PSObject() override;

    using PSPublisher::addSubscriber;

    // Publisher side (this object is the publisher).
    void addSubscriber(const std::shared_ptr<PSObject>& subscriber, const PSEventClass& eventClass,
                       MSBlock block) override;
    void addSubscriber(const std::shared_ptr<PSObject>& subscriber, const PSEventClass& eventClass,
                       const std::string& identifier, MSBlock block) override;
    void addSubscriber(const std::shared_ptr<PSObject>& subscriber, const PSEventClass& eventClass, MSBlock block,
                       platform::dispatch::QueuePtr queue) override;
    void removeSubscriber(const PSObject* subscriber, const PSEventClass& eventClass) override;
    void removeSubscriber(const PSObject* subscriber, const PSEventClass& eventClass,
                          const std::string& identifier) override;
    void removeAllSubscribersForEventClass(const PSEventClass& eventClass) override;
    void removeAllSubscribers() override;
    // Every subscription of |subscriber| to this publisher, of any class.
    void removeSubscriber(const PSObject* subscriber) override;
    bool publishEvent(const PSEventRef& event) override;
    bool hasSubscribersForEventClass(const PSEventClass& eventClass) const override;
    bool hasSubscriber(const PSObject* subscriber, const PSEventClass& eventClass) const;

    // Subscriber side (this object is the subscriber).
    void unsubscribeFromPublisher(PSObject* publisher, const PSEventClass& eventClass);
    void unsubscribeFromEventClass(const PSEventClass& eventClass);
    void unsubscribeFromAllPublishers();
    void unsubscribeFromPublisher(const PSObject* publisher);
    bool isSubscribingToPublishersForEventClass(const PSEventClass& eventClass) const;
    bool isSubscribedToPublisher(const PSObject* publisher, const PSEventClass& eventClass) const;

    // Free-form attributes of this object, created on first use. Callers
    // that share an object across threads synchronise their own access.
    PSAttributes& extraAttributes();
    // nullptr until extraAttributes() was first called.
    const PSAttributes* readOnlyExtraAttributes() const;

private:
    friend class YOXPubSubRegistry;
    // Attaches the janitor once, even under concurrent first subscriptions.
    void attachRegistryJanitorIfNeeded() const;

    mutable std::mutex mutex_;
    mutable std::unique_ptr<PubSubRegistryJanitor> janitor_;
    std::unique_ptr<PSAttributes> extraAttributes_;
};
