#include <gtest/gtest.h>

#include <any>
#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

#include "app/Logging/EUKLogLevel.h"
#include "platform/dispatch/DispatchQueue.h"
#include "platform/dispatch/DispatchSync.h"
#include "platform/dispatch/MainRunLoop.h"
#include "qem/Libraries/Async/Channel/QEMBroadcast.h"
#include "qem/Libraries/Async/Channel/QEMChannel.h"
#include "qem/Libraries/Async/Channel/QEMTestLogCapture.h"

using platform::dispatch::DispatchQueue;
using platform::dispatch::DispatchSemaphore;
using platform::dispatch::MainRunLoop;

namespace {

class Recorder {
 public:
  void onMessage(const PHSMessage& message) { values.push_back(std::any_cast<int>(message)); }
  std::vector<int> values;
};

TEST(QEMChannelTest, MessagesFromSeveralThreadsArriveOneAtATimeInSendOrder) {
  std::atomic<int> inFlight{0};
  std::atomic<bool> overlapped{false};
  std::mutex mutex;
  std::vector<int> received;
  DispatchSemaphore done;
  auto channel = QEMBlockChannel::initWithDeliveryQueue(
      DispatchQueue::createConcurrent("delivery"), [&](const PHSMessage& message) {
        if (inFlight.fetch_add(1) != 0) overlapped = true;
        {
          std::lock_guard lock(mutex);
          received.push_back(std::any_cast<int>(message));
        }
        inFlight.fetch_sub(1);
        done.signal();
      });

  // The sends are ordered by this mutex, each from its own thread.
  std::mutex sendOrder;
  std::vector<int> sent;
  std::vector<std::thread> threads;
  for (int i = 0; i < 3; ++i) {
    threads.emplace_back([&, i] {
      std::lock_guard lock(sendOrder);
      sent.push_back(i);
      channel->send(i);
    });
  }
  for (auto& t : threads) t.join();
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(done.wait(std::chrono::seconds(10)));

  std::lock_guard lock(mutex);
  EXPECT_EQ(received, sent);
  EXPECT_FALSE(overlapped);
}

TEST(QEMChannelTest, InvalidateDropsMessagesNotYetDelivered) {
  std::vector<int> received;
  auto channel = QEMBlockChannel::mainQueueDeliveryChannelWithBlock(
      [&](const PHSMessage& m) { received.push_back(std::any_cast<int>(m)); });
  channel->send(1);
  MainRunLoop::runUntilIdle();
  channel->send(2);
  channel->invalidate();
  MainRunLoop::runUntilIdle();
  EXPECT_EQ(received, std::vector<int>{1});
  EXPECT_TRUE(channel->isInvalidated());
}

TEST(QEMChannelTest, SelectorChannelDeliversToLiveTargetAndDropsAfterRelease) {
  auto target = std::make_shared<Recorder>();
  auto channel = QEMSelectorChannel::mainQueueDeliveryChannelWithTarget(target, &Recorder::onMessage);
  channel->send(7);
  // Delivery is asynchronous even from the main thread.
  EXPECT_TRUE(target->values.empty());
  MainRunLoop::runUntilIdle();
  EXPECT_EQ(target->values, std::vector<int>{7});

  std::weak_ptr<Recorder> weak = target;
  target.reset();
  channel->send(8);
  MainRunLoop::runUntilIdle();
  EXPECT_TRUE(weak.expired());
}

TEST(QEMChannelTest, MissingArgumentsAreLoggedAndTheChannelStaysSilent) {
  QEMTestLogCapture logs;
  std::vector<int> received;
  auto noQueue = QEMBlockChannel::initWithDeliveryQueue(nullptr, [&](const PHSMessage& m) {
    EXPECT_TRUE(platform::dispatch::DispatchQueue::main()->isCurrent());
    received.push_back(std::any_cast<int>(m));
  });
  EXPECT_TRUE(logs.contains("QEMBlockChannel requires a delivery queue.", EUKLogLevelFault));
  noQueue->send(3);
  MainRunLoop::runUntilIdle();
  EXPECT_EQ(received, std::vector<int>{3});

  auto noBlock = QEMBlockChannel::mainQueueDeliveryChannelWithBlock(nullptr);
  EXPECT_TRUE(logs.contains("QEMBlockChannel requires a block."));
  noBlock->send(1);

  auto noTarget = QEMSelectorChannel::mainQueueDeliveryChannel(std::weak_ptr<void>(), nullptr);
  EXPECT_TRUE(logs.contains("QEMSelectorChannel requires target and selector."));
  noTarget->send(1);
  MainRunLoop::runUntilIdle();

  EXPECT_EQ(QEMChannel::init(), nullptr);
  EXPECT_EQ(QEMChannel::initForMainThread(), nullptr);
  EXPECT_EQ(logs.count("QEMChannel does not support this initializer."), 2u);
}

TEST(QEMBroadcastTest, ForwardsSynchronouslyToLiveSubchannelsOnly) {
  auto broadcast = QEMBroadcast::init();
  std::vector<std::string> received;
  auto keep = QEMBlockChannel::mainQueueDeliveryChannelWithBlock(
      [&](const PHSMessage& m) { received.push_back("kept:" + std::to_string(std::any_cast<int>(m))); });
  auto dropped = QEMBlockChannel::mainQueueDeliveryChannelWithBlock(
      [&](const PHSMessage& m) { received.push_back("dropped:" + std::to_string(std::any_cast<int>(m))); });
  broadcast->addSubchannel(keep);
  broadcast->addSubchannel(dropped);
  broadcast->addSubchannel(keep);
  EXPECT_EQ(broadcast->subchannelCount(), 2u);

  dropped.reset();
  broadcast->send(1);
  MainRunLoop::runUntilIdle();
  EXPECT_EQ(received, std::vector<std::string>{"kept:1"});
  EXPECT_EQ(broadcast->subchannelCount(), 1u);

  broadcast->removeSubchannel(keep);
  broadcast->send(2);
  MainRunLoop::runUntilIdle();
  EXPECT_EQ(received.size(), 1u);
}

TEST(QEMBroadcastTest, NestedBroadcastForwardsInlineAndInvalidationStopsForwarding) {
  QEMTestLogCapture logs;
  auto outer = QEMBroadcast::init();
  auto inner = QEMBroadcast::init();
  std::vector<int> received;
  auto leaf = QEMBlockChannel::mainQueueDeliveryChannelWithBlock(
      [&](const PHSMessage& m) { received.push_back(std::any_cast<int>(m)); });
  outer->addSubchannel(inner);
  inner->addSubchannel(leaf);
  outer->addSubchannel(nullptr);
  EXPECT_TRUE(logs.contains("QEMBroadcast requires a subchannel."));

  outer->send(1);
  MainRunLoop::runUntilIdle();
  inner->invalidate();
  outer->send(2);
  MainRunLoop::runUntilIdle();
  EXPECT_EQ(received, std::vector<int>{1});

  outer->invalidate();
  EXPECT_TRUE(outer->isInvalidated());
  // Subscriptions may still change after invalidation.
  outer->removeSubchannel(inner);
  EXPECT_EQ(outer->subchannelCount(), 0u);
}

TEST(QEMBroadcastTest, IsUsableWhereverAPHSChannelIs) {
  auto broadcast = QEMBroadcast::init();
  std::vector<int> received;
  auto leaf = QEMBlockChannel::mainQueueDeliveryChannelWithBlock(
      [&](const PHSMessage& m) { received.push_back(std::any_cast<int>(m)); });
  broadcast->addSubchannel(leaf);
  std::shared_ptr<PHSChannel> asChannel = broadcast;
  asChannel->send(5);
  MainRunLoop::runUntilIdle();
  EXPECT_EQ(received, std::vector<int>{5});
}

}  // namespace
