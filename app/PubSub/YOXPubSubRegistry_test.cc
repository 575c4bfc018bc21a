#include "app/PubSub/YOXPubSubRegistry.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <set>
#include <thread>

#include "app/PubSub/MSCallback.h"
#include "app/PubSub/PubSubTestSupport.h"
#include "platform/dispatch/DispatchQueue.h"
#include "platform/dispatch/MainRunLoop.h"

namespace pubsub_test {
namespace {

using platform::dispatch::DispatchQueue;
using platform::dispatch::MainRunLoop;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::UnorderedElementsAreArray;

class EventBusTest : public ::testing::Test {
protected:
    void TearDown() override { MainRunLoop::runUntilIdle(); }

    YOXPubSubRegistry& registry = YOXPubSubRegistry::sharedRegistry();
    std::shared_ptr<Recorder> publisher = std::make_shared<Recorder>();
    std::shared_ptr<Recorder> subscriber = std::make_shared<Recorder>();
};

// Subscribes |who| to |from| for E, recording |label| on delivery.
template <class E>
void subscribeRecording(PSObject& from, const std::shared_ptr<Recorder>& who, const std::string& label,
                        platform::dispatch::QueuePtr queue = nullptr) {
    from.addSubscriber<E>(
        who, [label](Recorder& r, const E&) { r.record(label); }, std::move(queue));
}

TEST_F(EventBusTest, DeliversExactClassFirstThenEachSuperclass) {
    subscribeRecording<PSEvent>(*publisher, subscriber, "root");
    subscribeRecording<BaseTestEvent>(*publisher, subscriber, "base");
    subscribeRecording<DerivedTestEvent>(*publisher, subscriber, "derived");
    subscribeRecording<OtherTestEvent>(*publisher, subscriber, "other");

    EXPECT_TRUE(publisher->publishEvent(std::make_shared<DerivedTestEvent>(7)));
    EXPECT_THAT(subscriber->entries(), ElementsAre("derived", "base", "root"));

    EXPECT_TRUE(publisher->publishEvent(std::make_shared<BaseTestEvent>()));
    EXPECT_THAT(subscriber->entries(), ElementsAre("derived", "base", "root", "base", "root"));
}

TEST_F(EventBusTest, HandlerReceivesTheSubscriberAndTheEvent) {
    std::shared_ptr<const DerivedTestEvent> received;
    Recorder* receivedBy = nullptr;
    publisher->addSubscriber<BaseTestEvent>(
        subscriber, [&](const std::shared_ptr<Recorder>& who, const std::shared_ptr<const BaseTestEvent>& event) {
            receivedBy = who.get();
            received = std::dynamic_pointer_cast<const DerivedTestEvent>(event);
        });
    auto event = std::make_shared<DerivedTestEvent>(42);
    publisher->publishEvent(event);
    EXPECT_EQ(receivedBy, subscriber.get());
    EXPECT_EQ(received, event);
}

TEST_F(EventBusTest, SameQueueDeliveryIsSynchronousOtherwiseQueued) {
    // Subscribed on the main thread: the handler runs on the main queue.
    subscribeRecording<BaseTestEvent>(*publisher, subscriber, "main");
    publisher->publishEvent(std::make_shared<BaseTestEvent>());
    EXPECT_THAT(subscriber->entries(), ElementsAre("main"));

    std::thread([&] { publisher->publishEvent(std::make_shared<BaseTestEvent>()); }).join();
    EXPECT_THAT(subscriber->entries(), ElementsAre("main"));
    MainRunLoop::runUntilIdle();
    EXPECT_THAT(subscriber->entries(), ElementsAre("main", "main"));
}

TEST_F(EventBusTest, ExplicitQueueRunsHandlersThereInlineOnlyWhenAlreadyOnIt) {
    auto queue = DispatchQueue::createSerial("test.bus.subscriber");
    std::atomic<bool> ranOnQueue{false};
    publisher->addSubscriber<BaseTestEvent>(
        subscriber,
        [&](Recorder& r, const BaseTestEvent&) {
            ranOnQueue = queue->isCurrent();
            r.record("q");
        },
        queue);

    publisher->publishEvent(std::make_shared<BaseTestEvent>());  // from the main thread: queued
    queue->sync([] {});
    EXPECT_THAT(subscriber->entries(), ElementsAre("q"));
    EXPECT_TRUE(ranOnQueue);

    size_t seenBeforeReturn = 0;
    queue->sync([&] {
        publisher->publishEvent(std::make_shared<BaseTestEvent>());
        seenBeforeReturn = subscriber->entries().size();
    });
    EXPECT_EQ(seenBeforeReturn, 2u);
}

TEST_F(EventBusTest, DeliveriesQueuedFromOneThreadKeepPublishOrder) {
    auto queue = DispatchQueue::createSerial("test.bus.order");
    publisher->addSubscriber<BaseTestEvent>(
        subscriber, [](Recorder& r, const BaseTestEvent& e) { r.record(std::to_string(e.value)); }, queue);
    std::vector<std::string> expected;
    for (int i = 0; i < 50; ++i) {
        publisher->publishEvent(std::make_shared<BaseTestEvent>(i));
        expected.push_back(std::to_string(i));
    }
    queue->sync([] {});
    EXPECT_EQ(subscriber->entries(), expected);
}

TEST_F(EventBusTest, SubscriptionsAreToOnePublisherOnly) {
    auto otherPublisher = std::make_shared<Recorder>();
    subscribeRecording<BaseTestEvent>(*publisher, subscriber, "first");
    EXPECT_FALSE(otherPublisher->publishEvent(std::make_shared<BaseTestEvent>()));
    EXPECT_THAT(subscriber->entries(), IsEmpty());
    EXPECT_TRUE(subscriber->isSubscribedToPublisher(publisher.get(), BaseTestEvent::staticEventClass()));
    EXPECT_FALSE(subscriber->isSubscribedToPublisher(otherPublisher.get(), BaseTestEvent::staticEventClass()));
}

TEST_F(EventBusTest, PublishWithoutAMatchingSubscriptionOrEventReturnsFalse) {
    EXPECT_FALSE(publisher->publishEvent(nullptr));
    EXPECT_FALSE(publisher->publishEvent(std::make_shared<BaseTestEvent>()));
    subscribeRecording<DerivedTestEvent>(*publisher, subscriber, "derived");
    // Subscriptions for a subclass do not match a base-class event.
    EXPECT_FALSE(publisher->publishEvent(std::make_shared<BaseTestEvent>()));
}

TEST_F(EventBusTest, SameHandlerRegisteredTwiceIsDeliveredTwice) {
    MSBlock block = [](const std::shared_ptr<PSObject>& owner, const PSEventRef&) {
        static_cast<Recorder&>(*owner).record("x");
    };
    publisher->addSubscriber(subscriber, BaseTestEvent::staticEventClass(), block);
    publisher->addSubscriber(subscriber, BaseTestEvent::staticEventClass(), block);
    publisher->publishEvent(std::make_shared<BaseTestEvent>());
    EXPECT_THAT(subscriber->entries(), ElementsAre("x", "x"));
}

// Which subscriptions an unsubscribe form removes. The set-up has, by label:
//   a, b   subscriber 1 -> publisher 1, base class, identifiers "a" and "b"
//   o      subscriber 1 -> publisher 1, other class
//   p2     subscriber 1 -> publisher 2, base class
//   s2     subscriber 2 -> publisher 1, base class
struct UnsubscribeCase {
    const char* name;
    std::function<void(Recorder& p1, Recorder& p2, Recorder& s1, Recorder& s2)> remove;
    std::set<std::string> remaining;
};
void PrintTo(const UnsubscribeCase& c, std::ostream* os) { *os << c.name; }

class UnsubscribeTest : public EventBusTest, public ::testing::WithParamInterface<UnsubscribeCase> {};

TEST_P(UnsubscribeTest, RemovesExactlyTheMatchingSubscriptions) {
    auto p2 = std::make_shared<Recorder>();
    auto s2 = std::make_shared<Recorder>();
    auto& p1 = *publisher;
    auto& s1 = subscriber;
    std::vector<std::string> fired;
    auto note = [&fired](std::string label) {
        return [&fired, label](Recorder&, const PSEvent&) { fired.push_back(label); };
    };
    p1.addSubscriber<BaseTestEvent>(s1, std::string("a"), note("a"));
    p1.addSubscriber<BaseTestEvent>(s1, std::string("b"), note("b"));
    p1.addSubscriber<OtherTestEvent>(s1, note("o"));
    p2->addSubscriber<BaseTestEvent>(s1, note("p2"));
    p1.addSubscriber<BaseTestEvent>(s2, note("s2"));

    GetParam().remove(p1, *p2, *s1, *s2);

    p1.publishEvent(std::make_shared<BaseTestEvent>());
    p1.publishEvent(std::make_shared<OtherTestEvent>());
    p2->publishEvent(std::make_shared<BaseTestEvent>());
    EXPECT_EQ(std::set<std::string>(fired.begin(), fired.end()), GetParam().remaining);
    EXPECT_EQ(fired.size(), GetParam().remaining.size());
}

const PSEventClass& kBase = BaseTestEvent::staticEventClass();

INSTANTIATE_TEST_SUITE_P(
    Forms, UnsubscribeTest,
    ::testing::Values(
        UnsubscribeCase{"PublisherRemovesSubscriberForClass",
                        [](auto& p1, auto&, auto& s1, auto&) { p1.removeSubscriber(&s1, kBase); },
                        {"o", "p2", "s2"}},
        UnsubscribeCase{"PublisherRemovesByIdentifier",
                        [](auto& p1, auto&, auto& s1, auto&) { p1.removeSubscriber(&s1, kBase, "a"); },
                        {"b", "o", "p2", "s2"}},
        UnsubscribeCase{"UnknownIdentifierRemovesNothing",
                        [](auto& p1, auto&, auto& s1, auto&) { p1.removeSubscriber(&s1, kBase, "zzz"); },
                        {"a", "b", "o", "p2", "s2"}},
        UnsubscribeCase{"PublisherRemovesSubscriberEntirely",
                        [](auto& p1, auto&, auto& s1, auto&) { p1.removeSubscriber(&s1); },
                        {"p2", "s2"}},
        UnsubscribeCase{"PublisherRemovesAllForClass",
                        [](auto& p1, auto&, auto&, auto&) { p1.removeAllSubscribersForEventClass(kBase); },
                        {"o", "p2"}},
        UnsubscribeCase{"PublisherRemovesAll", [](auto& p1, auto&, auto&, auto&) { p1.removeAllSubscribers(); },
                        {"p2"}},
        UnsubscribeCase{"SubscriberLeavesPublisherForClass",
                        [](auto& p1, auto&, auto& s1, auto&) { s1.unsubscribeFromPublisher(&p1, kBase); },
                        {"o", "p2", "s2"}},
        UnsubscribeCase{"SubscriberLeavesClassEverywhere",
                        [](auto&, auto&, auto& s1, auto&) { s1.unsubscribeFromEventClass(kBase); },
                        {"o", "s2"}},
        UnsubscribeCase{"SubscriberLeavesPublisher",
                        [](auto& p1, auto&, auto& s1, auto&) { s1.unsubscribeFromPublisher(&p1); },
                        {"p2", "s2"}},
        UnsubscribeCase{"SubscriberLeavesEverything",
                        [](auto&, auto&, auto& s1, auto&) { s1.unsubscribeFromAllPublishers(); }, {"s2"}},
        UnsubscribeCase{"NullParticipantsAreIgnored",
                        [](auto& p1, auto&, auto& s1, auto&) {
                            p1.removeSubscriber(nullptr, kBase);
                            p1.removeSubscriber(nullptr);
                            s1.unsubscribeFromPublisher(nullptr);
                        },
                        {"a", "b", "o", "p2", "s2"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(EventBusTest, SubscriptionsDoNotKeepTheSubscriberAlive) {
    std::weak_ptr<Recorder> weak = subscriber;
    const PSObject* address = subscriber.get();
    subscribeRecording<BaseTestEvent>(*publisher, subscriber, "x");
    subscriber.reset();
    EXPECT_TRUE(weak.expired());
    // The janitor removed the subscription with its subscriber.
    EXPECT_FALSE(publisher->publishEvent(std::make_shared<BaseTestEvent>()));
    EXPECT_FALSE(publisher->hasSubscribersForEventClass(kBase));
    EXPECT_FALSE(registry.subcriptionsFromSubscriber(address, kBase).has_value());
}

TEST_F(EventBusTest, DestroyedPublisherTakesItsSubscriptionsAlong) {
    subscribeRecording<BaseTestEvent>(*publisher, subscriber, "x");
    const PSObject* address = publisher.get();
    EXPECT_TRUE(subscriber->isSubscribingToPublishersForEventClass(kBase));
    publisher.reset();
    EXPECT_FALSE(subscriber->isSubscribingToPublishersForEventClass(kBase));
    EXPECT_FALSE(registry.subscriptionsToPublisher(address, kBase).has_value());
}

TEST_F(EventBusTest, CallbacksWhoseOwnerDiedMatchButDeliverNothing) {
    auto owner = std::make_shared<Recorder>();
    bool called = false;
    registry.addSubscriber(subscriber.get(), publisher.get(), kBase,
                           MSCallback::callbackWithOwner(owner, [&](auto&, auto&) { called = true; }));
    owner.reset();
    EXPECT_TRUE(publisher->publishEvent(std::make_shared<BaseTestEvent>()));
    MainRunLoop::runUntilIdle();
    EXPECT_FALSE(called);
}

TEST_F(EventBusTest, QueriesLookAtTheExactClassOnly) {
    subscribeRecording<BaseTestEvent>(*publisher, subscriber, "x");
    EXPECT_TRUE(publisher->hasSubscribersForEventClass(kBase));
    EXPECT_FALSE(publisher->hasSubscribersForEventClass(DerivedTestEvent::staticEventClass()));
    EXPECT_FALSE(publisher->hasSubscribersForEventClass(PSEvent::staticEventClass()));
    EXPECT_TRUE(publisher->hasSubscriber(subscriber.get(), kBase));
    EXPECT_FALSE(publisher->hasSubscriber(publisher.get(), kBase));
    EXPECT_TRUE(subscriber->isSubscribingToPublishersForEventClass(kBase));
    EXPECT_FALSE(subscriber->isSubscribingToPublishersForEventClass(DerivedTestEvent::staticEventClass()));
}

TEST_F(EventBusTest, SubscriptionListsAreCopies) {
    subscribeRecording<BaseTestEvent>(*publisher, subscriber, "x");
    auto toPublisher = registry.subscriptionsToPublisher(publisher.get(), kBase);
    auto fromSubscriber = registry.subcriptionsFromSubscriber(subscriber.get(), kBase);
    ASSERT_TRUE(toPublisher && fromSubscriber);
    EXPECT_EQ(*toPublisher, *fromSubscriber);
    publisher->removeAllSubscribers();
    EXPECT_EQ(toPublisher->size(), 1u);
    EXPECT_THAT(*registry.subscriptionsToPublisher(publisher.get(), kBase), IsEmpty());
    EXPECT_FALSE(registry.subscriptionsToPublisher(publisher.get(), OtherTestEvent::staticEventClass()));
}

TEST_F(EventBusTest, IdentifierIsStoredOnTheCallback) {
    publisher->addSubscriber<BaseTestEvent>(subscriber, std::string("tag"), [](Recorder&, const BaseTestEvent&) {});
    auto callbacks = registry.subscriptionsToPublisher(publisher.get(), kBase);
    ASSERT_TRUE(callbacks && callbacks->size() == 1);
    const PSAttributes* attributes = (*callbacks->begin())->readOnlyExtraAttributes();
    ASSERT_NE(attributes, nullptr);
    EXPECT_EQ(std::any_cast<std::string>(attributes->at("com.yox.PubSubRegistry.identifier")), "tag");
}

TEST_F(EventBusTest, HandlersMayUnsubscribeAndPublishFromInsideADelivery) {
    auto relay = std::make_shared<Recorder>();
    publisher->addSubscriber<BaseTestEvent>(subscriber, [&](Recorder& self, const BaseTestEvent&) {
        self.record("once");
        publisher->removeSubscriber(&self, kBase);
        relay->publishEvent(std::make_shared<OtherTestEvent>());
    });
    relay->addSubscriber<OtherTestEvent>(subscriber, [](Recorder& self, const OtherTestEvent&) { self.record("relayed"); });
    publisher->publishEvent(std::make_shared<BaseTestEvent>());
    publisher->publishEvent(std::make_shared<BaseTestEvent>());
    EXPECT_THAT(subscriber->entries(), ElementsAre("once", "relayed"));
}

TEST_F(EventBusTest, CancelledCallbackDeliversNothingEvenIfAlreadyQueued) {
    subscribeRecording<BaseTestEvent>(*publisher, subscriber, "x", DispatchQueue::main());
    auto callbacks = registry.subscriptionsToPublisher(publisher.get(), kBase);
    std::thread([&] { publisher->publishEvent(std::make_shared<BaseTestEvent>()); }).join();
    for (const auto& callback : *callbacks) callback->cancel();
    MainRunLoop::runUntilIdle();
    EXPECT_THAT(subscriber->entries(), IsEmpty());
    EXPECT_EQ((*callbacks->begin())->owner(), nullptr);
}

struct PlainParticipant : PSObject {
    int value = 0;
};

TEST_F(EventBusTest, CopiesAreNewParticipants) {
    auto original = std::make_shared<PlainParticipant>();
    publisher->addSubscriber<BaseTestEvent>(original, [](PlainParticipant&, const BaseTestEvent&) {});
    auto copy = std::make_shared<PlainParticipant>(*original);
    EXPECT_FALSE(copy->isSubscribingToPublishersForEventClass(kBase));
    copy.reset();
    EXPECT_TRUE(original->isSubscribingToPublishersForEventClass(kBase));
}

// The pattern of publishing services: the interface exposes the publisher
// side, the implementation gets it from PSObject.
class TestService : public virtual PSPublisher {
public:
    virtual void announce() = 0;
};

class TestServiceImpl : public TestService, public PSObject {
public:
    void announce() override { publishEvent(std::make_shared<DerivedTestEvent>()); }
};

TEST_F(EventBusTest, ServiceInterfacesOfferThePublisherSide) {
    auto impl = std::make_shared<TestServiceImpl>();
    std::shared_ptr<TestService> service = impl;
    service->addSubscriber<BaseTestEvent>(subscriber, [](Recorder& r, const BaseTestEvent&) { r.record("via interface"); });
    impl->addSubscriber<DerivedTestEvent>(subscriber, [](Recorder& r, const DerivedTestEvent&) { r.record("via impl"); });
    service->announce();
    EXPECT_THAT(subscriber->entries(), ElementsAre("via impl", "via interface"));
    EXPECT_TRUE(service->hasSubscribersForEventClass(kBase));
}

}  // namespace
}  // namespace pubsub_test
