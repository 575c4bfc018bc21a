#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>

#include "app/ServiceRegistry/SRLBindingsModule.h"
#include "app/ServiceRegistry/SRLRegistry.h"
#include "orvandakit/Services/TimerService/TimerServiceImpl.h"
#include "platform/dispatch/MainRunLoop.h"

namespace {

using namespace std::chrono_literals;
using platform::dispatch::MainRunLoop;
using platform::dispatch::RunLoop;

class TimerServiceTest : public ::testing::Test {
 protected:
  void advance(platform::dispatch::Duration by) {
    clock->advance(by);
    MainRunLoop::runUntilIdle();
  }
  platform::dispatch::ScopedManualClock clock;
  TimerServiceImpl service;
};

TEST(TimerServiceBindingTest, ResolvesOneInstanceAtApplicationScope) {
  EXPECT_EQ(std::string(SRLAPIDeclaration<TimerService>::name), "TimerService_API");
  SRLBindingsModuleBuilder builder;
  TUOAddTimerServiceBindings(builder);
  auto registry = SRLRegistry::create();
  registry->internalRegisterBindings({builder.build()});
  auto first = SRLRegistryResolveTimerService(*registry);
  ASSERT_TRUE(std::dynamic_pointer_cast<TimerServiceImpl>(first));
  EXPECT_EQ(first, SRLRegistryResolveTimerService(*registry, {}));
}

TEST_F(TimerServiceTest, ActionGetsTheHandedOutTimerAndCanStopARepeatingOne) {
  std::vector<TimerProtocol*> seen;
  auto timer = service.scheduledTimer(1, true, [&](TimerProtocol& t) {
    seen.push_back(&t);
    if (seen.size() == 2) t.invalidate();
  });
  for (int i = 0; i < 4; ++i) advance(1s);
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0], timer.get());
  EXPECT_EQ(seen[1], timer.get());
  EXPECT_FALSE(timer->isValid());
}

TEST_F(TimerServiceTest, OneShotFiresOnceEvenWhenTheCallerLetsGo) {
  int fired = 0;
  std::weak_ptr<TimerProtocol> weak = service.scheduledTimer(0.5, false, [&](TimerProtocol&) { ++fired; });
  advance(2s);
  EXPECT_EQ(fired, 1);
  // Fired and invalid: the run loop let go of it and its action.
  EXPECT_TRUE(weak.expired());
}

TEST_F(TimerServiceTest, ModeTimerFiresOnlyWhenTheLoopRunsInThatMode) {
  int fired = 0;
  auto timer = service.scheduledTimer(1, false, "tracking", [&](TimerProtocol&) { ++fired; });
  advance(1s);
  EXPECT_EQ(fired, 0);
  RunLoop::main()->runMode("tracking", clock->now());
  EXPECT_EQ(fired, 1);
}

TEST_F(TimerServiceTest, TimerOnABackgroundThreadWithoutARunningLoopNeverFires) {
  std::atomic<int> fired = 0;
  std::shared_ptr<TimerProtocol> timer;
  std::thread([&] {
    timer = service.scheduledTimer(1, false, platform::dispatch::kRunLoopCommonModes,
                                   [&](TimerProtocol&) { ++fired; });
  }).join();
  advance(10s);
  EXPECT_EQ(fired, 0);
  timer->invalidate();
}

}  // namespace
