#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "app/Concurrency/AsyncOperation.h"
#include "platform/dispatch/DispatchSync.h"

namespace vantrel {
namespace {

namespace pd = platform::dispatch;

// Starts its work in execute() and finishes only when told to.
class ManualOperation : public AsyncOperation {
 public:
  void execute() override {
    executed.fetch_add(1);
    started.signal();
  }
  std::atomic<int> executed{0};
  pd::DispatchSemaphore started;
};

class ManualSerialOperation : public SerialAsyncOperation {
 public:
  using SerialAsyncOperation::SerialAsyncOperation;
  void execute() override {
    executed.fetch_add(1);
    started.signal();
    finish();
  }
  std::atomic<int> executed{0};
  pd::DispatchSemaphore started;
};

// Records "will:key" / "did:key" notifications.
std::shared_ptr<std::vector<std::string>> record(Operation& op) {
  auto log = std::make_shared<std::vector<std::string>>();
  op.addObserver([log](const std::string& key, Operation::ChangePhase phase) {
    log->push_back((phase == Operation::ChangePhase::WillChange ? "will:" : "did:") + key);
  });
  return log;
}

TEST(AsyncOperationTest, StartThenFinishSendsNotificationsInOrder) {
  auto op = std::make_shared<ManualOperation>();
  auto log = record(*op);
  EXPECT_TRUE(op->isAsynchronous());
  op->start();
  EXPECT_TRUE(op->isExecuting());
  EXPECT_EQ(op->executed.load(), 1);
  op->finish();
  op->finish();  // a second finish sends nothing
  EXPECT_FALSE(op->isExecuting());
  EXPECT_TRUE(op->isFinished());
  EXPECT_EQ(*log, (std::vector<std::string>{"will:executing", "did:executing", "will:executing", "did:executing",
                                            "will:finished", "did:finished"}));
  op->start();  // already finished: nothing happens
  EXPECT_EQ(op->executed.load(), 1);
}

TEST(AsyncOperationTest, CancelledBeforeStartStaysPutUntilFinish) {
  auto op = std::make_shared<ManualOperation>();
  op->cancel();
  op->start();
  EXPECT_EQ(op->executed.load(), 0);
  EXPECT_FALSE(op->isExecuting());
  EXPECT_FALSE(op->isFinished());
  op->finish();
  EXPECT_TRUE(op->isFinished());
}

TEST(AsyncOperationTest, ConcurrentFinishNotifiesOnce) {
  auto op = std::make_shared<ManualOperation>();
  std::atomic<int> finishedNotes{0};
  op->addObserver([&](const std::string& key, Operation::ChangePhase phase) {
    if (key == "finished" && phase == Operation::ChangePhase::DidChange) finishedNotes.fetch_add(1);
  });
  op->start();
  std::vector<std::thread> threads;
  for (int i = 0; i < 4; ++i) threads.emplace_back([&] { op->finish(); });
  for (auto& t : threads) t.join();
  EXPECT_EQ(finishedNotes.load(), 1);
}

TEST(AsyncOperationTest, ExecuteMustBeOverridden) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_DEATH(
      {
        AsyncOperation op;
        op.start();
      },
      "Unimplemented");
}

TEST(SerialAsyncOperationTest, QueueStartsItOnlyAfterItsDependencyFinished) {
  OperationQueue queue;
  auto first = std::make_shared<ManualOperation>();
  auto second = std::make_shared<ManualSerialOperation>(first);
  queue.addOperation(second);
  queue.addOperation(first);
  ASSERT_TRUE(first->started.wait(std::chrono::seconds(10)));
  EXPECT_FALSE(second->isReady());
  EXPECT_EQ(second->executed.load(), 0);
  first->finish();
  ASSERT_TRUE(second->started.wait(std::chrono::seconds(10)));
  queue.waitUntilAllOperationsAreFinished();
  EXPECT_TRUE(second->isFinished());
  EXPECT_EQ(queue.operationCount(), 0u);
}

TEST(SerialAsyncOperationTest, WithoutDependencyStartsAtOnce) {
  OperationQueue queue;
  auto op = std::make_shared<ManualSerialOperation>(nullptr);
  EXPECT_TRUE(op->dependencies().empty());
  queue.addOperation(op);
  ASSERT_TRUE(op->started.wait(std::chrono::seconds(10)));
  queue.waitUntilAllOperationsAreFinished();
  EXPECT_TRUE(op->isFinished());
}

TEST(OperationQueueTest, RunsBlocksAndPlainOperations) {
  OperationQueue queue;
  std::atomic<int> runs{0};
  for (int i = 0; i < 20; ++i) queue.addOperation([&] { runs.fetch_add(1); });
  queue.waitUntilAllOperationsAreFinished();
  EXPECT_EQ(runs.load(), 20);
}

}  // namespace
}  // namespace vantrel
