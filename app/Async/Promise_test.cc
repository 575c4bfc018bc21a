#include "app/Async/Promise.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/Async/PromiseTestSupport.h"
#include "app/Logging/OIVErrorHandler.h"
#include "platform/dispatch/MainRunLoop.h"

using platform::dispatch::DispatchQueue;
using platform::dispatch::MainRunLoop;
using promise_test::errorOf;
using promise_test::settle;
using promise_test::valueOf;

namespace {

const Error kPromiseError("test.domain", 7);
const Error kPromiseOtherError("test.other", 9);

struct ThrownError : std::runtime_error {
  ThrownError() : std::runtime_error("thrown text") {}
};

TEST(PromiseTest, ThenMapsValuesAndPassesFailuresOn) {
  auto main = DispatchQueue::main();
  int calls = 0;

  Promise<int> source;
  auto mapped = source.then(main, [&](int v) {
    ++calls;
    return std::to_string(v * 2);
  });
  source.resolve(21);
  EXPECT_EQ(valueOf(mapped), "42");

  auto failed = Promise<int>::withError(kPromiseError).then(main, [&](int v) {
    ++calls;
    return v;
  });
  auto error = errorOf(failed);
  ASSERT_TRUE(error);
  EXPECT_TRUE(error->is("test.domain", 7));
  EXPECT_EQ(calls, 1);  // never for the failed source
}

TEST(PromiseTest, ThrowingClosuresFailTheDerivedPromiseOnly) {
  struct Case {
    const char* name;
    std::function<int(int)> body;
    std::string domain;
    long code;
  };
  const std::vector<Case> cases = {
      {"thrown Error kept", [](int) -> int { throw kPromiseOtherError; }, "test.other", 9},
      {"std exception bridged", [](int) -> int { throw ThrownError(); }, "(anonymous namespace)::ThrownError", 1},
      {"non-standard exception bridged", [](int) -> int { throw 5; }, "int", 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto source = Promise<int>::withValue(1);
    auto derived = source.then(DispatchQueue::main(), c.body);
    auto error = errorOf(derived);
    ASSERT_TRUE(error);
    EXPECT_EQ(error->domain(), c.domain);
    EXPECT_EQ(error->code(), c.code);
    EXPECT_EQ(source.result()->value(), 1);
  }
  auto bridged =
      errorOf(Promise<int>::withValue(1).then(DispatchQueue::main(), [](int) -> int { throw ThrownError(); }));
  EXPECT_EQ(bridged->localizedDescription(), "thrown text");
  EXPECT_NE(bridged->userInfoValue<std::exception_ptr>(kYOXPromiseExceptionKey), nullptr);
}

TEST(PromiseTest, CatchErrorReplacesOrKeepsTheFailureAndNeverRecovers) {
  struct Case {
    const char* name;
    std::function<std::optional<Error>(const Error&)> handler;
    std::string expectedDomain;
  };
  const std::vector<Case> cases = {
      {"nothing keeps the error", [](const Error&) { return std::optional<Error>(); }, "test.domain"},
      {"a replacement replaces it", [](const Error&) { return std::optional<Error>(kPromiseOtherError); }, "test.other"},
      {"a throw replaces it", [](const Error&) -> std::optional<Error> { throw ThrownError(); },
       "(anonymous namespace)::ThrownError"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto caught = Promise<int>::withError(kPromiseError).catchError(DispatchQueue::main(), c.handler);
    auto error = errorOf(caught);
    ASSERT_TRUE(error);
    EXPECT_EQ(error->domain(), c.expectedDomain);
  }

  bool called = false;
  auto passed = Promise<int>::withValue(5).catchError(DispatchQueue::main(), [&](const Error&) { called = true; });
  EXPECT_EQ(valueOf(passed), 5);
  EXPECT_FALSE(called);
}

TEST(PromiseTest, ThenChainContinuesWithTheInnerPromise) {
  auto main = DispatchQueue::main();
  Promise<std::string> inner;
  auto chained = Promise<int>::withValue(2).thenChain(main, [&](int v) {
    EXPECT_EQ(v, 2);
    return inner;
  });
  settle(Promise<Void>::resolved().then(main, [] {}));
  EXPECT_TRUE(chained.isPending());
  inner.resolve("done");
  EXPECT_EQ(valueOf(chained), "done");

  auto failedInner = Promise<int>::withValue(1).thenChain(main, [](int) { return Promise<int>::withError(kPromiseError); });
  EXPECT_TRUE(errorOf(failedInner)->is("test.domain", 7));

  auto thrown = Promise<int>::withValue(1).thenChain(main, [](int) -> Promise<int> { throw kPromiseOtherError; });
  EXPECT_TRUE(errorOf(thrown)->is("test.other", 9));

  // An inner promise over a library promise with a raw (unboxed) result.
  auto raw = Promise<int>::withValue(1).thenChain(
      main, [](int) { return Promise<long>(YOXPromise::completedPromiseWithResult(std::any(40L))); });
  EXPECT_EQ(valueOf(raw), 40L);
}

TEST(PromiseTest, ValuesThatLookLikeFailuresOrPromisesTravelAsValues) {
  auto errorValue = Promise<Error>::withValue(kPromiseError);
  EXPECT_EQ(settle(errorValue), PromiseState::Fulfilled);
  EXPECT_TRUE(errorValue.result()->value().is("test.domain", 7));

  auto mapped = Promise<int>::withValue(1).then(DispatchQueue::main(), [](int) { return kPromiseOtherError; });
  EXPECT_TRUE(valueOf(mapped)->is("test.other", 9));

  auto pending = YOXPromise::create();
  auto promiseValue = Promise<YOXPromisePtr>::withValue(pending);
  EXPECT_EQ(settle(promiseValue), PromiseState::Fulfilled);
  EXPECT_EQ(promiseValue.result()->value(), pending);
}

TEST(PromiseTest, FirstSettlementWins) {
  struct Case {
    const char* name;
    std::function<void(const Promise<int>&)> settleTwice;
    PromiseState state;
  };
  const std::vector<Case> cases = {
      {"resolve, resolve", [](const Promise<int>& p) { p.resolve(1), p.resolve(2); }, PromiseState::Fulfilled},
      {"resolve, reject", [](const Promise<int>& p) { p.resolve(1), p.reject(kPromiseError); }, PromiseState::Fulfilled},
      {"reject, resolve", [](const Promise<int>& p) { p.reject(kPromiseError), p.resolve(2); }, PromiseState::Rejected},
      {"cancel, resolve", [](const Promise<int>& p) { p.cancel(), p.resolve(2); }, PromiseState::Cancelled},
      {"resolve, cancel", [](const Promise<int>& p) { p.resolve(1), p.cancel(); }, PromiseState::Fulfilled},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Promise<int> promise;
    c.settleTwice(promise);
    EXPECT_EQ(promise.state(), c.state);
    if (c.state == PromiseState::Fulfilled) {
      EXPECT_EQ(promise.result()->value(), 1);
    }
  }
}

TEST(PromiseTest, QueuedBodyRunsAfterConstructionOnItsQueue) {
  MainRunLoop::runUntilIdle();
  bool ran = false;
  Promise<int> promise(DispatchQueue::main(), [&] {
    ran = true;
    EXPECT_TRUE(DispatchQueue::main()->isCurrent());
    return 3;
  });
  EXPECT_FALSE(ran);
  EXPECT_TRUE(promise.isPending());
  EXPECT_EQ(valueOf(promise), 3);

  Promise<int> throwing(DispatchQueue::main(), []() -> int { throw kPromiseError; });
  EXPECT_TRUE(errorOf(throwing)->is("test.domain", 7));

  Promise<Void> nothing(DispatchQueue::main(), [] {});
  EXPECT_EQ(settle(nothing), PromiseState::Fulfilled);
}

TEST(PromiseTest, VoidPromisesTakeClosuresWithoutArguments) {
  int steps = 0;
  auto done = Promise<Void>::resolved().then(DispatchQueue::main(), [&] { ++steps; });
  EXPECT_EQ(settle(done), PromiseState::Fulfilled);
  Promise<Void> manual;
  auto after = manual.then(DispatchQueue::main(), [&] { return ++steps; });
  manual.resolve();
  EXPECT_EQ(valueOf(after), 2);
}

TEST(PromiseTest, WrappedLibraryPromisesConvertRawResults) {
  auto wrapped = Promise<std::string>(YOXPromise::completedPromiseWithResult(std::string("raw")));
  EXPECT_EQ(valueOf(wrapped), "raw");
  auto then = wrapped.then(DispatchQueue::main(), [](const std::string& s) { return s.size(); });
  EXPECT_EQ(valueOf(then), 3u);

  auto optional = Promise<std::optional<int>>(YOXPromise::completedPromiseWithResult(4), [](const std::any& raw) {
    return promise_detail::castOrDie<std::optional<int>>(raw);
  });
  EXPECT_EQ(valueOf(optional), std::optional<std::optional<int>>(4));
}

using PromiseDeathTest = ::testing::Test;

TEST_F(PromiseDeathTest, ARawResultOfTheWrongTypeStopsTheProcess) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_DEATH(
      {
        Promise<int> wrong(YOXPromise::completedPromiseWithResult(std::string("text")));
        wrong.result();
      },
      "cannot be converted to the promised type");
  EXPECT_DEATH(
      {
        auto empty = YOXPromise::create();
        empty->resolve(std::any());
        Promise<int>(empty).result();
      },
      "cannot be converted to the promised type");
}

TEST(PromiseTest, MapResultSeesEitherOutcome) {
  auto main = DispatchQueue::main();
  auto describe = [](const AsyncResult<int>& r) {
    return r.isSuccess() ? "value " + std::to_string(r.value()) : "error " + r.error().domain();
  };
  EXPECT_EQ(valueOf(Promise<int>::withValue(3).mapResult(main, describe)), "value 3");
  EXPECT_EQ(valueOf(Promise<int>::withError(kPromiseError).mapResult(main, describe)), "error test.domain");

  auto throwing = Promise<int>::withValue(3).mapResult(main, [](const AsyncResult<int>&) -> int { throw kPromiseOtherError; });
  EXPECT_TRUE(errorOf(throwing)->is("test.other", 9));
}

TEST(PromiseTest, FlatMapResultContinuesWithTheReturnedPromise) {
  auto main = DispatchQueue::main();
  auto recovered = Promise<int>::withError(kPromiseError).flatMapResult(
      main, [](const AsyncResult<int>& r) { return Promise<int>::withValue(r.isFailure() ? -1 : r.value()); });
  EXPECT_EQ(valueOf(recovered), -1);

  auto failing = Promise<int>::withValue(1).flatMapResult(
      main, [](const AsyncResult<int>&) { return Promise<std::string>::withError(kPromiseOtherError); });
  EXPECT_TRUE(errorOf(failing)->is("test.other", 9));

  auto throwing =
      Promise<int>::withValue(1).flatMapResult(main, [](const AsyncResult<int>&) -> Promise<int> { throw kPromiseError; });
  EXPECT_TRUE(errorOf(throwing)->is("test.domain", 7));
}

TEST(PromiseTest, ContinuationsWithoutAQueueAreReportedAndFail) {
  Promise<int> source;
  std::vector<Promise<int>> derived;
  int reports = OIVErrorHandler::errorCountInBlock([&] {
    derived.push_back(source.then(nullptr, [](int v) { return v; }));
    derived.push_back(source.catchError(nullptr, [](const Error&) {}));
    derived.push_back(source.mapResult(nullptr, [](const AsyncResult<int>&) { return 0; }));
    source.onCancel(nullptr, [] {});
  });
  EXPECT_EQ(reports, 4);
  for (const auto& p : derived) EXPECT_TRUE(errorOf(p)->is(kPromiseErrorDomain, PromiseErrorCodeMissingQueue));
}

}  // namespace

TEST(PromiseChainTest, AFailurePassesThroughThenToALaterCatch) {
  // The failure of the source reaches a handler attached after a continuation.
  for (bool rejectLater : {false, true}) {
    SCOPED_TRACE(rejectLater);
    Promise<int> source = rejectLater ? Promise<int>() : Promise<int>::withError(kPromiseError);
    bool caught = false;
    auto chained = source.then(DispatchQueue::main(), [](int v) { return v + 1; })
                       .catchError(DispatchQueue::main(), [&](const Error& e) {
                         caught = e.is("test.domain", 7);
                       });
    if (rejectLater) source.reject(kPromiseError);
    EXPECT_TRUE(MainRunLoop::runUntil([&] { return caught; }, std::chrono::seconds(2)));
    EXPECT_TRUE(errorOf(chained));
  }
}
