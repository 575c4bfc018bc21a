#include "app/PubSub/YOXPubSubRegistry.h"

#include <any>
#include <unordered_map>
#include <utility>
#include <deque>
#include <vector>

#include "app/PubSub/PSObject.h"

namespace {

using Key = const void*;
using EventTable = std::unordered_map<const PSEventClass*, MSCallbackSet>;
using EventTables = std::unordered_map<Key, EventTable>;
using CallbackTables = std::unordered_map<Key, MSCallbackSet>;
using IdentitySets = std::unordered_map<Key, std::unordered_set<Key>>;

constexpr size_t kInitialCapacity = 32;

Key keyOf(const PSObject* object) { return static_cast<Key>(object); }

template <class Map>
auto* find(Map& map, const typename Map::key_type& key) {
    auto it = map.find(key);
    return it == map.end() ? nullptr : &it->second;
}

MSCallbackSet* findSet(EventTables& tables, Key participant, const PSEventClass* eventClass) {
    auto* table = find(tables, participant);
    return table ? find(*table, eventClass) : nullptr;
}

MSCallbackSet intersection(const MSCallbackSet& a, const MSCallbackSet& b) {
    const MSCallbackSet& small = a.size() <= b.size() ? a : b;
    const MSCallbackSet& large = a.size() <= b.size() ? b : a;
    MSCallbackSet result;
    for (const auto& callback : small) {
        if (large.count(callback)) result.insert(callback);
    }
    return result;
}

// x -= r
void subtract(MSCallbackSet* x, const MSCallbackSet& r) {
    if (!x) return;
    if (x->size() < r.size()) {
        for (auto it = x->begin(); it != x->end();) {
            it = r.count(*it) ? x->erase(it) : std::next(it);
        }
    } else {
        for (const auto& callback : r) x->erase(callback);
    }
}

bool hasIdentifier(const MSCallback& callback, const std::string& identifier) {
    const PSAttributes* attributes = callback.readOnlyExtraAttributes();
    if (!attributes) return false;
    auto it = attributes->find(YOXPubSubRegistry::kIdentifierAttributeKey);
    if (it == attributes->end()) return false;
    const auto* value = std::any_cast<std::string>(&it->second);
    return value && *value == identifier;
}

}  // namespace

struct YOXPubSubRegistry::Tables {
    Tables() {
        publisherEvents.reserve(kInitialCapacity);
        subscriberEvents.reserve(kInitialCapacity);
        publisherCallbacks.reserve(kInitialCapacity);
        subscriberCallbacks.reserve(kInitialCapacity);
        publisherToSubscribers.reserve(kInitialCapacity);
        subscribersToPublishers.reserve(kInitialCapacity);
    }

    EventTables publisherEvents;
    EventTables subscriberEvents;
    CallbackTables publisherCallbacks;
    CallbackTables subscriberCallbacks;
    IdentitySets publisherToSubscribers;
    IdentitySets subscribersToPublishers;
};

// Everything a removal takes out of the tables. Dropping a callback can drop
// its handler, and with it the last reference to another participant, whose
// janitor then calls back into the registry: that must happen after the work
// queue is left, so these are destroyed only then.
struct YOXPubSubRegistry::Graveyard {
    std::deque<MSCallbackSet> sets;  // deque: buried entries keep their address
    std::deque<EventTable> tables;

    const MSCallbackSet& bury(MSCallbackSet&& set) { return sets.emplace_back(std::move(set)); }
    const EventTable& bury(EventTable&& table) { return tables.emplace_back(std::move(table)); }
};

namespace {

// Runs |f| on |queue| and waits for it.
template <class F>
void onQueue(const platform::dispatch::QueuePtr& queue, F&& f) {
    auto* fn = &f;
    queue->sync([fn] { (*fn)(); });
}

}  // namespace

YOXPubSubRegistry& YOXPubSubRegistry::sharedRegistry() {
    // Never destroyed: janitors of objects that die during exit still use it.
    static auto* registry = new YOXPubSubRegistry();
    return *registry;
}

YOXPubSubRegistry::YOXPubSubRegistry()
    : tables_(std::make_unique<Tables>()), workQueue_(platform::dispatch::DispatchQueue::createSerial(kWorkQueueLabel)) {}

YOXPubSubRegistry::~YOXPubSubRegistry() = default;

void YOXPubSubRegistry::addSubscriber(const PSObject* subscriber, const PSObject* publisher,
                                      const PSEventClass& eventClass, const std::shared_ptr<MSCallback>& callback) {
    if (!subscriber || !publisher || !callback) return;
    publisher->attachRegistryJanitorIfNeeded();
    subscriber->attachRegistryJanitorIfNeeded();
    const Key p = keyOf(publisher);
    const Key s = keyOf(subscriber);
    onQueue(workQueue_, [&] {
        Tables& t = *tables_;
        t.publisherEvents[p][&eventClass].insert(callback);
        t.subscriberEvents[s][&eventClass].insert(callback);
        t.publisherCallbacks[p].insert(callback);
        t.subscriberCallbacks[s].insert(callback);
        t.publisherToSubscribers[p].insert(s);
        t.subscribersToPublishers[s].insert(p);
    });
}

void YOXPubSubRegistry::addSubscriber(const PSObject* subscriber, const PSObject* publisher,
                                      const PSEventClass& eventClass, const std::shared_ptr<MSCallback>& callback,
                                      const std::string& identifier) {
    if (callback) callback->extraAttributes()[kIdentifierAttributeKey] = identifier;
    addSubscriber(subscriber, publisher, eventClass, callback);
}

void YOXPubSubRegistry::removeSubscriber(const PSObject* subscriber, const PSObject* publisher,
                                         const PSEventClass& eventClass) {
    Graveyard graveyard;
    onQueue(workQueue_, [&] {
        Tables& t = *tables_;
        MSCallbackSet* fromSubscriber = findSet(t.subscriberEvents, keyOf(subscriber), &eventClass);
        MSCallbackSet* toPublisher = findSet(t.publisherEvents, keyOf(publisher), &eventClass);
        if (!fromSubscriber || !toPublisher) return;
        const MSCallbackSet& r = graveyard.bury(intersection(*fromSubscriber, *toPublisher));
        subtract(fromSubscriber, r);
        subtract(toPublisher, r);
        subtract(find(t.publisherCallbacks, keyOf(publisher)), r);
        subtract(find(t.subscriberCallbacks, keyOf(subscriber)), r);
    });
}

void YOXPubSubRegistry::removeSubscriber(const PSObject* subscriber, const PSObject* publisher,
                                         const PSEventClass& eventClass, const std::string& identifier) {
    Graveyard graveyard;
    onQueue(workQueue_, [&] {
        Tables& t = *tables_;
        MSCallbackSet* fromSubscriber = findSet(t.subscriberEvents, keyOf(subscriber), &eventClass);
        MSCallbackSet* toPublisher = findSet(t.publisherEvents, keyOf(publisher), &eventClass);
        if (!fromSubscriber || !toPublisher) return;
        MSCallbackSet matching;
        for (const auto& callback : *fromSubscriber) {
            if (hasIdentifier(*callback, identifier)) matching.insert(callback);
        }
        const MSCallbackSet& r = graveyard.bury(intersection(matching, *toPublisher));
        subtract(fromSubscriber, r);
        subtract(toPublisher, r);
        subtract(find(t.publisherCallbacks, keyOf(publisher)), r);
        subtract(find(t.subscriberCallbacks, keyOf(subscriber)), r);
    });
}

void YOXPubSubRegistry::removeSubscriber(const PSObject* subscriber, const PSObject* publisher) {
    Graveyard graveyard;
    const Key s = keyOf(subscriber);
    const Key p = keyOf(publisher);
    onQueue(workQueue_, [&] {
        Tables& t = *tables_;
        MSCallbackSet* ofSubscriber = find(t.subscriberCallbacks, s);
        MSCallbackSet* ofPublisher = find(t.publisherCallbacks, p);
        if (ofSubscriber && ofPublisher) {
            const MSCallbackSet& r = graveyard.bury(intersection(*ofSubscriber, *ofPublisher));
            if (auto* table = find(t.publisherEvents, p)) {
                for (auto& [cls, set] : *table) subtract(&set, r);
            }
            if (auto* table = find(t.subscriberEvents, s)) {
                for (auto& [cls, set] : *table) subtract(&set, r);
            }
            subtract(ofPublisher, r);
            subtract(ofSubscriber, r);
        }
        if (auto* subscribers = find(t.publisherToSubscribers, p)) subscribers->erase(s);
        if (auto* publishers = find(t.subscribersToPublishers, s)) publishers->erase(p);
    });
}

void YOXPubSubRegistry::removeAllSubscriptionsFromPublisher(const PSObject* publisher,
                                                            const PSEventClass& eventClass) {
    Graveyard graveyard;
    const Key p = keyOf(publisher);
    onQueue(workQueue_, [&] {
        Tables& t = *tables_;
        EventTable* table = find(t.publisherEvents, p);
        if (!table) return;
        auto it = table->find(&eventClass);
        if (it == table->end()) return;
        const MSCallbackSet& r = graveyard.bury(std::move(it->second));
        table->erase(it);
        if (auto* subscribers = find(t.publisherToSubscribers, p)) {
            for (Key s : *subscribers) {
                subtract(find(t.subscriberCallbacks, s), r);
                subtract(findSet(t.subscriberEvents, s, &eventClass), r);
            }
        }
        subtract(find(t.publisherCallbacks, p), r);
    });
}

void YOXPubSubRegistry::removeAllSubscriptionsFromSubscriber(const PSObject* subscriber,
                                                             const PSEventClass& eventClass) {
    Graveyard graveyard;
    const Key s = keyOf(subscriber);
    onQueue(workQueue_, [&] {
        Tables& t = *tables_;
        EventTable* table = find(t.subscriberEvents, s);
        if (!table) return;
        auto it = table->find(&eventClass);
        if (it == table->end()) return;
        const MSCallbackSet& r = graveyard.bury(std::move(it->second));
        table->erase(it);
        if (auto* publishers = find(t.subscribersToPublishers, s)) {
            for (Key p : *publishers) {
                subtract(find(t.publisherCallbacks, p), r);
                subtract(findSet(t.publisherEvents, p, &eventClass), r);
            }
        }
        subtract(find(t.subscriberCallbacks, s), r);
    });
}

void YOXPubSubRegistry::removeAllSubscriptionsFromPublisher(const PSObject* publisher) {
    removeAllSubscriptionsFromPublisherPointer(keyOf(publisher));
}

void YOXPubSubRegistry::removeAllSubscriptionsFromSubscriber(const PSObject* subscriber) {
    removeAllSubscriptionsFromSubscriberPointer(keyOf(subscriber));
}

namespace {

// Removes every subscription where |self| plays one role. |own*| are the
// tables of that role, |other*| those of the opposite role.
template <class Bury>
void removeAllForParticipant(Key self, EventTables& ownEvents, CallbackTables& ownCallbacks,
                             IdentitySets& ownCounterparts, EventTables& otherEvents,
                             CallbackTables& otherCallbacks, IdentitySets& otherCounterparts, Bury&& bury) {
    static const MSCallbackSet kEmpty;
    static const EventTable kNoEvents;
    const MSCallbackSet* r = &kEmpty;
    if (auto it = ownCallbacks.find(self); it != ownCallbacks.end()) {
        r = &bury(std::move(it->second));
        ownCallbacks.erase(it);
    }
    const EventTable* e = &kNoEvents;
    if (auto it = ownEvents.find(self); it != ownEvents.end()) {
        e = &bury(std::move(it->second));
        ownEvents.erase(it);
    }
    if (auto it = ownCounterparts.find(self); it != ownCounterparts.end()) {
        for (Key other : it->second) {
            subtract(find(otherCallbacks, other), *r);
            if (auto* counterparts = find(otherCounterparts, other)) counterparts->erase(self);
            if (auto* table = find(otherEvents, other)) {
                // Walk the smaller of the two class tables.
                if (table->size() <= e->size()) {
                    for (auto& [cls, set] : *table) {
                        if (auto* mine = find(*e, cls)) subtract(&set, *mine);
                    }
                } else {
                    for (const auto& [cls, mine] : *e) subtract(find(*table, cls), mine);
                }
            }
        }
        ownCounterparts.erase(it);
    }
}

}  // namespace

void YOXPubSubRegistry::removeAllSubscriptionsFromPublisherPointer(const void* publisher) {
    Graveyard graveyard;
    onQueue(workQueue_, [&] {
        Tables& t = *tables_;
        removeAllForParticipant(publisher, t.publisherEvents, t.publisherCallbacks, t.publisherToSubscribers,
                                t.subscriberEvents, t.subscriberCallbacks, t.subscribersToPublishers,
                                [&](auto&& value) -> decltype(auto) { return graveyard.bury(std::move(value)); });
    });
}

void YOXPubSubRegistry::removeAllSubscriptionsFromSubscriberPointer(const void* subscriber) {
    Graveyard graveyard;
    onQueue(workQueue_, [&] {
        Tables& t = *tables_;
        removeAllForParticipant(subscriber, t.subscriberEvents, t.subscriberCallbacks, t.subscribersToPublishers,
                                t.publisherEvents, t.publisherCallbacks, t.publisherToSubscribers,
                                [&](auto&& value) -> decltype(auto) { return graveyard.bury(std::move(value)); });
    });
}

bool YOXPubSubRegistry::publishEvent(const PSEventRef& event, const PSObject* publisher) {
    if (!event) return false;
    std::vector<std::shared_ptr<MSCallback>> callbacks;
    const Key p = keyOf(publisher);
    onQueue(workQueue_, [&] {
        EventTable* table = find(tables_->publisherEvents, p);
        if (!table) return;
        const PSEventClass* root = &PSEvent::staticEventClass();
        for (const PSEventClass* cls = &event->eventClass(); cls; cls = cls->superclass) {
            if (auto* set = find(*table, cls)) callbacks.insert(callbacks.end(), set->begin(), set->end());
            if (cls == root) break;
        }
    });
    for (const auto& callback : callbacks) callback->invokeWithMessage(event);
    return !callbacks.empty();
}

bool YOXPubSubRegistry::publisherHasSubscribersForEventClass(const PSObject* publisher,
                                                             const PSEventClass& eventClass) {
    bool result = false;
    onQueue(workQueue_, [&] {
        auto* set = findSet(tables_->publisherEvents, keyOf(publisher), &eventClass);
        result = set && !set->empty();
    });
    return result;
}

bool YOXPubSubRegistry::publisherHasSubscriber(const PSObject* publisher, const PSObject* subscriber,
                                               const PSEventClass& eventClass) {
    bool result = false;
    onQueue(workQueue_, [&] {
        auto* toPublisher = findSet(tables_->publisherEvents, keyOf(publisher), &eventClass);
        auto* fromSubscriber = findSet(tables_->subscriberEvents, keyOf(subscriber), &eventClass);
        if (!toPublisher || !fromSubscriber) return;
        const MSCallbackSet& small = toPublisher->size() <= fromSubscriber->size() ? *toPublisher : *fromSubscriber;
        const MSCallbackSet& large = toPublisher->size() <= fromSubscriber->size() ? *fromSubscriber : *toPublisher;
        for (const auto& callback : small) {
            if (large.count(callback)) {
                result = true;
                return;
            }
        }
    });
    return result;
}

bool YOXPubSubRegistry::subscriberIsSubscribingToEventClass(const PSObject* subscriber,
                                                            const PSEventClass& eventClass) {
    bool result = false;
    onQueue(workQueue_, [&] {
        auto* set = findSet(tables_->subscriberEvents, keyOf(subscriber), &eventClass);
        result = set && !set->empty();
    });
    return result;
}

bool YOXPubSubRegistry::subscriberIsSubscribedToPublisher(const PSObject* subscriber, const PSObject* publisher,
                                                          const PSEventClass& eventClass) {
    return publisherHasSubscriber(publisher, subscriber, eventClass);
}

std::optional<MSCallbackSet> YOXPubSubRegistry::subscriptionsToPublisher(const PSObject* publisher,
                                                                         const PSEventClass& eventClass) {
    std::optional<MSCallbackSet> result;
    onQueue(workQueue_, [&] {
        if (auto* set = findSet(tables_->publisherEvents, keyOf(publisher), &eventClass)) result = *set;
    });
    return result;
}

std::optional<MSCallbackSet> YOXPubSubRegistry::subcriptionsFromSubscriber(const PSObject* subscriber,
                                                                           const PSEventClass& eventClass) {
    std::optional<MSCallbackSet> result;
    onQueue(workQueue_, [&] {
        if (auto* set = findSet(tables_->subscriberEvents, keyOf(subscriber), &eventClass)) result = *set;
    });
    return result;
}
