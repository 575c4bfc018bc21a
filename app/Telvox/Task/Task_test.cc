#include "app/Telvox/Task/Task.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "app/Logging/OIVErrorHandler.h"
#include "app/Telvox/Common/Deadline.h"
#include "platform/dispatch/MainRunLoop.h"

namespace {

using namespace std::chrono_literals;
using platform::dispatch::DispatchQueue;
using platform::dispatch::DispatchSemaphore;
using platform::dispatch::MainRunLoop;
using platform::dispatch::ScopedManualClock;
using telvox::Task;

const Error kWorkFailed("test.work", 4);

PromiseState settle(const Promise<int>& promise) {
  MainRunLoop::runUntil([&] { return !promise.isPending(); });
  return promise.state();
}

TEST(TelvoxTaskTest, RunsItsWorkOnceAndKeepsOnePromise) {
  int runs = 0;
  auto task = Task<int>::withWork([&] { return ++runs; });
  const Promise<int> early = task->promise();
  auto chained = early.then(DispatchQueue::main(), [](int v) { return v * 10; });
  EXPECT_FALSE(task->isStarted());

  auto first = task->start(DispatchQueue::main(), telvox::deadlineAfterSeconds(0));
  auto second = task->start(DispatchQueue::main(), telvox::deadlineAfterSeconds(0));
  EXPECT_TRUE(first == early && second == early);
  EXPECT_EQ(settle(chained), PromiseState::Fulfilled);
  EXPECT_EQ(chained.result()->value(), 10);
  MainRunLoop::runUntilIdle();
  EXPECT_EQ(runs, 1);
}

TEST(TelvoxTaskTest, ConcurrentStartsRunTheWorkOnce) {
  std::atomic<int> runs{0};
  auto task = Task<int>::withWork([&] { return ++runs; });
  auto queue = DispatchQueue::createSerial("test.tasks");
  std::vector<std::thread> starters;
  for (int i = 0; i < 4; ++i) {
    starters.emplace_back([&] { task->start(queue, telvox::deadlineAfterSeconds(0)); });
  }
  for (auto& t : starters) t.join();
  EXPECT_EQ(task->wait(), std::nullopt);
  EXPECT_EQ(runs.load(), 1);
}

TEST(TelvoxTaskTest, WorkRunsAtItsDeadlineOnTheStartQueue) {
  ScopedManualClock clock;
  bool ran = false;
  auto task = Task<std::string>::withWork([&] {
    ran = true;
    EXPECT_TRUE(DispatchQueue::main()->isCurrent());
    return std::string("row");
  });
  task->start(DispatchQueue::main(), telvox::deadlineAfterSeconds(1));
  MainRunLoop::runUntilIdle();
  EXPECT_FALSE(ran);

  clock->advance(999ms);
  MainRunLoop::runUntilIdle();
  EXPECT_FALSE(ran);
  EXPECT_EQ(clock->pendingTimers(), 1u);

  clock->advance(1ms);
  MainRunLoop::runUntil([&] { return !task->promise().isPending(); });
  EXPECT_TRUE(ran);
  EXPECT_EQ(task->promise().result()->value(), "row");
}

TEST(TelvoxTaskTest, ThrowingWorkFailsThePromiseAndEndsEveryWait) {
  auto task = Task<int>::withWork([]() -> int { throw kWorkFailed; });
  task->start(DispatchQueue::createSerial("test.tasks"), telvox::deadlineAfterSeconds(0));
  // The test thread is the main thread; the work runs elsewhere, so it may wait.
  EXPECT_EQ(task->wait(), std::nullopt);
  EXPECT_TRUE(task->wait(telvox::deadlineAfterSeconds(0)));
  ASSERT_EQ(task->promise().state(), PromiseState::Rejected);
  EXPECT_TRUE(task->promise().result()->error().is("test.work", 4));
}

TEST(TelvoxTaskTest, TimedWaitEndsAtItsDeadlineOnTheManualClock) {
  struct Case {
    const char* name;
    bool start;
  };
  for (const Case& c : {Case{"work still running", true}, Case{"never started", false}}) {
    SCOPED_TRACE(c.name);
    ScopedManualClock clock;
    auto gate = std::make_shared<DispatchSemaphore>(0);
    auto task = Task<int>::withWork([gate] {
      gate->wait();
      return 7;
    });
    if (c.start) task->start(DispatchQueue::createSerial("test.tasks"), telvox::deadlineAfterSeconds(0));

    std::atomic<int> inTime{-1};
    std::thread waiter([&] { inTime = task->wait(telvox::deadlineAfterSeconds(5)) ? 1 : 0; });
    // The waiter's deadline is the only timer on the clock.
    ASSERT_TRUE(MainRunLoop::runUntil([&] { return clock->pendingTimers() == 1; }));
    clock->advance(4s);
    EXPECT_EQ(inTime.load(), -1);
    clock->advance(1s);
    waiter.join();
    EXPECT_EQ(inTime.load(), 0);
    EXPECT_TRUE(task->promise().isPending());

    gate->signal();
    if (!c.start) task->start(DispatchQueue::createSerial("test.tasks"), clock->now());
    EXPECT_EQ(task->wait(), std::nullopt);
    EXPECT_EQ(task->promise().result()->value(), 7);
  }
}

TEST(TelvoxTaskTest, ATaskAroundASettledPromiseNeitherWaitsNorStarts) {
  auto promise = Promise<int>::withValue(3);
  auto task = Task<int>::withPromise(promise, false);
  EXPECT_TRUE(task->isStarted());
  EXPECT_EQ(task->wait(), std::nullopt);  // on the main thread, and still fine
  EXPECT_TRUE(task->start(DispatchQueue::main(), telvox::deadlineAfterSeconds(0)) == promise);
  EXPECT_EQ(task->promise().result()->value(), 3);
}

TEST(TelvoxTaskTest, CancellationEndsAWait) {
  Promise<int> promise;
  auto task = Task<int>::withPromise(promise, true);
  std::thread canceller([promise] { promise.cancel(); });
  EXPECT_EQ(task->wait(), std::nullopt);
  canceller.join();
  EXPECT_TRUE(task->promise().isCancelled());
}

TEST(TelvoxTaskTest, MainThreadWaitOnAWrappedPromiseBlocksUntilSettled) {
  Promise<int> promise;
  auto task = Task<int>::withPromise(promise, false);
  std::thread resolver([promise] { promise.resolve(9); });
  EXPECT_EQ(task->wait(), std::nullopt);
  resolver.join();
  EXPECT_EQ(task->promise().result()->value(), 9);
}

// A task whose settling is unknown may need nothing of the main queue: the
// main thread may wait for it, whatever its owner allowed.
TEST(TelvoxTaskTest, MainThreadWaitEndsWhenAnotherThreadSettlesTheTask) {
  struct Case {
    const char* name;
    std::function<std::shared_ptr<Task<int>>()> make;
    std::function<void(Task<int>&)> settle;  // called from another thread
  };
  const auto resolve = [](Task<int>& task) { task.promise().resolve(9); };
  const std::vector<Case> cases = {
      {"wrapped promise", [] { return Task<int>::withPromise(Promise<int>(), false); }, resolve},
      {"wrapped promise, main-thread waits allowed", [] { return Task<int>::withPromise(Promise<int>(), true); },
       resolve},
      {"started by another thread", [] { return Task<int>::withWork([] { return 9; }); },
       [](Task<int>& task) {
         task.start(DispatchQueue::createSerial("test.tasks"), platform::dispatch::clock().now());
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ScopedManualClock clock;  // the 5 s never pass: only the settling ends the wait
    auto task = c.make();
    std::atomic<bool> waitEnded{false};
    std::thread settler([&] {
      // Settle once the waiter blocks: its deadline is then the clock's only timer.
      while (clock->pendingTimers() == 0 && !waitEnded) std::this_thread::yield();
      if (!waitEnded) c.settle(*task);
    });
    const bool inTime = task->wait(telvox::deadlineAfterSeconds(5));
    waitEnded = true;
    settler.join();
    EXPECT_TRUE(inTime);
    ASSERT_FALSE(task->promise().isPending());
    EXPECT_EQ(task->promise().result()->value(), 9);
  }
}

// Waits that could never end are refused at once with an error.
TEST(TelvoxTaskTest, RefusesMainThreadWaitsForWorkOnTheMainQueue) {
  struct Case {
    const char* name;
    DispatchQueue::Ptr queue;
  };
  const std::vector<Case> cases = {
      {"the main queue", DispatchQueue::main()},
      {"a serial queue draining into the main queue",
       DispatchQueue::create("test.tasks.main", {}, DispatchQueue::main())},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto task = Task<int>::withWork([] { return 1; });
    task->start(c.queue, telvox::deadlineAfterSeconds(0));
    std::optional<Error> refusal;
    bool inTime = true;
    const int reports = OIVErrorHandler::errorCountInBlock([&] {
      refusal = task->wait();
      inTime = task->wait(telvox::deadlineAfterSeconds(60));
    });
    ASSERT_TRUE(refusal);
    EXPECT_TRUE(refusal->is(telvox::kTaskErrorDomain, telvox::TaskErrorCodeWaitWouldBlock));
    EXPECT_FALSE(refusal->localizedDescription().empty());
    EXPECT_FALSE(inTime);
    EXPECT_EQ(reports, 2);
    EXPECT_EQ(settle(task->promise()), PromiseState::Fulfilled);  // the main loop runs it
  }
}

TEST(TelvoxTaskTest, RefusesAWaitOnTheSerialQueueThatRunsTheWork) {
  auto queue = DispatchQueue::createSerial("test.tasks");
  auto task = Task<int>::withWork([] { return 1; });
  std::optional<Error> refusal;
  OIVErrorHandler::errorCountInBlock([&] {
    queue->sync([&] {
      task->start(queue, telvox::deadlineAfterSeconds(0));
      refusal = task->wait();
    });
  });
  ASSERT_TRUE(refusal);
  EXPECT_TRUE(refusal->is(telvox::kTaskErrorDomain, telvox::TaskErrorCodeWaitWouldBlock));
  EXPECT_EQ(task->wait(), std::nullopt);  // from outside the queue
  EXPECT_EQ(task->promise().result()->value(), 1);
}

TEST(TelvoxTaskTest, AsyncWorkRunsAsAJobOnlyOnceStarted) {
  std::atomic<int> runs{0};
  std::thread::id jobThread;
  auto task = Task<int>::withAsyncWork([&] {
    jobThread = std::this_thread::get_id();
    return 40 + ++runs;
  });
  MainRunLoop::runUntilIdle();
  EXPECT_EQ(runs.load(), 0);
  task->start(DispatchQueue::main(), telvox::deadlineAfterSeconds(0));
  task->start(DispatchQueue::main(), telvox::deadlineAfterSeconds(0));
  EXPECT_EQ(settle(task->promise()), PromiseState::Fulfilled);
  EXPECT_EQ(task->promise().result()->value(), 41);
  EXPECT_EQ(runs.load(), 1);
  EXPECT_NE(jobThread, std::this_thread::get_id());

  auto failing = Task<int>::withAsyncWork([]() -> int { throw kWorkFailed; });
  failing->start(DispatchQueue::main(), telvox::deadlineAfterSeconds(0));
  EXPECT_EQ(settle(failing->promise()), PromiseState::Rejected);
  EXPECT_TRUE(failing->promise().result()->error().is("test.work", 4));
}

TEST(TelvoxTaskTest, VoidTasksTakeWorkReturningNothing) {
  int runs = 0;
  auto task = Task<Void>::withWork([&] { ++runs; });
  task->start(DispatchQueue::createSerial("test.tasks"), telvox::deadlineAfterSeconds(0));
  EXPECT_EQ(task->wait(), std::nullopt);
  EXPECT_EQ(task->promise().state(), PromiseState::Fulfilled);
  EXPECT_EQ(runs, 1);
}

TEST(TelvoxTaskTest, CompletionSemaphoreIsSignalledOnce) {
  auto task = Task<int>::withPromise(Promise<int>::withValue(1), false);
  auto semaphore = task->makeCompletionSemaphore();
  EXPECT_TRUE(semaphore->wait(10s));  // bounds a broken test; returns at the signal
  EXPECT_FALSE(semaphore->wait(0s));
}

TEST(TelvoxTaskTest, ReleasingAnUnstartedTaskReleasesItsWorkWithoutRunningIt) {
  auto sentinel = std::make_shared<int>(0);
  std::weak_ptr<int> watch = sentinel;
  auto task = Task<int>::withWork([sentinel] { return ++*sentinel; });
  sentinel.reset();
  Promise<int> promise = task->promise();
  task.reset();
  EXPECT_TRUE(watch.expired());
  EXPECT_TRUE(promise.isPending());
}

}  // namespace
