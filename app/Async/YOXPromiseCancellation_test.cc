#include <gtest/gtest.h>

#include <atomic>

#include "app/Async/YOXPromise.h"
#include "app/Async/YOXPromiseTestSupport.h"
#include "platform/dispatch/MainRunLoop.h"

namespace {

using platform::dispatch::DispatchQueue;
using platform::dispatch::MainRunLoop;
using yox_test::awaitOutcome;
using yox_test::describe;

YOXSuccessBlock identity() {
  return [](const std::any& v) { return v; };
}

TEST(YOXPromiseCancelTest, TravelsDownAndRunsEachCancelCallbackOnItsQueue) {
  int cancelled = 0;  // main queue only
  auto root = YOXPromise::create();
  auto child = root->withQueueOnSuccessOnFailureOnCancel(DispatchQueue::main(), identity(), nullptr,
                                                         [&] { ++cancelled; });
  auto grandchild = child->withQueueOnSuccessOnFailureOnCancel(DispatchQueue::main(), identity(), nullptr,
                                                               [&] { ++cancelled; });
  root->cancel();
  EXPECT_TRUE(child->isCancelled());
  EXPECT_TRUE(grandchild->isCancelled());
  EXPECT_EQ(cancelled, 0) << "cancel callbacks are queued, not run inline";
  MainRunLoop::runUntilIdle();
  EXPECT_EQ(cancelled, 2);

  root->cancel();
  MainRunLoop::runUntilIdle();
  EXPECT_EQ(cancelled, 2) << "a cancel callback runs once";
}

TEST(YOXPromiseCancelTest, TravelsUpThroughParentsWithNoOtherInterestedChild) {
  auto root = YOXPromise::create();
  auto a = root->withGlobalQueueOnSuccess(identity());
  auto b = a->withGlobalQueueOnSuccess(identity());
  b->cancel();
  EXPECT_TRUE(a->isCancelled());
  EXPECT_TRUE(root->isCancelled());
}

TEST(YOXPromiseCancelTest, StopsAtAParentWithAnotherInterestedChild) {
  auto root = YOXPromise::create();
  auto a = root->withGlobalQueueOnSuccess(identity());
  auto sibling = root->withGlobalQueueOnFailure([](const Error&) -> std::optional<Error> { return std::nullopt; });
  a->withGlobalQueueOnSuccess(identity())->cancel();
  EXPECT_TRUE(a->isCancelled());
  EXPECT_TRUE(root->isPending());

  root->resolve(3);
  EXPECT_EQ(describe(awaitOutcome(sibling)), "3");
}

TEST(YOXPromiseCancelTest, ChildrenWithOnlyRecoveryOrCancelCallbacksDoNotKeepTheParent) {
  auto root = YOXPromise::create();
  root->withQueueOnRecovery(DispatchQueue::global(), [](const Error&) { return std::any(); });
  root->withQueueOnCancel(DispatchQueue::global(), [] {});
  root->withGlobalQueueOnSuccess(identity())->cancel();
  EXPECT_TRUE(root->isCancelled());
}

TEST(YOXPromiseCancelTest, AttachingToACancelledPromiseCancelsTheChildAtOnce) {
  bool cancelled = false;
  auto root = YOXPromise::create();
  root->cancel();
  auto child = root->withQueueOnSuccessOnFailureOnCancel(DispatchQueue::main(), identity(), nullptr,
                                                         [&] { cancelled = true; });
  EXPECT_TRUE(child->isCancelled());
  MainRunLoop::runUntilIdle();
  EXPECT_TRUE(cancelled);
}

TEST(YOXPromiseCancelTest, CallbacksAlreadyQueuedDoNotRunAfterCancellation) {
  auto queue = DispatchQueue::createSerial("test.cancel");
  std::atomic<bool> succeeded{false};
  std::atomic<bool> cancelled{false};
  auto root = YOXPromise::create();
  auto child = root->withQueueOnSuccessOnFailureOnCancel(
      queue,
      [&](const std::any& v) {
        succeeded = true;
        return v;
      },
      nullptr, [&] { cancelled = true; });

  queue->suspend();
  root->resolve(1);  // the success task is now waiting on |queue|
  child->cancel();
  queue->resume();
  queue->sync([] {});
  EXPECT_FALSE(succeeded);
  EXPECT_TRUE(cancelled);
  EXPECT_TRUE(child->isCancelled());
}

TEST(YOXPromiseCancelTest, ChildrenHandedToACancelledPromiseAreCancelled) {
  auto cancelledInner = YOXPromise::create();
  cancelledInner->cancel();
  auto root = YOXPromise::create();
  auto a = root->withGlobalQueueOnSuccess([cancelledInner](const std::any&) { return std::any(cancelledInner); });
  auto b = a->withGlobalQueueOnSuccess(identity());
  root->resolve(1);
  EXPECT_EQ(describe(awaitOutcome(b)), "cancelled");
}

TEST(YOXPromiseCancelTest, AdopterAndAdoptedPromiseCancelEachOther) {
  auto inner = YOXPromise::create();
  auto outer = YOXPromise::create();
  outer->resolve(inner);
  inner->cancel();
  EXPECT_TRUE(outer->isCancelled());

  auto inner2 = YOXPromise::create();
  auto outer2 = YOXPromise::create();
  outer2->resolve(inner2);
  outer2->cancel();
  EXPECT_TRUE(inner2->isCancelled()) << "no other child waits on the adopted promise";
}

}  // namespace
