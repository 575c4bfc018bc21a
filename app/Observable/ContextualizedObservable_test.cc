#include <vector>

#include <gtest/gtest.h>

#include "app/Logging/OIVErrorHandler.h"
#include "app/Observable/ContextualizedObservable.h"
#include "app/Observable/PassthroughSubject.h"
#include "app/Observable/ReplaySubject.h"

namespace vantrel {
namespace {

enum class Parity { Even, Odd };

Parity parityOf(const int& v) { return v % 2 == 0 ? Parity::Even : Parity::Odd; }

class ContextualizedObservableTest : public ::testing::Test {
 protected:
  std::shared_ptr<PassthroughSubject<int>> source = std::make_shared<PassthroughSubject<int>>();
  ContextualizedObservable<int, Parity>::Ptr routed = ContextualizedObservable<int, Parity>::make(source, parityOf);

  void sendAll(std::initializer_list<int> values) {
    for (int v : values) source->send(v);
  }
};

TEST_F(ContextualizedObservableTest, RoutesEachValueToItsContextInOrder) {
  std::vector<int> even, odd, viaObservable;
  auto evenToken = routed->subscribe(Parity::Even, [&](const int& v) { even.push_back(v); });
  auto oddToken = routed->subscribe(Parity::Odd, [&](const int& v) { odd.push_back(v); });
  auto plainToken = routed->observable(Parity::Odd)->subscribe([&](const int& v) { viaObservable.push_back(v); });
  sendAll({1, 2, 3, 4, 6});
  EXPECT_EQ(even, (std::vector<int>{2, 4, 6}));
  EXPECT_EQ(odd, (std::vector<int>{1, 3}));
  EXPECT_EQ(viaObservable, odd);
}

TEST_F(ContextualizedObservableTest, SubscriberWithoutMatchingValuesStaysRegistered) {
  int received = 0;
  auto token = routed->subscribe(Parity::Odd, [&](const int&) { ++received; });
  sendAll({2, 4});
  EXPECT_EQ(received, 0);
  EXPECT_EQ(routed->contextualizedObservers()[Parity::Odd].size(), 1u);
}

TEST_F(ContextualizedObservableTest, CancelAndReleaseEndOnlyTheirOwnSubscription) {
  std::vector<int> a, b, c;
  auto tokenA = routed->subscribe(Parity::Even, [&](const int& v) { a.push_back(v); });
  auto tokenB = routed->subscribe(Parity::Even, [&](const int& v) { b.push_back(v); });
  auto tokenC = routed->subscribe(Parity::Even, [&](const int& v) { c.push_back(v); });
  sendAll({2});
  tokenA->cancel();
  tokenA->cancel();
  tokenB.reset();
  sendAll({4});
  EXPECT_TRUE(tokenA->isCancelled());
  EXPECT_EQ(a, (std::vector<int>{2}));
  EXPECT_EQ(b, (std::vector<int>{2}));
  EXPECT_EQ(c, (std::vector<int>{2, 4}));
  // Each contextualized subscriber was its own subscriber of the source; the
  // cancelled one gave its source subscription up.
  auto* subscription = dynamic_cast<ContextualizedSubscription<int, Parity>*>(tokenA.get());
  ASSERT_NE(subscription, nullptr);
  EXPECT_EQ(subscription->token(), nullptr);
}

TEST_F(ContextualizedObservableTest, ReleasedSubscriptionsArePrunedFromTheRegistry) {
  auto keeper = routed->subscribe(Parity::Even, [](const int&) {});
  for (int i = 0; i < 100; ++i) auto temporary = routed->subscribe(Parity::Even, [](const int&) {});
  EXPECT_LE(routed->contextualizedObservers()[Parity::Even].size(), 2u);
}

TEST_F(ContextualizedObservableTest, BindDropsValuesForReleasedObserver) {
  struct Recorder : Observer<int> {
    void send(const int& v) override { values.push_back(v); }
    std::vector<int> values;
  };
  auto recorder = std::make_shared<Recorder>();
  auto token = routed->bind(recorder, Parity::Even);
  sendAll({2});
  EXPECT_EQ(recorder->values, (std::vector<int>{2}));
  recorder.reset();
  sendAll({4});  // dropped without failing
  EXPECT_FALSE(token->isCancelled());
}

TEST(ContextualizedObservableStandaloneTest, WithoutSourceOnlyReceiveDelivers) {
  auto routed = std::make_shared<ContextualizedObservable<int, Parity>>();
  std::vector<int> seen;
  auto token = routed->subscribe(Parity::Odd, [&](const int& v) { seen.push_back(v); });
  auto* subscription = dynamic_cast<ContextualizedSubscription<int, Parity>*>(token.get());
  ASSERT_NE(subscription, nullptr);
  subscription->receive(3, Parity::Odd);
  subscription->receive(5, Parity::Even);
  EXPECT_EQ(seen, (std::vector<int>{3}));
  EXPECT_EQ(routed->contextualizedObservers()[Parity::Odd].size(), 1u);
}

TEST(ContextualizedObservableStandaloneTest, ReplayingSourceDeliversCurrentValueWhenContextMatches) {
  auto source = std::make_shared<ReplaySubject<int>>(4);
  auto routed = ContextualizedObservable<int, Parity>::make(source, parityOf);
  std::vector<int> even, odd;
  auto evenToken = routed->subscribe(Parity::Even, [&](const int& v) { even.push_back(v); });
  auto oddToken = routed->subscribe(Parity::Odd, [&](const int& v) { odd.push_back(v); });
  EXPECT_EQ(even, (std::vector<int>{4}));
  EXPECT_TRUE(odd.empty());
}

TEST(ContextualizedObservableStandaloneTest, NotSharedOwnerIsReportedInsteadOfThrowing) {
  ContextualizedObservable<int, Parity> onStack;
  ObservationTokenPtr token;
  EXPECT_EQ(OIVErrorHandler::errorCountInBlock([&] { token = onStack.subscribe(Parity::Odd, [](const int&) {}); }),
            1);
  ASSERT_NE(token, nullptr);
  EXPECT_TRUE(token->isCancelled());
}

}  // namespace
}  // namespace vantrel
