#include "platform/storage/NotificationCenter.h"

#include <gtest/gtest.h>

#include "platform/dispatch/MainRunLoop.h"

namespace platform::storage {
namespace {

TEST(NotificationCenterTest, DeliversByNameAndSender) {
  NotificationCenter center;
  auto sender = std::make_shared<int>(1);
  auto other = std::make_shared<int>(2);
  std::vector<std::string> seen;
  auto byName = center.addObserver("n", nullptr, nullptr, [&](const Notification& n) { seen.push_back("name:" + n.name); });
  auto bySender = center.addObserver("n", sender.get(), nullptr, [&](const Notification& n) {
    seen.push_back("sender:" + std::to_string(std::any_cast<int>(n.userInfo.at("v"))));
  });
  auto all = center.addObserver("", nullptr, nullptr, [&](const Notification& n) { seen.push_back("all:" + n.name); });
  center.post("n", sender, {{"v", 7}});
  center.post("n", other);
  center.post("m");
  EXPECT_EQ((std::vector<std::string>{"name:n", "sender:7", "all:n", "name:n", "all:n", "all:m"}), seen);
}

TEST(NotificationCenterTest, ObserversEndWithTheirTokenOrRemoval) {
  NotificationCenter center;
  int first = 0, second = 0, third = 0;
  NotificationObserverToken secondToken;
  auto firstToken = center.addObserver("n", nullptr, nullptr, [&](const Notification&) {
    ++first;
    secondToken.reset();  // an earlier observer drops a later one mid-post
  });
  secondToken = center.addObserver("n", nullptr, nullptr, [&](const Notification&) { ++second; });
  auto thirdToken = center.addObserver("n", nullptr, nullptr, [&](const Notification&) { ++third; });
  center.post("n");
  EXPECT_EQ(1, first);
  EXPECT_EQ(0, second);
  EXPECT_EQ(1, third);
  center.removeObserver(thirdToken);
  center.post("n");
  EXPECT_EQ(0, third - 1);
  EXPECT_EQ(1u, center.observerCount());
  firstToken.reset();
  EXPECT_EQ(0u, center.observerCount());
}

TEST(NotificationCenterTest, QueuedObserversRunOnTheirQueue) {
  dispatch::MainRunLoop::markMainThread();
  NotificationCenter center;
  int calls = 0;
  auto token = center.addObserver("n", nullptr, dispatch::DispatchQueue::main(), [&](const Notification&) {
    EXPECT_TRUE(dispatch::DispatchQueue::main()->isCurrent());
    ++calls;
  });
  center.post("n");
  EXPECT_EQ(0, calls);
  dispatch::MainRunLoop::runUntilIdle();
  EXPECT_EQ(1, calls);
  center.post("n");
  token.reset();  // removed before the queue ran: not called
  dispatch::MainRunLoop::runUntilIdle();
  EXPECT_EQ(1, calls);
}

}  // namespace
}  // namespace platform::storage
