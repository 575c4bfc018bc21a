#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "orvandakit/Common/Dispatcher/Dispatcher.h"
#include "platform/dispatch/Clock.h"
#include "platform/dispatch/DispatchQueue.h"
#include "platform/dispatch/MainRunLoop.h"

namespace {

using namespace std::chrono_literals;
using platform::dispatch::MainRunLoop;

TEST(DispatcherTest, ExecuteOnMainRunsInlineOnlyOnTheMainThread) {
  MainRunLoop::markMainThread();
  bool ran = false;
  Dispatcher::executeOnMain([&] { ran = true; });
  EXPECT_TRUE(ran);

  std::atomic<bool> ranFromBackground{false};
  std::atomic<bool> ranBeforeReturn{true};
  std::thread background([&] {
    Dispatcher::executeOnMain([&] { ranFromBackground = true; });
    ranBeforeReturn = ranFromBackground.load();
  });
  background.join();
  EXPECT_FALSE(ranBeforeReturn);
  MainRunLoop::runUntilIdle();
  EXPECT_TRUE(ranFromBackground);
}

TEST(DispatcherTest, NextTurnAndDelayedWorkWaitForTheMainQueue) {
  platform::dispatch::ScopedManualClock clock;
  std::vector<int> order;
  Dispatcher::asyncOnMainNextTurn([&] { order.push_back(1); });
  Dispatcher::asyncOnMain(2.0, [&] { order.push_back(3); });
  Dispatcher::asyncOnMain([&] { order.push_back(2); });
  EXPECT_TRUE(order.empty());
  MainRunLoop::runUntilIdle();
  EXPECT_EQ(order, (std::vector<int>{1, 2}));
  (*clock).advance(1999ms);
  MainRunLoop::runUntilIdle();
  EXPECT_EQ(order.size(), 2u);
  (*clock).advance(1ms);
  MainRunLoop::runUntilIdle();
  EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
}

TEST(DispatcherTest, SyncOnMainFromBackgroundWaitsForTheMainQueue) {
  MainRunLoop::markMainThread();
  bool inline_ = false;
  Dispatcher::syncOnMain([&] { inline_ = platform::dispatch::isMainThread(); });
  EXPECT_TRUE(inline_);

  std::atomic<bool> ran{false}, returned{false}, ranBeforeReturn{false};
  std::thread background([&] {
    Dispatcher::syncOnMain([&] { ran = platform::dispatch::isMainThread(); });
    ranBeforeReturn = ran.load();
    returned = true;
  });
  EXPECT_TRUE(MainRunLoop::runUntil([&] { return returned.load(); }));
  background.join();
  EXPECT_TRUE(ranBeforeReturn);
}

TEST(DispatcherTest, BackgroundWorkRunsOffTheMainThread) {
  MainRunLoop::markMainThread();
  std::atomic<int> onMain{-1};
  Dispatcher::asyncOnBackground([&] { onMain = platform::dispatch::isMainThread() ? 1 : 0; });
  EXPECT_TRUE(MainRunLoop::runUntil([&] { return onMain.load() >= 0; }));
  EXPECT_EQ(onMain.load(), 0);
}

// An installed subclass sees the composite operations go through its hooks.
class RecordingDispatcher : public Dispatcher {
 public:
  std::vector<double> delays;
  int asyncCount = 0;

 protected:
  void asyncOnMainAfterImpl(double seconds, Block block) override {
    delays.push_back(seconds);
    if (block) block();
  }
  void asyncOnMainImpl(Block block) override {
    ++asyncCount;
    if (block) block();
  }
};

TEST(DispatcherTest, OverridesApplyToCompositeOperations) {
  auto recording = std::make_shared<RecordingDispatcher>();
  Dispatcher::install(recording);
  int ran = 0;
  Dispatcher::asyncOnMainNextTurn([&] { ++ran; });
  std::thread([&] { Dispatcher::executeOnMain([&] { ++ran; }); }).join();
  Dispatcher::install(nullptr);
  EXPECT_EQ(ran, 2);
  EXPECT_EQ(recording->delays, std::vector<double>{0.0});
  EXPECT_EQ(recording->asyncCount, 1);
}

}  // namespace
