#include "app/PubSub/PSObject.h"

#include "app/PubSub/MSCallback.h"
#include "app/PubSub/PubSubRegistryJanitor.h"
#include "app/PubSub/YOXPubSubRegistry.h"

namespace {
YOXPubSubRegistry& registry() { return YOXPubSubRegistry::sharedRegistry(); }
}  // namespace

PSObject::PSObject() = default;

PSObject::PSObject(const PSObject&) : PSPublisher() {}

PSObject& PSObject::operator=(const PSObject&) { return *this; }

// The janitor member is destroyed here, after every derived destructor, and
// removes this object's subscriptions by address.
PSObject::~PSObject() = default;

void PSObject::attachRegistryJanitorIfNeeded() const {
    std::lock_guard lock(mutex_);
    if (!janitor_) janitor_ = std::make_unique<PubSubRegistryJanitor>(static_cast<const void*>(this));
}

void PSObject::addSubscriber(const std::shared_ptr<PSObject>& subscriber, const PSEventClass& eventClass,
                             MSBlock block) {
    auto callback = MSCallback::callbackWithOwner(subscriber, std::move(block));
    registry().addSubscriber(subscriber.get(), this, eventClass, callback);
}

void PSObject::addSubscriber(const std::shared_ptr<PSObject>& subscriber, const PSEventClass& eventClass,
                             const std::string& identifier, MSBlock block) {
    auto callback = MSCallback::callbackWithOwner(subscriber, std::move(block));
    registry().addSubscriber(subscriber.get(), this, eventClass, callback, identifier);
}

void PSObject::addSubscriber(const std::shared_ptr<PSObject>& subscriber, const PSEventClass& eventClass,
                             MSBlock block, platform::dispatch::QueuePtr queue) {
    auto callback = MSCallback::callbackWithOwner(subscriber, std::move(block), std::move(queue));
    registry().addSubscriber(subscriber.get(), this, eventClass, callback);
}

void PSObject::removeSubscriber(const PSObject* subscriber, const PSEventClass& eventClass) {
    registry().removeSubscriber(subscriber, this, eventClass);
}

void PSObject::removeSubscriber(const PSObject* subscriber, const PSEventClass& eventClass,
                                const std::string& identifier) {
    registry().removeSubscriber(subscriber, this, eventClass, identifier);
}

void PSObject::removeAllSubscribersForEventClass(const PSEventClass& eventClass) {
    registry().removeAllSubscriptionsFromPublisher(this, eventClass);
}

void PSObject::removeAllSubscribers() { registry().removeAllSubscriptionsFromPublisher(this); }

void PSObject::removeSubscriber(const PSObject* subscriber) {
    if (subscriber) registry().removeSubscriber(subscriber, this);
}

bool PSObject::publishEvent(const PSEventRef& event) { return registry().publishEvent(event, this); }

bool PSObject::hasSubscribersForEventClass(const PSEventClass& eventClass) const {
    return registry().publisherHasSubscribersForEventClass(this, eventClass);
}

bool PSObject::hasSubscriber(const PSObject* subscriber, const PSEventClass& eventClass) const {
    return registry().publisherHasSubscriber(this, subscriber, eventClass);
}

void PSObject::unsubscribeFromPublisher(PSObject* publisher, const PSEventClass& eventClass) {
    if (publisher) publisher->removeSubscriber(this, eventClass);
}

void PSObject::unsubscribeFromEventClass(const PSEventClass& eventClass) {
    registry().removeAllSubscriptionsFromSubscriber(this, eventClass);
}

void PSObject::unsubscribeFromAllPublishers() { registry().removeAllSubscriptionsFromSubscriber(this); }

void PSObject::unsubscribeFromPublisher(const PSObject* publisher) { registry().removeSubscriber(this, publisher); }

bool PSObject::isSubscribingToPublishersForEventClass(const PSEventClass& eventClass) const {
    return registry().subscriberIsSubscribingToEventClass(this, eventClass);
}

bool PSObject::isSubscribedToPublisher(const PSObject* publisher, const PSEventClass& eventClass) const {
    return registry().subscriberIsSubscribedToPublisher(this, publisher, eventClass);
}

PSAttributes& PSObject::extraAttributes() {
    std::lock_guard lock(mutex_);
    if (!extraAttributes_) extraAttributes_ = std::make_unique<PSAttributes>();
    return *extraAttributes_;
}

const PSAttributes* PSObject::readOnlyExtraAttributes() const {
    std::lock_guard lock(mutex_);
    return extraAttributes_.get();
}
