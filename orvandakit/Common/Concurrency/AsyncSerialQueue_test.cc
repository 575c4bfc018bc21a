#include "orvandakit/Common/Concurrency/AsyncSerialQueue.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "platform/dispatch/Clock.h"
#include "platform/dispatch/MainRunLoop.h"

namespace {

using namespace std::chrono_literals;
using platform::dispatch::DispatchQueue;
using platform::dispatch::MainRunLoop;

class AsyncSerialQueueTest : public ::testing::Test {
 protected:
  bool logged(const std::string& entry) const { return std::count(log.begin(), log.end(), entry) > 0; }
  // Runs main-queue work until |done|; the queue's waits happen elsewhere.
  template <class Pred>
  void until(Pred done) {
    ASSERT_TRUE(MainRunLoop::runUntil(done));
  }

  platform::dispatch::ScopedManualClock clock;
  std::vector<std::string> log;  // touched on the main queue only
  AsyncSerialQueue queue{"AsyncSerialQueueTest"};
};

TEST_F(AsyncSerialQueueTest, NextOperationWaitsForTheGroupAndThePreviousCompletion) {
  AsyncSerialQueue::Group held;
  queue.enqueue(
      [&](const AsyncSerialQueue::Group& group) {
        log.push_back("start 1");
        group->enter();
        held = group;
      },
      [&] { log.push_back("done 1"); });
  queue.enqueue([&](const AsyncSerialQueue::Group&) { log.push_back("start 2"); }, [&] { log.push_back("done 2"); });
  until([&] { return logged("start 1"); });
  MainRunLoop::runUntilIdle();
  EXPECT_FALSE(logged("start 2"));
  held->leave();
  until([&] { return logged("done 2"); });
  EXPECT_EQ(log, (std::vector<std::string>{"start 1", "done 1", "start 2", "done 2"}));
}

TEST_F(AsyncSerialQueueTest, OperationsMayEnqueueMoreFromTheExecutionQueue) {
  queue.enqueue([&](const AsyncSerialQueue::Group&) {
    log.push_back("outer");
    queue.enqueue([&](const AsyncSerialQueue::Group&) { log.push_back("inner"); });
  });
  until([&] { return logged("inner"); });
  EXPECT_EQ(log, (std::vector<std::string>{"outer", "inner"}));
}

TEST_F(AsyncSerialQueueTest, TimeoutReportsWhetherTheOperationFinishedInTime) {
  struct Case {
    std::chrono::milliseconds leaveAfter;
    bool inTime;
  };
  for (const Case& c : {Case{2000ms, false}, Case{500ms, true}}) {
    SCOPED_TRACE(c.leaveAfter.count());
    log.clear();
    std::optional<bool> result;
    queue.enqueue(
        [&](const AsyncSerialQueue::Group& group) {
          log.push_back("slow");
          group->enter();
          DispatchQueue::main()->after(c.leaveAfter, [group] { group->leave(); });
        },
        1.0, [&](bool finished) { result = finished; });
    queue.enqueue([&](const AsyncSerialQueue::Group&) { log.push_back("next"); });
    // Both the operation's leave and the queue's deadline are on the clock.
    until([&] { return logged("slow") && clock->pendingTimers() == 2; });
    clock->advance(c.inTime ? c.leaveAfter : 1000ms);
    until([&] { return result.has_value() && logged("next"); });
    EXPECT_EQ(*result, c.inTime);
    // The late leave, if any, is harmless.
    clock->advance(5s);
    MainRunLoop::runUntilIdle();
  }
}

}  // namespace
