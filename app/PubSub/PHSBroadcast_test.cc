#include "app/PubSub/PHSBroadcast.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "app/PubSub/PHSBlockChannel.h"
#include "app/PubSub/PHSSelectorChannel.h"
#include "platform/dispatch/DispatchQueue.h"
#include "platform/dispatch/MainRunLoop.h"

namespace {

using platform::dispatch::DispatchQueue;
using platform::dispatch::MainRunLoop;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Collects string messages; thread-safe.
class Inbox {
public:
    void receive(const PHSMessage& message) {
        std::lock_guard lock(mutex_);
        messages_.push_back(std::any_cast<std::string>(message));
    }
    std::vector<std::string> messages() const {
        std::lock_guard lock(mutex_);
        return messages_;
    }
    PHSBlockChannel::Block block() {
        return [this](const PHSMessage& m) { receive(m); };
    }

private:
    mutable std::mutex mutex_;
    std::vector<std::string> messages_;
};

class BroadcastTest : public ::testing::Test {
protected:
    void TearDown() override { MainRunLoop::runUntilIdle(); }
    static PHSMessage msg(const char* s) { return std::string(s); }
};

TEST_F(BroadcastTest, PlainBroadcastFansOutInlineToLiveChannelsOnly) {
    auto broadcast = PHSBroadcast::create();
    Inbox kept, dropped;
    auto keptChannel = PHSBlockChannel::create(kept.block(), nullptr);
    broadcast->addSubchannel(keptChannel);
    broadcast->addSubchannel(keptChannel);  // a set: added once
    broadcast->addSubchannel(PHSBlockChannel::create(dropped.block(), nullptr));
    EXPECT_EQ(broadcast->subscriberCount(), 1u);

    broadcast->send(msg("a"));
    EXPECT_THAT(kept.messages(), ElementsAre("a"));
    EXPECT_THAT(dropped.messages(), IsEmpty());

    broadcast->removeSubchannel(keptChannel);
    broadcast->send(msg("b"));
    EXPECT_THAT(kept.messages(), ElementsAre("a"));
    EXPECT_EQ(broadcast->subscriberCount(), 0u);
}

TEST_F(BroadcastTest, ReplayOptionSendsTheLastMessageToLateChannels) {
    for (uint64_t options : {uint64_t{0}, uint64_t{PHSBroadcastOptionReplayLastMessage}}) {
        SCOPED_TRACE(options);
        auto broadcast = PHSBroadcast::createWithOptions(options, nullptr);
        Inbox early, late;
        auto earlyChannel = PHSBlockChannel::create(early.block(), nullptr);
        broadcast->addSubchannel(earlyChannel);
        broadcast->send(msg("one"));
        broadcast->send(msg("two"));
        auto lateChannel = PHSBlockChannel::create(late.block(), nullptr);
        broadcast->addSubchannel(lateChannel);
        EXPECT_THAT(early.messages(), ElementsAre("one", "two"));
        if (options) {
            EXPECT_THAT(late.messages(), ElementsAre("two"));
        } else {
            EXPECT_THAT(late.messages(), IsEmpty());
        }
        broadcast->send(msg("three"));
        EXPECT_EQ(late.messages().back(), "three");
    }
}

TEST_F(BroadcastTest, ReplayWaitsForAFirstMessage) {
    auto broadcast = PHSBroadcast::createWithOptions(PHSBroadcastOptionReplayLastMessage, nullptr);
    Inbox inbox;
    auto channel = PHSBlockChannel::create(inbox.block(), nullptr);
    broadcast->addSubchannel(channel);
    EXPECT_THAT(inbox.messages(), IsEmpty());
}

TEST_F(BroadcastTest, MainThreadBroadcastIsInlineOnTheMainThreadAndQueuedFromOthers) {
    auto broadcast = PHSBroadcast::createForMainThread();
    Inbox inbox;
    auto channel = broadcast->subscribe(inbox.block());
    broadcast->send(msg("inline"));
    EXPECT_THAT(inbox.messages(), ElementsAre("inline"));

    std::thread([&] { broadcast->send(msg("queued")); }).join();
    EXPECT_THAT(inbox.messages(), ElementsAre("inline"));
    MainRunLoop::runUntilIdle();
    EXPECT_THAT(inbox.messages(), ElementsAre("inline", "queued"));
}

TEST_F(BroadcastTest, MainQueueChannelIsAlwaysQueued) {
    Inbox inbox;
    auto channel = PHSBlockChannel::channelWithBlockMainQueue(inbox.block());
    EXPECT_FALSE(channel->useMainThread());
    channel->send(msg("x"));
    EXPECT_THAT(inbox.messages(), IsEmpty());
    MainRunLoop::runUntilIdle();
    EXPECT_THAT(inbox.messages(), ElementsAre("x"));
}

TEST_F(BroadcastTest, SubscribeReturnsTheOnlyOwnerOfItsChannel) {
    auto broadcast = PHSBroadcast::create();
    Inbox inbox;
    broadcast->subscribe(inbox.block());  // dropped at once
    broadcast->send(msg("lost"));
    MainRunLoop::runUntilIdle();
    EXPECT_THAT(inbox.messages(), IsEmpty());
}

TEST_F(BroadcastTest, RetainedChannelsLiveAsLongAsTheirRetainer) {
    auto broadcast = PHSBroadcast::create();
    Inbox inbox;
    auto owner = PHSBlockChannel::create(nullptr, nullptr);
    {
        auto channel = PHSBlockChannel::create(inbox.block(), nullptr);
        broadcast->addSubchannel(channel);
        owner->retainChannel(channel);
    }
    broadcast->send(msg("kept"));
    EXPECT_THAT(inbox.messages(), ElementsAre("kept"));
    owner.reset();
    EXPECT_EQ(broadcast->subscriberCount(), 0u);
}

TEST_F(BroadcastTest, QueuedBroadcastFeedsChannelsOnTheirOwnQueues) {
    auto broadcastQueue = DispatchQueue::createSerial("test.broadcast");
    auto channelQueue = DispatchQueue::createSerial("test.broadcast.channel");
    auto broadcast = PHSBroadcast::createWithQueue(broadcastQueue);
    Inbox inbox;
    bool ranOnChannelQueue = false;
    auto channel = PHSBlockChannel::create(
        [&](const PHSMessage& m) {
            ranOnChannelQueue = channelQueue->isCurrent();
            inbox.receive(m);
        },
        channelQueue);
    // Adding is queued like a delivery, so the message sent next reaches it.
    broadcast->addSubchannel(channel);
    broadcast->send(msg("m"));
    broadcastQueue->sync([] {});
    channelQueue->sync([] {});
    EXPECT_THAT(inbox.messages(), ElementsAre("m"));
    EXPECT_TRUE(ranOnChannelQueue);
}

class Target {
public:
    void onMessage(const PHSMessage& message) { inbox.receive(message); }
    Inbox inbox;
};

TEST_F(BroadcastTest, SelectorChannelCallsItsTargetWhileItLives) {
    auto target = std::make_shared<Target>();
    auto channel = PHSSelectorChannel::create(target, &Target::onMessage, nullptr);
    channel->send(msg("hello"));
    EXPECT_THAT(target->inbox.messages(), ElementsAre("hello"));
    EXPECT_EQ(channel->target(), target);

    target.reset();
    EXPECT_EQ(channel->target(), nullptr);
    EXPECT_NO_THROW(channel->send(msg("dropped")));
}

TEST_F(BroadcastTest, SelectorChannelOnMainThreadIsInline) {
    auto target = std::make_shared<Target>();
    auto channel = PHSSelectorChannel::channelWithTargetMainThread(target, &Target::onMessage);
    EXPECT_TRUE(channel->useMainThread());
    channel->send(msg("now"));
    EXPECT_THAT(target->inbox.messages(), ElementsAre("now"));
}

}  // namespace
