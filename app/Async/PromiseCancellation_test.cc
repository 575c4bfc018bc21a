#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "app/Async/Promise.h"
#include "app/Async/PromiseTestSupport.h"
#include "platform/dispatch/MainRunLoop.h"

using platform::dispatch::DispatchQueue;
using platform::dispatch::MainRunLoop;
using promise_test::settle;

namespace {

// A derived promise made from |source| by one of the continuations.
struct Derivation {
  const char* name;
  std::function<Promise<int>(const Promise<int>&)> derive;
  bool cancellingDerivedCancelsSource;
};

std::vector<Derivation> derivations() {
  auto main = DispatchQueue::main();
  return {
      {"then", [main](const Promise<int>& p) { return p.then(main, [](int v) { return v; }); }, true},
      {"thenChain",
       [main](const Promise<int>& p) { return p.thenChain(main, [](int v) { return Promise<int>::withValue(v); }); },
       true},
      {"catchError", [main](const Promise<int>& p) { return p.catchError(main, [](const Error&) {}); }, true},
      {"mapResult",
       [main](const Promise<int>& p) { return p.mapResult(main, [](const AsyncResult<int>&) { return 0; }); }, true},
      {"flatMapResult",
       [main](const Promise<int>& p) {
         return p.flatMapResult(main, [](const AsyncResult<int>&) { return Promise<int>::withValue(0); });
       },
       true},
  };
}

TEST(PromiseCancellationTest, CancellingTheSourceCancelsEveryDerivedPromise) {
  for (const auto& d : derivations()) {
    SCOPED_TRACE(d.name);
    Promise<int> source;
    auto derived = d.derive(source);
    source.cancel();
    EXPECT_EQ(settle(derived), PromiseState::Cancelled);
    // A later resolve changes nothing.
    source.resolve(1);
    EXPECT_EQ(source.state(), PromiseState::Cancelled);
  }
}

TEST(PromiseCancellationTest, CancellingTheOnlyDerivedPromiseCancelsTheSource) {
  for (const auto& d : derivations()) {
    SCOPED_TRACE(d.name);
    Promise<int> source;
    auto derived = d.derive(source);
    derived.cancel();
    // The way up runs through a cancellation callback on the main queue for
    // the result continuations, directly for library children.
    MainRunLoop::runUntil([&] { return !source.isPending(); });
    EXPECT_EQ(source.state(), PromiseState::Cancelled);
  }
}

TEST(PromiseCancellationTest, OnCancelRunsOnItsQueueOnlyWhenCancelled) {
  auto main = DispatchQueue::main();
  int cancelled = 0;
  Promise<int> doomed;
  doomed.onCancel(main, [&] {
    EXPECT_TRUE(main->isCurrent());
    ++cancelled;
  });
  Promise<int> kept;
  kept.onCancel(main, [&] { ++cancelled; });
  doomed.cancel();
  kept.resolve(1);
  EXPECT_EQ(cancelled, 0);  // queued, not run inline
  MainRunLoop::runUntil([&] { return cancelled == 1; });
  settle(kept.then(main, [](int v) { return v; }));
  MainRunLoop::runUntilIdle();
  EXPECT_EQ(cancelled, 1);
}

TEST(PromiseCancellationTest, ACancelledInnerPromiseCancelsTheFlatMappedPromise) {
  Promise<int> inner;
  bool returned = false;
  auto derived = Promise<int>::withValue(1).flatMapResult(DispatchQueue::main(), [&](const AsyncResult<int>&) {
    returned = true;
    return inner;
  });
  MainRunLoop::runUntil([&] { return returned; });
  inner.cancel();
  EXPECT_EQ(settle(derived), PromiseState::Cancelled);
}

TEST(PromiseCancellationTest, TypedAndLibraryPromisesShareOneTree) {
  // The typed view cancels with its library promise, and the other way round.
  auto library = YOXPromise::create();
  Promise<int> typed(library);
  auto typedChild = typed.then(DispatchQueue::main(), [](int v) { return v; });
  auto libraryChild = library->withQueueOnSuccess(DispatchQueue::main(), [](const std::any& v) { return v; });
  library->cancel();
  EXPECT_TRUE(typed.isCancelled());
  EXPECT_TRUE(typedChild.isCancelled());
  EXPECT_TRUE(libraryChild->isCancelled());

  // A child cancelled through the typed layer cancels a parent no other
  // child waits on.
  Promise<int> parent;
  auto child = parent.then(DispatchQueue::main(), [](int v) { return v; });
  child.cancel();
  EXPECT_TRUE(parent.yoxPromise()->isCancelled());
}

}  // namespace
