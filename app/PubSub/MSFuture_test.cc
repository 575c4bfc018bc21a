#include "app/PubSub/MSFuture.h"

#include <gtest/gtest.h>

#include <thread>

#include "app/PubSub/PubSubTestSupport.h"
#include "platform/dispatch/Clock.h"

namespace pubsub_test {
namespace {

using platform::dispatch::ScopedManualClock;

TEST(MSFutureTest, FirstDeliveryCompletesABlockedRead) {
    auto publisher = std::make_shared<Recorder>();
    auto future = MSFuture::future();
    EXPECT_EQ(future->timeout(), MSFuture::kForever);
    publisher->addSubscriber(future, BaseTestEvent::staticEventClass(), future->block(), future->queue());

    auto event = std::make_shared<DerivedTestEvent>(5);
    std::thread reader([&] { EXPECT_EQ(future->message(), event); });
    EXPECT_TRUE(publisher->publishEvent(event));
    reader.join();
    // Later reads return the stored message at once.
    EXPECT_EQ(future->message(), event);
}

TEST(MSFutureTest, PassedDeadlineReturnsNullAtOnce) {
    ScopedManualClock clock;
    auto future = MSFuture::futureWithTimeout(clock->now());
    EXPECT_EQ(future->message(), nullptr);

    future->setTimeout(clock->now() - std::chrono::seconds(1));
    EXPECT_EQ(future->message(), nullptr);
}

TEST(MSFutureTest, LaterMessagesReplaceTheStoredOne) {
    ScopedManualClock clock;
    auto future = MSFuture::futureWithTimeout(clock->now());
    auto first = std::make_shared<BaseTestEvent>(1);
    auto second = std::make_shared<BaseTestEvent>(2);
    future->onInvoked(first);
    EXPECT_EQ(future->message(), first);
    future->onInvoked(second);
    EXPECT_EQ(future->message(), second);
}

TEST(MSFutureTest, BlockIgnoresOwnersThatAreNotFutures) {
    auto future = MSFuture::future();
    auto notAFuture = std::make_shared<Recorder>();
    future->block()(notAFuture, std::make_shared<BaseTestEvent>());
    future->setTimeout(platform::dispatch::clock().now());
    EXPECT_EQ(future->message(), nullptr);
}

}  // namespace
}  // namespace pubsub_test
