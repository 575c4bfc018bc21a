#include <gtest/gtest.h>

#include <thread>

#include "app/Async/YOXPromise.h"
#include "app/Async/YOXPromiseTestSupport.h"
#include "platform/dispatch/DispatchSync.h"

namespace {

using platform::dispatch::DispatchQueue;
using platform::dispatch::DispatchSemaphore;
using yox_test::awaitOutcome;
using yox_test::describe;

using yox_test::kBoom;

struct WaitCase {
  const char* name;
  std::function<YOXPromisePtr()> block;
  const char* expectedResult;
  const char* expectedError;
};

class YOXPromiseWaitTest : public ::testing::TestWithParam<WaitCase> {};

TEST_P(YOXPromiseWaitTest, ReturnsTheOutcome) {
  auto result = YOXPromise::waitSync(GetParam().block);
  EXPECT_EQ(describe(result.result()), GetParam().expectedResult);
  EXPECT_EQ(result.error() ? describe(std::any(*result.error())) : "none", GetParam().expectedError);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, YOXPromiseWaitTest,
    ::testing::Values(
        WaitCase{"Value", [] { return YOXPromise::promiseWithQueue(DispatchQueue::global(), [] { return std::any(3); }); },
                 "3", "none"},
        WaitCase{"Failure", [] { return YOXPromise::failedPromiseWithError(kBoom); }, "nil", "E(Test,5)"},
        WaitCase{"CancelledGivesAnEmptyResult",
                 [] {
                   auto p = YOXPromise::create();
                   p->cancel();
                   return p;
                 },
                 "nil", "none"},
        WaitCase{"NoPromiseReturnsAtOnce", [] { return YOXPromisePtr(); }, "nil", "none"},
        WaitCase{"EmptyBlock", nullptr, "nil", "none"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(YOXPromiseWaitTimeoutTest, TimesOutAndIgnoresTheLateOutcome) {
  auto promise = YOXPromise::create();
  DispatchSemaphore waiterReturned{0};
  // Settles only once the wait has given up, so the callbacks run late.
  std::thread settler([&] {
    waiterReturned.wait();
    promise->resolve(9);
  });

  auto result = YOXPromise::waitSyncWithTimeout(0.02, [&] { return promise; });
  waiterReturned.signal();
  settler.join();

  ASSERT_TRUE(result.error().has_value());
  EXPECT_TRUE(result.error()->is(kYOXPromiseErrorDomain, YOXPromiseErrorCodeWaitTimedOut));
  EXPECT_FALSE(result.result().has_value());
  // The promise kept running; its value reaches later waiters, not this one.
  EXPECT_EQ(describe(YOXPromise::waitSync([&] { return promise; }).result()), "9");
  EXPECT_FALSE(result.result().has_value());
}

TEST(YOXPromiseWaitTimeoutTest, SettledInTimeIsNotATimeOut) {
  auto result = YOXPromise::waitSyncWithTimeout(10, [] { return YOXPromise::completedPromiseWithResult(1); });
  EXPECT_FALSE(result.error().has_value());
  EXPECT_EQ(describe(result.result()), "1");
}

TEST(YOXPromiseResultTest, AsCompletedPromiseRebuildsTheOutcome) {
  YOXPromiseResult success;
  success.setResult(4);
  EXPECT_EQ(describe(awaitOutcome(success.asCompletedPromise())), "4");

  YOXPromiseResult failure;
  failure.setResult(4);
  failure.setError(kBoom);
  EXPECT_EQ(describe(awaitOutcome(failure.asCompletedPromise())), "E(Test,5)");
}

}  // namespace
