#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/Async/Promise.h"
#include "app/Async/PromiseTestSupport.h"

using platform::dispatch::DispatchQueue;
using promise_test::errorOf;
using promise_test::settle;
using promise_test::valueOf;

namespace {

const Error kFirst("test.first", 1);
const Error kSecond("test.second", 2);

// How one input of a combination settles, in settling order.
struct Step {
  size_t input;
  bool fails;
  int value;
  const Error* error;
};

TEST(PromiseAllTest, CombinesInInputOrderWhateverTheSettlingOrder) {
  struct Case {
    const char* name;
    std::vector<Step> steps;  // over three inputs
    std::vector<int> values;
    std::string errorDomain;  // empty: success expected
  };
  const std::vector<Case> cases = {
      {"all succeed, reverse order",
       {{2, false, 30, nullptr}, {0, false, 10, nullptr}, {1, false, 20, nullptr}},
       {10, 20, 30},
       ""},
      {"first failure in input order wins",
       {{2, true, 0, &kSecond}, {1, true, 0, &kFirst}, {0, false, 1, nullptr}},
       {},
       "test.first"},
      {"one failure", {{0, false, 1, nullptr}, {1, false, 2, nullptr}, {2, true, 0, &kSecond}}, {}, "test.second"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<Promise<int>> inputs(3);
    auto combined = Promise<int>::all(inputs);
    for (const auto& step : c.steps) {
      EXPECT_TRUE(combined.isPending());
      if (step.fails) {
        inputs[step.input].reject(*step.error);
      } else {
        inputs[step.input].resolve(step.value);
      }
    }
    if (c.errorDomain.empty()) {
      EXPECT_EQ(valueOf(combined), c.values);
    } else {
      auto error = errorOf(combined);
      ASSERT_TRUE(error);
      EXPECT_EQ(error->domain(), c.errorDomain);
    }
  }
}

TEST(PromiseAllTest, EmptyInputIsAlreadyFulfilled) {
  auto combined = Promise<int>::all({});
  EXPECT_EQ(combined.state(), PromiseState::Fulfilled);
  EXPECT_TRUE(combined.result()->value().empty());
  auto ignoring = Promise<int>::allIgnoreErrors({});
  EXPECT_EQ(ignoring.state(), PromiseState::Fulfilled);
  EXPECT_TRUE(ignoring.result()->value().empty());
}

TEST(PromiseAllTest, ConvertsEachElementByItsInputsRules) {
  // Input 1 is a library promise with a raw, unboxed result.
  std::vector<Promise<std::string>> inputs = {
      Promise<std::string>::withValue("boxed"),
      Promise<std::string>(YOXPromise::completedPromiseWithResult(std::string("raw"))),
  };
  auto combined = Promise<std::string>::all(inputs);
  EXPECT_EQ(valueOf(combined), (std::vector<std::string>{"boxed", "raw"}));

  // A failure handler passes the combined raw result on unchanged; reading it
  // must still give the values.
  auto caught = combined.catchError(DispatchQueue::main(), [](const Error&) {});
  EXPECT_EQ(valueOf(caught), (std::vector<std::string>{"boxed", "raw"}));
  auto counted = caught.then(DispatchQueue::main(), [](const std::vector<std::string>& v) { return v.size(); });
  EXPECT_EQ(valueOf(counted), 2u);
}

TEST(PromiseAllIgnoreErrorsTest, KeepsEveryOutcomeInInputOrder) {
  struct Case {
    const char* name;
    std::vector<Step> steps;
  };
  const std::vector<Case> cases = {
      {"mixed", {{1, true, 0, &kFirst}, {0, false, 5, nullptr}, {2, false, 7, nullptr}}},
      {"all fail", {{2, true, 0, &kSecond}, {0, true, 0, &kFirst}, {1, true, 0, &kSecond}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<Promise<int>> inputs(3);
    auto combined = Promise<int>::allIgnoreErrors(inputs);
    for (const auto& step : c.steps) {
      if (step.fails) {
        inputs[step.input].reject(*step.error);
      } else {
        inputs[step.input].resolve(step.value);
      }
    }
    auto results = valueOf(combined);
    ASSERT_TRUE(results);
    ASSERT_EQ(results->size(), 3u);
    for (const auto& step : c.steps) {
      const auto& result = (*results)[step.input];
      if (step.fails) {
        ASSERT_TRUE(result.isFailure());
        EXPECT_EQ(result.error().domain(), step.error->domain());
      } else {
        ASSERT_TRUE(result.isSuccess());
        EXPECT_EQ(result.value(), step.value);
      }
    }
  }
}

TEST(PromiseAllIgnoreErrorsTest, ObservesItsInputsOnTheMainQueue) {
  std::vector<Promise<int>> inputs = {Promise<int>::withValue(1)};
  auto combined = Promise<int>::allIgnoreErrors(inputs);
  // Nothing settles while the main queue is not run.
  EXPECT_TRUE(combined.isPending());
  EXPECT_EQ(settle(combined), PromiseState::Fulfilled);
}

}  // namespace
