#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/Async/YOXPromise.h"
#include "app/Async/YOXPromiseTestSupport.h"
#include "app/Logging/OIVErrorHandler.h"
#include "platform/dispatch/DispatchSync.h"
#include "platform/dispatch/MainRunLoop.h"

namespace {

using Mode = YOXPromise::MultiMode;
using platform::dispatch::DispatchQueue;
using platform::dispatch::DispatchSemaphore;
using yox_test::awaitOutcome;
using yox_test::describe;

const Error kA("A", 1);
const Error kB("B", 2);

// Each row settles its inputs (in any order: the expectations below do not
// depend on which record runs first) and checks the combined outcome.
struct MultiCase {
  const char* name;
  Mode mode;
  std::vector<std::any> outcomes;
  const char* expected;
};

class YOXPromiseMultiTest : public ::testing::TestWithParam<MultiCase> {};

TEST_P(YOXPromiseMultiTest, CombinesOutcomes) {
  std::vector<YOXPromisePtr> inputs;
  for (size_t i = 0; i < GetParam().outcomes.size(); ++i) inputs.push_back(YOXPromise::create());
  auto combined = YOXPromise::multi(inputs, GetParam().mode);
  for (size_t i = 0; i < inputs.size(); ++i) inputs[i]->resolve(GetParam().outcomes[i]);
  EXPECT_EQ(describe(awaitOutcome(combined)), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, YOXPromiseMultiTest,
    ::testing::Values(
        MultiCase{"AllValues", Mode::All, {1, 2}, "[1,2]"},
        MultiCase{"AllEmpty", Mode::All, {}, "[]"},
        MultiCase{"AllNilCountsAsTrue", Mode::All, {std::any(), 2}, "[true,2]"},
        MultiCase{"AllOneFailure", Mode::All, {1, kA}, "E(A,1) results=[1,E(A,1)]"},
        MultiCase{"AllFirstFailureInInputOrder", Mode::All, {kB, 1, kA}, "E(B,2) results=[E(B,2),1,E(A,1)]"},
        MultiCase{"AllEveryFailure", Mode::All, {kA, kB}, "E(A,1) results=[E(A,1),E(B,2)]"},
        MultiCase{"AllIgnoreErrorsKeepsErrorsInPlace", Mode::AllIgnoreErrors, {1, kA}, "[1,E(A,1)]"},
        MultiCase{"AllIgnoreErrorsNeverFails", Mode::AllIgnoreErrors, {kA, kB}, "[E(A,1),E(B,2)]"},
        MultiCase{"AnySingleInputGivesTheList", Mode::Any, {3}, "[3]"},
        MultiCase{"AnySingleFailure", Mode::Any, {kA}, "E(A,1) results=[E(A,1)]"},
        MultiCase{"AnyIgnoreErrorsFirstSuccess", Mode::AnyIgnoreErrors, {kA, 7, kB}, "7"},
        MultiCase{"AnyIgnoreErrorsEveryFailure", Mode::AnyIgnoreErrors, {kA, kB}, "E(A,1) results=[E(A,1),E(B,2)]"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(YOXPromiseMultiOrderTest, AnySettlesWithTheFirstOutcomeEvenAFailure) {
  auto first = YOXPromise::create();
  auto second = YOXPromise::create();
  auto combined = YOXPromise::any({first, second});
  first->reject(kA);
  EXPECT_EQ(describe(awaitOutcome(combined)), "E(A,1)");
  second->resolve(1);
  EXPECT_EQ(describe(combined->result()), "E(A,1)");
}

TEST(YOXPromiseMultiOrderTest, DuplicateInputsRepeatInTheResults) {
  auto input = YOXPromise::create();
  auto combined = YOXPromise::all({input, input});
  input->resolve(4);
  EXPECT_EQ(describe(awaitOutcome(combined)), "[4,4]");
}

TEST(YOXPromiseMultiOrderTest, NullInputIsReported) {
  int reports = OIVErrorHandler::errorCountInBlock(
      [] { EXPECT_EQ(YOXPromise::all({YOXPromise::create(), nullptr}), nullptr); });
  EXPECT_EQ(reports, 1);
}

// Counts cancellations of the watched promises (callbacks run inline).
class CancelWatch {
 public:
  void watch(const YOXPromisePtr& promise) {
    promise->withQueueOnCancel(YOXPromise::markerQueue(), [this] { cancelled_.signal(); });
  }
  bool waitFor(int count) {
    for (int i = 0; i < count; ++i) {
      if (!cancelled_.wait(std::chrono::seconds(10))) return false;
    }
    return true;
  }

 private:
  DispatchSemaphore cancelled_{0};
};

struct MultiCancelCase {
  Mode mode;
  // An input settled before the combination is cancelled, with an outcome
  // that does not settle the combination in this mode; none for any().
  std::optional<std::any> settledInput;
};

std::string multiCancelCaseName(const ::testing::TestParamInfo<MultiCancelCase>& info) {
  const char* names[] = {"All", "AllIgnoreErrors", "Any", "AnyIgnoreErrors"};
  return names[static_cast<int>(info.param.mode)];
}

class YOXPromiseMultiCancelTest : public ::testing::TestWithParam<MultiCancelCase> {};

TEST_P(YOXPromiseMultiCancelTest, CancellingTheCombinationCancelsEveryInput) {
  // A first input that already settled ignores its cancellation; that must
  // not keep the cancellation from the others.
  auto first = GetParam().settledInput ? YOXPromise::completedPromiseWithResult(*GetParam().settledInput)
                                       : YOXPromise::create();
  auto second = YOXPromise::create();
  auto third = YOXPromise::create();
  CancelWatch watch;
  watch.watch(second);
  watch.watch(third);

  auto combined = YOXPromise::multi({first, second, third}, GetParam().mode);
  combined->cancel();
  ASSERT_TRUE(watch.waitFor(2));
  EXPECT_TRUE(second->isCancelled());
  EXPECT_TRUE(third->isCancelled());
  EXPECT_EQ(first->isCompleted(), GetParam().settledInput.has_value());
}

TEST_P(YOXPromiseMultiCancelTest, CancellingAnInputCancelsTheCombinationAndTheOtherInputs) {
  auto first = YOXPromise::create();
  auto second = YOXPromise::create();
  CancelWatch watch;
  watch.watch(second);
  auto combined = YOXPromise::multi({first, second}, GetParam().mode);
  first->cancel();
  ASSERT_TRUE(watch.waitFor(1));
  EXPECT_EQ(describe(awaitOutcome(combined)), "cancelled");
}

INSTANTIATE_TEST_SUITE_P(Modes, YOXPromiseMultiCancelTest,
                         ::testing::Values(MultiCancelCase{Mode::All, std::any(1)},
                                           MultiCancelCase{Mode::AllIgnoreErrors, std::any(kA)},
                                           MultiCancelCase{Mode::Any, std::nullopt},
                                           MultiCancelCase{Mode::AnyIgnoreErrors, std::any(kA)}),
                         multiCancelCaseName);

TEST(YOXPromiseSequenceTest, EachBlockReceivesThePreviousResult) {
  auto add = [](int n) -> YOXSuccessBlock {
    return [n](const std::any& v) { return std::any(std::any_cast<int>(v) + n); };
  };
  auto queue = DispatchQueue::createSerial("test.sequence");
  EXPECT_EQ(describe(awaitOutcome(YOXPromise::sequenceWithQueue(queue, 1, {add(2), add(3)}))), "6");

  auto fromNil = YOXPromise::globalQueueSequenceWithSuccessBlocks(
      {[](const std::any& v) { return std::any(std::string(v.has_value() ? "value" : "nil")); }});
  EXPECT_EQ(describe(awaitOutcome(fromNil)), "nil");

  auto onMain = YOXPromise::mainQueueSequenceWithSuccessBlocks(
      {[](const std::any&) { return std::any(DispatchQueue::main()->isCurrent()); }});
  ASSERT_TRUE(platform::dispatch::MainRunLoop::runUntil([&] { return onMain->isCompleted(); }));
  EXPECT_EQ(describe(onMain->result()), "true");
}

}  // namespace
