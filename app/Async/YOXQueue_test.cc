#include "app/Async/YOXQueue.h"

#include <gtest/gtest.h>

#include <cstdio>

#include "app/Logging/OIVErrorHandler.h"
#include "platform/dispatch/MainRunLoop.h"

namespace {

using platform::dispatch::DispatchQueue;

TEST(YOXQueueTest, UnnamedQueueIsLabelledWithTheWrapperAddress) {
  auto queue = YOXQueue::queue();
  char expected[64];
  std::snprintf(expected, sizeof expected, "com.zintra.YOX.%p", static_cast<void*>(queue.get()));
  EXPECT_EQ(queue->dispatchQueue()->label(), expected);
  EXPECT_TRUE(queue->dispatchQueue()->isSerial());
  EXPECT_EQ(YOXQueue::queueWithName("named")->dispatchQueue()->label(), "named");
}

TEST(YOXQueueTest, InQueueOnTheQueueAndOnQueuesTargetingIt) {
  auto queue = YOXQueue::queue();
  EXPECT_FALSE(queue->inQueue());
  bool inside = false;
  queue->dispatchQueue()->sync([&] { inside = queue->inQueue(); });
  EXPECT_TRUE(inside);

  auto targeting = DispatchQueue::create("test.targeting", {}, queue->dispatchQueue());
  bool throughTarget = false;
  targeting->sync([&] { throughTarget = queue->inQueue(); });
  EXPECT_TRUE(throughTarget);

  bool elsewhere = true;
  DispatchQueue::createSerial("test.other")->sync([&] { elsewhere = queue->inQueue(); });
  EXPECT_FALSE(elsewhere);
}

TEST(YOXQueueTest, RunsInlineWhenAlreadyInTheQueue) {
  auto queue = YOXQueue::queue();
  std::vector<std::string> order;
  queue->runSyncInQueue([&] {
    order.push_back("outer");
    queue->runSyncInQueue([&] { order.push_back("nested sync"); });  // would deadlock if dispatched
    queue->runAsyncInQueue([&] { order.push_back("nested async"); });
    order.push_back("outer end");
  });
  EXPECT_EQ(order, (std::vector<std::string>{"outer", "nested sync", "nested async", "outer end"}));

  order.clear();
  queue->runSyncInQueue([&] {
    queue->queueAsync([&] { order.push_back("queued"); });
    order.push_back("first");
  });
  queue->runSyncInQueue([] {});
  EXPECT_EQ(order, (std::vector<std::string>{"first", "queued"}));

  queue->runSyncInQueue(nullptr);
  queue->runAsyncInQueue(nullptr);
}

TEST(YOXQueueTest, MainWrapperIsSharedAndInQueueOnTheMainThread) {
  auto main = YOXQueue::queueOnMainThread();
  EXPECT_EQ(YOXQueue::queueOnMainThread(), main);
  EXPECT_EQ(YOXQueue::queueWithDispatchQueue(DispatchQueue::main()), main);
  EXPECT_TRUE(main->isMainThreadQueue());
  EXPECT_TRUE(main->inQueue());

  bool ran = false;
  main->runAsyncInQueue([&] { ran = true; });
  EXPECT_TRUE(ran) << "the main thread counts as being in the main queue";
}

TEST(YOXQueueTest, FindsTheLiveWrapperOfADispatchQueue) {
  auto dispatchQueue = DispatchQueue::createSerial("test.wrapped");
  auto first = YOXQueue::queueWithDispatchQueue(dispatchQueue);
  EXPECT_EQ(YOXQueue::queueWithDispatchQueue(dispatchQueue), first);

  auto newest = YOXQueue::makeQueueWithDispatchQueue(dispatchQueue, false);
  EXPECT_NE(newest, first);
  EXPECT_EQ(YOXQueue::queueWithDispatchQueue(dispatchQueue), newest);

  std::shared_ptr<YOXQueue> current;
  dispatchQueue->sync([&] { current = YOXQueue::queueWithDispatchQueue(nullptr); });
  EXPECT_EQ(current, newest);

  newest.reset();
  first.reset();
  // Every wrapper gone: a new one is made and works.
  auto again = YOXQueue::queueWithDispatchQueue(dispatchQueue);
  ASSERT_NE(again, nullptr);
  bool inside = false;
  dispatchQueue->sync([&] { inside = again->inQueue(); });
  EXPECT_TRUE(inside);
}

TEST(YOXQueueTest, NoQueueOffAnyWrappedQueueIsReported) {
  std::shared_ptr<YOXQueue> found = YOXQueue::queue();
  int reports = OIVErrorHandler::errorCountInBlock(
      [&] { DispatchQueue::createSerial("test.unwrapped")->sync([&] { found = YOXQueue::queueWithDispatchQueue(nullptr); }); });
  EXPECT_EQ(reports, 1);
  EXPECT_EQ(found, nullptr);
}

}  // namespace
