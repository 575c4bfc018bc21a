#include "app/Async/YOXPromise.h"

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/Async/YOXPromiseTestSupport.h"
#include "app/Logging/OIVErrorHandler.h"
#include "platform/dispatch/MainRunLoop.h"

namespace {

using platform::dispatch::DispatchQueue;
using platform::dispatch::MainRunLoop;
using yox_test::awaitOutcome;
using yox_test::describe;

using yox_test::kBoom;

// ---- Settling once ----

struct SettleCase {
  const char* name;
  std::function<void(YOXPromise&)> steps;
  const char* expected;
};

class YOXPromiseSettleOnceTest : public ::testing::TestWithParam<SettleCase> {};

TEST_P(YOXPromiseSettleOnceTest, FirstSettlementWins) {
  auto promise = YOXPromise::create();
  GetParam().steps(*promise);
  EXPECT_EQ(describe(awaitOutcome(promise)), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, YOXPromiseSettleOnceTest,
    ::testing::Values(
        SettleCase{"ResolveTwice", [](YOXPromise& p) { p.resolve(1), p.resolve(2); }, "1"},
        SettleCase{"ResolveThenReject", [](YOXPromise& p) { p.resolve(1), p.reject(kBoom); }, "1"},
        SettleCase{"RejectThenResolve", [](YOXPromise& p) { p.reject(kBoom), p.resolve(1); }, "E(Test,5)"},
        SettleCase{"ResolveThenCancel", [](YOXPromise& p) { p.resolve(1), p.cancel(); }, "1"},
        SettleCase{"CancelThenResolve", [](YOXPromise& p) { p.cancel(), p.resolve(1); }, "cancelled"},
        SettleCase{"CancelThenReject", [](YOXPromise& p) { p.cancel(), p.reject(kBoom); }, "cancelled"},
        SettleCase{"ResolveWithError", [](YOXPromise& p) { p.resolve(kBoom); }, "E(Test,5)"},
        SettleCase{"RejectWithoutError", [](YOXPromise& p) { p.reject(std::nullopt); }, "E(YOXPromise,-1)"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(YOXPromiseCreationTest, ClassConstructorsSettleAsResolveWould) {
  EXPECT_EQ(describe(awaitOutcome(YOXPromise::completedPromiseWithResult(3))), "3");
  EXPECT_EQ(describe(awaitOutcome(YOXPromise::completedPromiseWithResult(kBoom))), "E(Test,5)");
  EXPECT_EQ(describe(awaitOutcome(YOXPromise::failedPromiseWithError(std::nullopt))), "E(YOXPromise,-1)");

  auto later = YOXPromise::create();
  auto linked = YOXPromise::completedPromiseWithResult(later);
  EXPECT_TRUE(linked->isPending());
  later->resolve(4);
  EXPECT_EQ(describe(awaitOutcome(linked)), "4");
}

TEST(YOXPromiseCreationTest, PromiseWithQueueResolvesWithTheBlocksResultOnThatQueue) {
  auto queue = DispatchQueue::createSerial("test.block");
  auto promise = YOXPromise::promiseWithQueue(queue, [queue] { return std::any(queue->isCurrent()); });
  EXPECT_EQ(describe(awaitOutcome(promise)), "true");

  int reports = OIVErrorHandler::errorCountInBlock([] { EXPECT_EQ(YOXPromise::promiseWithQueue(nullptr, {}), nullptr); });
  EXPECT_EQ(reports, 1);
}

// ---- Chaining on queues ----

TEST(YOXPromiseChainTest, CallbacksRunAsynchronouslyOnTheirQueueInOrder) {
  std::vector<std::string> order;  // touched on the main queue only
  auto root = YOXPromise::create();
  auto a = root->withMainQueueOnSuccess([&](const std::any& v) {
    EXPECT_TRUE(DispatchQueue::main()->isCurrent());
    order.push_back("a" + describe(v));
    return std::any(std::any_cast<int>(v) + 1);
  });
  auto b = a->withMainQueueOnSuccess([&](const std::any& v) {
    order.push_back("b" + describe(v));
    return v;
  });
  root->withMainQueueOnSuccess([&](const std::any& v) {
    order.push_back("c" + describe(v));
    return v;
  });

  root->resolve(1);
  EXPECT_TRUE(order.empty()) << "never inline, even when settled on the main thread";
  ASSERT_TRUE(MainRunLoop::runUntil([&] { return order.size() == 3; }));
  // Siblings were queued together; the grandchild only after its parent's
  // callback and settlement.
  EXPECT_EQ(order, (std::vector<std::string>{"a1", "c1", "b2"}));
  EXPECT_EQ(describe(awaitOutcome(b)), "2");
}

TEST(YOXPromiseChainTest, CallbackRunsOnTheNamedSerialQueue) {
  auto queue = DispatchQueue::createSerial("test.chain");
  auto child = YOXPromise::completedPromiseWithResult(1)->withQueueOnSuccess(
      queue, [queue](const std::any&) { return std::any(queue->isCurrent()); });
  EXPECT_EQ(describe(awaitOutcome(child)), "true");
}

TEST(YOXPromiseChainTest, AnyQueueRunsInlineOnTheSettlingThread) {
  bool ran = false;
  auto root = YOXPromise::create();
  root->withAnyQueueOnSuccessOnFailureOnCancelWithProgress(
      [&](const std::any& v) {
        ran = true;
        return v;
      },
      nullptr, nullptr, nullptr);
  root->resolve(1);
  EXPECT_TRUE(ran);
}

TEST(YOXPromiseChainTest, NullQueueMakesNoChild) {
  EXPECT_EQ(YOXPromise::create()->withQueueOnSuccess(nullptr, [](const std::any& v) { return v; }), nullptr);
}

struct CallbackCase {
  const char* name;
  std::any rootResult;
  std::function<YOXPromisePtr(const YOXPromisePtr&, const YOXPromise::QueuePtr&)> attach;
  const char* expected;
};

class YOXPromiseCallbackTest : public ::testing::TestWithParam<CallbackCase> {};

TEST_P(YOXPromiseCallbackTest, ChildSettlesAsTheCallbacksSay) {
  auto queue = DispatchQueue::global();
  auto root = YOXPromise::create();
  auto child = GetParam().attach(root, queue);
  root->resolve(GetParam().rootResult);
  EXPECT_EQ(describe(awaitOutcome(child)), GetParam().expected);
}

const Error kOther("Other", 9);
const auto kNoFailure = [](const Error&) -> std::optional<Error> { return std::nullopt; };

INSTANTIATE_TEST_SUITE_P(
    Cases, YOXPromiseCallbackTest,
    ::testing::Values(
        CallbackCase{"SuccessMapsValue", 2,
                     [](auto& p, auto& q) {
                       return p->withQueueOnSuccess(q, [](const std::any& v) { return std::any(std::any_cast<int>(v) * 10); });
                     },
                     "20"},
        CallbackCase{"SuccessReturningErrorFails", 2,
                     [](auto& p, auto& q) { return p->withQueueOnSuccess(q, [](const std::any&) { return std::any(kOther); }); },
                     "E(Other,9)"},
        CallbackCase{"SuccessPassesThroughFailureOnlyChild", 2,
                     [](auto& p, auto& q) { return p->withQueueOnFailure(q, kNoFailure); }, "2"},
        CallbackCase{"FailurePassesThroughSuccessOnlyChild", kBoom,
                     [](auto& p, auto& q) { return p->withQueueOnSuccess(q, [](const std::any&) { return std::any(99); }); },
                     "E(Test,5)"},
        CallbackCase{"FailureReturningNothingPassesErrorOn", kBoom,
                     [](auto& p, auto& q) { return p->withQueueOnFailure(q, kNoFailure); }, "E(Test,5)"},
        CallbackCase{"FailureReturningErrorReplacesIt", kBoom,
                     [](auto& p, auto& q) {
                       return p->withQueueOnFailure(q, [](const Error&) -> std::optional<Error> { return kOther; });
                     },
                     "E(Other,9)"},
        CallbackCase{"RecoveryTakesPrecedenceAndSucceeds", kBoom,
                     [](auto& p, auto& q) {
                       return p->withQueue(
                           q, nullptr, [](const Error&) -> std::optional<Error> { return kOther; },
                           [](const Error& e) { return std::any(static_cast<int>(e.code())); }, nullptr, nullptr);
                     },
                     "5"},
        CallbackCase{"RecoveryReturningErrorFails", kBoom,
                     [](auto& p, auto& q) { return p->withQueueOnRecovery(q, [](const Error&) { return std::any(kOther); }); },
                     "E(Other,9)"},
        CallbackCase{"RecoveryReturningPromiseAdoptsIt", kBoom,
                     [](auto& p, auto& q) {
                       return p->withQueueOnRecovery(
                           q, [](const Error&) { return std::any(YOXPromise::completedPromiseWithResult(7)); });
                     },
                     "7"},
        CallbackCase{"SuccessReturningPromiseAdoptsIt", 1,
                     [](auto& p, auto& q) {
                       return p->withQueueOnSuccess(
                           q, [](const std::any&) { return std::any(YOXPromise::completedPromiseWithResult(8)); });
                     },
                     "8"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(YOXPromiseChainTest, AttachingToAChildThatAdoptedAPromiseAttachesToThatPromise) {
  auto inner = YOXPromise::create();
  auto child = YOXPromise::completedPromiseWithResult(1)->withGlobalQueueOnSuccess(
      [inner](const std::any&) { return std::any(inner); });
  ASSERT_TRUE(MainRunLoop::runUntil([&] { return child->isCompleted(); }));
  EXPECT_EQ(YOXPromiseFromResult(child->result()), inner);

  auto late = child->withGlobalQueueOnSuccess([](const std::any& v) { return v; });
  inner->resolve(6);
  EXPECT_EQ(describe(awaitOutcome(late)), "6");
}

TEST(YOXPromiseChainTest, ThrowingSuccessCallbackFailsWithTheExceptionAndCallsTheHandler) {
  std::atomic<int> handled{0};
  YOXPromise::setExceptionHandlerBlock([&](std::exception_ptr) { ++handled; });
  YOXPromise::setExceptionHandlerBlock([](std::exception_ptr) { ADD_FAILURE() << "only the first handler counts"; });

  auto child = YOXPromise::completedPromiseWithResult(1)->withGlobalQueueOnSuccess(
      [](const std::any&) -> std::any { throw std::runtime_error("bad value"); });
  auto outcome = awaitOutcome(child);
  ASSERT_EQ(describe(outcome), "E(YOXPromise,-2)");
  const auto* exception = outcome.error->userInfoValue<std::exception_ptr>(kYOXPromiseExceptionKey);
  ASSERT_NE(exception, nullptr);
  EXPECT_THROW(std::rethrow_exception(*exception), std::runtime_error);
  EXPECT_EQ(handled.load(), 1);
}

// ---- Adoption cycles fail instead of hanging ----

TEST(YOXPromiseAdoptionTest, ResolvingWithAPendingPromiseAdoptsItsOutcome) {
  auto first = YOXPromise::create();
  auto second = YOXPromise::create();
  first->resolve(second);
  EXPECT_TRUE(first->isPending());
  second->reject(kBoom);
  EXPECT_EQ(describe(awaitOutcome(first)), "E(Test,5)");
}

TEST(YOXPromiseAdoptionTest, ResolvingWithItselfFailsAndIsReported) {
  auto promise = YOXPromise::create();
  int reports = OIVErrorHandler::errorCountInBlock([&] { promise->resolve(promise); });
  EXPECT_EQ(reports, 1);
  EXPECT_EQ(describe(awaitOutcome(promise)), "E(YOXPromise,-3)");
}

TEST(YOXPromiseAdoptionTest, ResolvingWithADescendantFails) {
  auto root = YOXPromise::create();
  auto grandchild = root->withGlobalQueueOnSuccess([](const std::any& v) { return v; })
                        ->withGlobalQueueOnSuccess([](const std::any& v) { return v; });
  OIVErrorHandler::errorCountInBlock([&] { root->resolve(grandchild); });
  EXPECT_EQ(describe(awaitOutcome(root)), "E(YOXPromise,-3)");
  EXPECT_EQ(describe(awaitOutcome(grandchild)), "E(YOXPromise,-3)");
}

TEST(YOXPromiseAdoptionTest, MutualAdoptionFailsBoth) {
  auto a = YOXPromise::create();
  auto b = YOXPromise::create();
  a->resolve(b);
  OIVErrorHandler::errorCountInBlock([&] { b->resolve(a); });
  EXPECT_EQ(describe(awaitOutcome(b)), "E(YOXPromise,-3)");
  EXPECT_EQ(describe(awaitOutcome(a)), "E(YOXPromise,-3)");
}

TEST(YOXPromiseAdoptionTest, CallbackReturningItsOwnPromiseFails) {
  auto self = std::make_shared<YOXPromisePtr>();
  auto root = YOXPromise::create();
  *self = root->withGlobalQueueOnSuccess([self](const std::any&) { return std::any(*self); });
  auto next = (*self)->withGlobalQueueOnSuccess([](const std::any& v) { return v; });
  OIVErrorHandler::errorCountInBlock([&] {
    root->resolve(1);
    EXPECT_EQ(describe(awaitOutcome(next)), "E(YOXPromise,-3)");
  });
  EXPECT_EQ(describe(awaitOutcome(*self)), "E(YOXPromise,-3)");
}

// ---- Progress ----

TEST(YOXPromiseProgressTest, ReachesEveryPendingDescendantOnItsQueueEachTime) {
  std::vector<std::string> seen;  // main queue only
  auto root = YOXPromise::create();
  auto child = root->withQueueOnSuccessWithProgress(
      DispatchQueue::main(), [](const std::any& v) { return v; },
      [&](const std::any& p) { seen.push_back("child" + describe(p)); });
  child->withQueueOnSuccessWithProgress(
      DispatchQueue::main(), [](const std::any& v) { return v; },
      [&](const std::any& p) { seen.push_back("grandchild" + describe(p)); });

  root->notifyProgress(1);
  root->notifyProgress(2);
  EXPECT_TRUE(seen.empty());
  MainRunLoop::runUntilIdle();
  EXPECT_EQ(seen, (std::vector<std::string>{"child1", "grandchild1", "child2", "grandchild2"}));
  root->cancel();  // parents and children hold each other until settled
}

}  // namespace
