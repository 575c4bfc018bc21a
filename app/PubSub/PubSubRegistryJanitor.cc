#include "app/PubSub/PubSubRegistryJanitor.h"

#include "app/PubSub/YOXPubSubRegistry.h"

PubSubRegistryJanitor::~PubSubRegistryJanitor() {
    auto& registry = YOXPubSubRegistry::sharedRegistry();
    registry.removeAllSubscriptionsFromPublisherPointer(ownerPtr_);
    registry.removeAllSubscriptionsFromSubscriberPointer(ownerPtr_);
}
