// Failure paths of the bus: participants released from inside removals, and
// handlers that throw.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <stdexcept>

#include "app/PubSub/DispatchProtected.h"
#include "app/PubSub/PubSubTestSupport.h"
#include "app/PubSub/YOXPubSubRegistry.h"
#include "platform/dispatch/DispatchQueue.h"
#include "platform/dispatch/DispatchSync.h"
#include "platform/dispatch/MainRunLoop.h"

namespace pubsub_test {
namespace {

using platform::dispatch::DispatchQueue;
using platform::dispatch::MainRunLoop;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

const PSEventClass& kSafetyBase = BaseTestEvent::staticEventClass();
const PSEventClass& kOther = OtherTestEvent::staticEventClass();

// Notes whether it was destroyed while the bus's work queue was running.
class Watched : public PSObject {
public:
    Watched(std::atomic<int>& destroyed, std::atomic<int>& destroyedOnWorkQueue)
        : destroyed_(destroyed), destroyedOnWorkQueue_(destroyedOnWorkQueue) {}
    ~Watched() override {
        if (YOXPubSubRegistry::sharedRegistry().workQueue()->isCurrent()) ++destroyedOnWorkQueue_;
        ++destroyed_;
    }

private:
    std::atomic<int>& destroyed_;
    std::atomic<int>& destroyedOnWorkQueue_;
};

// A removal that drops the subscription whose handler holds the last
// reference to another participant.
struct ReleaseCase {
    const char* name;
    std::function<void(std::shared_ptr<Recorder>& publisher, std::shared_ptr<Recorder>& subscriber)> remove;
};
void PrintTo(const ReleaseCase& c, std::ostream* os) { *os << c.name; }

class ReleaseOutsideWorkQueueTest : public ::testing::TestWithParam<ReleaseCase> {};

TEST_P(ReleaseOutsideWorkQueueTest, ReleasedParticipantCleansUpAfterTheRemovalLeftTheQueue) {
    std::atomic<int> destroyed{0}, destroyedOnWorkQueue{0};
    auto publisher = std::make_shared<Recorder>();
    auto subscriber = std::make_shared<Recorder>();
    auto otherPublisher = std::make_shared<Recorder>();
    auto held = std::make_shared<Watched>(destroyed, destroyedOnWorkQueue);
    const PSObject* heldAddress = held.get();
    // |held| has subscriptions of its own, so its janitor has work to do.
    otherPublisher->addSubscriber<OtherTestEvent>(held, [](Watched&, const OtherTestEvent&) {});
    publisher->addSubscriber<BaseTestEvent>(subscriber, std::string("id"),
                                            [held = std::move(held)](Recorder&, const BaseTestEvent&) {});

    GetParam().remove(publisher, subscriber);

    EXPECT_EQ(destroyed.load(), 1);
    EXPECT_EQ(destroyedOnWorkQueue.load(), 0);
    EXPECT_FALSE(otherPublisher->hasSubscribersForEventClass(kOther));
    EXPECT_FALSE(YOXPubSubRegistry::sharedRegistry().subcriptionsFromSubscriber(heldAddress, kOther).has_value());
    // The bus still works afterwards.
    auto late = std::make_shared<Recorder>();
    otherPublisher->addSubscriber<OtherTestEvent>(late, [](Recorder& r, const OtherTestEvent&) { r.record("late"); });
    otherPublisher->publishEvent(std::make_shared<OtherTestEvent>());
    EXPECT_THAT(late->entries(), ElementsAre("late"));
}

INSTANTIATE_TEST_SUITE_P(
    Removals, ReleaseOutsideWorkQueueTest,
    ::testing::Values(
        ReleaseCase{"RemoveForClass", [](auto& p, auto& s) { p->removeSubscriber(s.get(), kSafetyBase); }},
        ReleaseCase{"RemoveByIdentifier", [](auto& p, auto& s) { p->removeSubscriber(s.get(), kSafetyBase, "id"); }},
        ReleaseCase{"RemovePair", [](auto& p, auto& s) { p->removeSubscriber(s.get()); }},
        ReleaseCase{"PublisherRemovesClass", [](auto& p, auto&) { p->removeAllSubscribersForEventClass(kSafetyBase); }},
        ReleaseCase{"SubscriberLeavesClass", [](auto&, auto& s) { s->unsubscribeFromEventClass(kSafetyBase); }},
        ReleaseCase{"PublisherRemovesAll", [](auto& p, auto&) { p->removeAllSubscribers(); }},
        ReleaseCase{"SubscriberLeavesAll", [](auto&, auto& s) { s->unsubscribeFromAllPublishers(); }},
        ReleaseCase{"SubscriberDies", [](auto&, auto& s) { s.reset(); }},
        ReleaseCase{"PublisherDies", [](auto& p, auto&) { p.reset(); }}),
    [](const auto& info) { return std::string(info.param.name); });

// Synchronous and queued deliveries treat a throwing handler alike.
struct ThrowCase {
    const char* name;
    bool onOwnQueue;  // false: the handler runs inline on the main thread
    std::function<void()> thrower;
    const char* expectedLine;
};
void PrintTo(const ThrowCase& c, std::ostream* os) { *os << c.name; }

class HandlerExceptionTest : public ::testing::TestWithParam<ThrowCase> {
protected:
    void TearDown() override { MainRunLoop::runUntilIdle(); }
};

TEST_P(HandlerExceptionTest, IsCaughtLoggedAndLaterHandlersStillRun) {
    ScopedLogCapture logs;
    auto publisher = std::make_shared<Recorder>();
    auto subscriber = std::make_shared<Recorder>();
    auto queue = GetParam().onOwnQueue ? DispatchQueue::createSerial("test.bus.throwing") : DispatchQueue::main();
    publisher->addSubscriber<DerivedTestEvent>(
        subscriber, [thrower = GetParam().thrower](Recorder&, const DerivedTestEvent&) { thrower(); }, queue);
    publisher->addSubscriber<BaseTestEvent>(
        subscriber, [](Recorder& r, const BaseTestEvent&) { r.record("after"); }, queue);

    EXPECT_NO_THROW(publisher->publishEvent(std::make_shared<DerivedTestEvent>()));
    queue->sync([] {});

    EXPECT_THAT(subscriber->entries(), ElementsAre("after"));
    std::vector<std::string> lines;
    for (const auto& line : logs.lines()) {
        if (line.function == "dispatch_async_protected_block_invoke") lines.push_back(line.text);
    }
    EXPECT_THAT(lines, ElementsAre(GetParam().expectedLine));
}

INSTANTIATE_TEST_SUITE_P(
    Deliveries, HandlerExceptionTest,
    ::testing::Values(ThrowCase{"InlineStdException", false, [] { throw std::runtime_error("boom"); },
                                "Exception thrown from dispatch block: std::runtime_error boom"},
                      ThrowCase{"QueuedStdException", true, [] { throw std::runtime_error("boom"); },
                                "Exception thrown from dispatch block: std::runtime_error boom"},
                      ThrowCase{"InlineOtherValue", false, [] { throw 42; },
                                "Exception thrown from dispatch block: int "},
                      ThrowCase{"QueuedOtherValue", true, [] { throw 42; },
                                "Exception thrown from dispatch block: int "}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(DispatchAsyncProtectedTest, QueueKeepsRunningAfterAThrowingBlock) {
    ScopedLogCapture logs;
    auto queue = DispatchQueue::createSerial("test.bus.protected");
    std::atomic<bool> laterRan{false};
    dispatch_async_protected(queue, [] { throw std::logic_error("bad"); });
    dispatch_async_protected(queue, nullptr);
    dispatch_async_protected(queue, [&] { laterRan = true; });
    queue->sync([] {});
    EXPECT_TRUE(laterRan);
    ASSERT_FALSE(logs.lines().empty());
    EXPECT_EQ(logs.lines().front().text, "Exception thrown from dispatch block: std::logic_error bad");
}

TEST(DispatchAsyncProtectedTest, NullQueueFallsBackToAGlobalQueue) {
    platform::dispatch::DispatchSemaphore ran;
    dispatch_async_protected(nullptr, [&] { ran.signal(); });
    EXPECT_TRUE(ran.wait(std::chrono::seconds(10)));
}

}  // namespace
}  // namespace pubsub_test
