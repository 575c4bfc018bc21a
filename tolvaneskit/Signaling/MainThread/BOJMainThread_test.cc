#include "tolvaneskit/Signaling/MainThread/BOJMainThread.h"

#include <gtest/gtest.h>

#include <rtc_base/thread.h>

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/dispatch/Clock.h"
#include "platform/dispatch/DispatchQueue.h"
#include "platform/dispatch/MainRunLoop.h"
#include "tolvaneskit/Signaling/MainThread/BOJOperation.h"

namespace {

using platform::dispatch::MainRunLoop;

TEST(BOJOperationTest, RunsItsCallableOnceAndTakesItOver) {
  int runs = 0;
  absl::AnyInvocable<void() &&> task = [&runs] { ++runs; };
  BOJOperation operation(std::move(task));
  EXPECT_FALSE(task);
  EXPECT_FALSE(operation.empty());
  operation.run();
  EXPECT_TRUE(operation.empty());
  operation.run();
  EXPECT_EQ(runs, 1);
}

TEST(BOJMainThreadTest, TasksPostedFromAnotherThreadRunOnTheMainQueueInOrder) {
  rtc::Thread* main = BOJMainThread();
  std::mutex mutex;
  std::vector<std::string> ran;
  std::atomic<int> onMain{0};
  std::thread poster([&] {
    for (const char* name : {"a", "b", "c"}) {
      main->PostTask([&, name] {
        onMain += platform::dispatch::isMainThread() ? 1 : 0;
        std::lock_guard<std::mutex> lock(mutex);
        ran.push_back(name);
      });
    }
  });
  poster.join();
  EXPECT_TRUE(ran.empty());  // nothing runs until the main loop does
  MainRunLoop::runUntilIdle();
  EXPECT_EQ(ran, (std::vector<std::string>{"a", "b", "c"}));
  EXPECT_EQ(onMain, 3);
}

TEST(BOJMainThreadTest, DelayedTasksWaitForTheirTime) {
  platform::dispatch::ScopedManualClock clock;
  rtc::Thread* main = BOJMainThread();
  std::string ran;
  main->PostDelayedTask([&] { ran += "1500us,"; }, webrtc::TimeDelta::Micros(1500));
  main->PostDelayedHighPrecisionTask([&] { ran += "negative,"; }, webrtc::TimeDelta::Micros(-5));
  main->PostDelayedTask([&] { ran += "never,"; }, webrtc::TimeDelta::PlusInfinity());
  MainRunLoop::runUntilIdle();
  EXPECT_EQ(ran, "negative,");
  clock->advance(std::chrono::microseconds(1499));
  MainRunLoop::runUntilIdle();
  EXPECT_EQ(ran, "negative,");
  clock->advance(std::chrono::microseconds(1));
  MainRunLoop::runUntilIdle();
  EXPECT_EQ(ran, "negative,1500us,");
  clock->advance(std::chrono::hours(24 * 30));
  MainRunLoop::runUntilIdle();
  EXPECT_EQ(ran, "negative,1500us,");
}

TEST(BOJMainThreadTest, BlockingCallRunsInlineOnMainAndWaitsForTheMainQueueElsewhere) {
  rtc::Thread* main = BOJMainThread();
  bool ran = false;
  main->BlockingCall([&] { ran = true; });  // no pumping needed
  EXPECT_TRUE(ran);

  std::atomic<bool> ranOnMain{false};
  std::atomic<bool> returned{false};
  std::thread caller([&] {
    main->BlockingCall([&] { ranOnMain = platform::dispatch::isMainThread(); });
    returned = true;
  });
  EXPECT_TRUE(MainRunLoop::runUntil([&] { return returned.load(); }));
  caller.join();
  EXPECT_TRUE(ranOnMain);
}

TEST(BOJMainThreadTest, InstallMakesItTheMainThreadsCurrentThread) {
  BOJInstallMainThread();
  BOJInstallMainThread();
  rtc::Thread* main = BOJMainThread();
  EXPECT_EQ(rtc::Thread::Current(), main);
  EXPECT_TRUE(main->IsCurrent());
  bool currentInTask = false;
  main->PostTask([&] { currentInTask = main->IsCurrent(); });
  MainRunLoop::runUntilIdle();
  EXPECT_TRUE(currentInTask);
  std::thread([&] { EXPECT_FALSE(main->IsCurrent()); }).join();
}

}  // namespace
