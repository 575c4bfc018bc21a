#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "app/Observable/Observable.h"
#include "app/Observable/PassthroughSubject.h"
#include "app/Observable/WeakRef.h"

namespace vantrel {
namespace {

// Records what it receives; usable as an observer target of bind().
template <typename T>
class Recorder : public Observer<T> {
 public:
  void send(const T& v) override { values.push_back(v); }
  std::vector<T> values;
};

TEST(SubscriptionTest, CancelClearsCallbackAndRunsOnCancelOnce) {
  int received = 0, cancels = 0;
  auto subscription = std::make_shared<Subscription<int>>([&](const int&) { ++received; });
  subscription->setOnCancel([&] { ++cancels; });
  subscription->send(1);
  subscription->cancel();
  subscription->cancel();
  subscription->send(2);
  EXPECT_EQ(received, 1);
  EXPECT_EQ(cancels, 1);
  EXPECT_TRUE(subscription->isCancelled());
}

TEST(SubscriptionTest, ReleaseDoesNotRunOnCancel) {
  int cancels = 0;
  auto subscription = std::make_shared<Subscription<int>>([](const int&) {});
  subscription->setOnCancel([&] { ++cancels; });
  subscription.reset();
  EXPECT_EQ(cancels, 0);
}

TEST(SubscriptionTest, ConcurrentCancelRunsOnCancelOnce) {
  for (int round = 0; round < 50; ++round) {
    std::atomic<int> cancels{0};
    auto subscription = std::make_shared<Subscription<int>>([](const int&) {});
    subscription->setOnCancel([&] { cancels.fetch_add(1); });
    std::vector<std::thread> threads;
    for (int i = 0; i < 4; ++i) threads.emplace_back([&] { subscription->cancel(); });
    for (auto& t : threads) t.join();
    ASSERT_EQ(cancels.load(), 1);
  }
}

TEST(CancellableTokenTest, CallbackRunsExactlyOnce) {
  struct Case {
    const char* name;
    bool cancelFirst;
    int cancelCalls;
  };
  for (const Case& c : {Case{"released", false, 0}, Case{"cancelled then released", true, 1},
                        Case{"cancelled twice", true, 2}}) {
    int runs = 0;
    auto token = CancellableToken::make([&] { ++runs; });
    for (int i = 0; i < c.cancelCalls; ++i) token->cancel();
    EXPECT_EQ(token->isCancelled(), c.cancelFirst) << c.name;
    token.reset();
    EXPECT_EQ(runs, 1) << c.name;
  }
}

TEST(ObservationTokensTest, CancelsEachTokenOnceInOrder) {
  std::vector<int> order;
  auto group = ObservationTokens::make({CancellableToken::make([&] { order.push_back(1); }),
                                        CancellableToken::make([&] { order.push_back(2); }), nullptr,
                                        CancellableToken::make([&] { order.push_back(3); })});
  group->cancel();
  group->cancel();
  EXPECT_TRUE(group->isCancelled());
  EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
}

TEST(ObservationTokensTest, ReleaseLetsEachTokenReactToItsOwnRelease) {
  int released = 0;
  auto group = ObservationTokens::make({CancellableToken::make([&] { ++released; })});
  EXPECT_EQ(released, 0);
  group.reset();
  EXPECT_EQ(released, 1);
}

TEST(ComposedSubscriptionTest, ReleaseWithoutCancelCancelsAssociatedTokens) {
  int sourceStopped = 0, onCancel = 0;
  auto subscription = std::make_shared<ComposedSubscription<int>>([](const int&) {});
  subscription->addAssociatedToken(CancellableToken::make([&] { ++sourceStopped; }));
  subscription->setOnCancel([&] { ++onCancel; });
  subscription.reset();
  EXPECT_EQ(sourceStopped, 1);
  EXPECT_EQ(onCancel, 1);
}

TEST(ComposedSubscriptionTest, TokenAddedAfterCancelIsCancelledAtOnce) {
  auto subscription = std::make_shared<ComposedSubscription<int>>([](const int&) {});
  subscription->cancel();
  auto late = CancellableToken::make();
  subscription->addAssociatedToken(late);
  EXPECT_TRUE(late->isCancelled());
}

TEST(ObservableTest, DeliversInSubscriptionOrderAndStopsAfterRelease) {
  PassthroughSubject<int> subject;
  std::vector<std::string> log;
  auto first = subject.subscribe([&](const int& v) { log.push_back("a" + std::to_string(v)); });
  auto second = subject.subscribe([&](const int& v) { log.push_back("b" + std::to_string(v)); });
  subject.send(1);
  first.reset();
  subject.send(2);
  second->cancel();
  subject.send(3);
  EXPECT_EQ(log, (std::vector<std::string>{"a1", "b1", "b2"}));
}

TEST(ObservableTest, CallbacksMayReenterTheLibrary) {
  // No lock is held while a callback runs: subscribing, cancelling and
  // sending from inside a delivery must neither deadlock nor disturb it.
  PassthroughSubject<int> subject;
  std::vector<int> lateValues, selfValues;
  ObservationTokenPtr late, self;
  self = subject.subscribe([&](const int& v) {
    selfValues.push_back(v);
    if (v == 1) {
      late = subject.subscribe([&](const int& w) { lateValues.push_back(w); });
      subject.send(10);
    }
    if (v == 2) self->cancel();
  });
  subject.send(1);
  subject.send(2);
  subject.send(3);
  EXPECT_EQ(selfValues, (std::vector<int>{1, 10, 2}));
  // The late subscriber missed the value being delivered when it joined.
  EXPECT_EQ(lateValues, (std::vector<int>{10, 2, 3}));
}

TEST(ObservableTest, SubscribeObserverHoldsStronglyAndBindHoldsWeakly) {
  PassthroughSubject<int> subject;
  auto strong = std::make_shared<Recorder<int>>();
  auto weak = std::make_shared<Recorder<int>>();
  std::weak_ptr<Recorder<int>> strongWatch = strong;
  auto strongToken = subject.subscribe(std::shared_ptr<Observer<int>>(strong));
  auto weakToken = subject.bind(weak);
  strong.reset();
  subject.send(1);
  weak.reset();
  subject.send(2);  // dropped for the released bind target, without failing
  ASSERT_FALSE(strongWatch.expired());
  EXPECT_EQ(strongWatch.lock()->values, (std::vector<int>{1, 2}));
  EXPECT_FALSE(weakToken->isCancelled());
}

TEST(ObservableTest, ReleasedEntriesArePruned) {
  PassthroughSubject<int> subject;
  auto keeper = subject.subscribe([](const int&) {});
  for (int i = 0; i < 1000; ++i) {
    auto token = subject.subscribe([](const int&) {});
  }
  // One live entry; released ones are dropped as the list grows.
  EXPECT_LE(subject.observerEntryCount(), 16u);
  int received = 0;
  auto counter = subject.subscribe([&](const int&) { ++received; });
  subject.send(1);
  EXPECT_EQ(received, 1);
}

TEST(ObservableTest, ReleasingObservableStopsDeliveriesTokensStayValid) {
  auto subject = std::make_shared<PassthroughSubject<int>>();
  auto token = subject->subscribe([](const int&) {});
  subject.reset();
  EXPECT_FALSE(token->isCancelled());
  token->cancel();
  EXPECT_TRUE(token->isCancelled());
}

TEST(ObservableTest, ConcurrentSubscribeSendAndReleaseIsSafe) {
  // Run under ThreadSanitizer (ORVANDA_TSAN) this checks the locking; in a
  // plain build it checks that no subscription is lost.
  PassthroughSubject<int> subject;
  constexpr int kThreads = 4, kRounds = 300;
  std::atomic<int> received{0};
  std::vector<ObservationTokenPtr> kept(kThreads);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      kept[t] = subject.subscribe([&](const int&) { received.fetch_add(1, std::memory_order_relaxed); });
      for (int i = 0; i < kRounds; ++i) {
        auto temporary = subject.subscribe([](const int&) {});
        subject.send(i);
        if (i % 3 == 0) temporary->cancel();
      }
    });
  }
  for (auto& t : threads) t.join();
  received = 0;
  subject.send(0);
  EXPECT_EQ(received.load(), kThreads);
}

TEST(WeakInvocationTargetTest, CallsOnlyWhileTargetLives) {
  auto target = std::make_shared<int>(0);
  WeakInvocationTarget<int> invocation(target, [](const std::shared_ptr<int>& t) { ++*t; });
  auto action = invocation.asAction();
  action();
  EXPECT_EQ(*target, 1);
  target.reset();
  action();  // nothing to call, nothing fails
  EXPECT_EQ(invocation.pointee(), nullptr);
}

}  // namespace
}  // namespace vantrel
