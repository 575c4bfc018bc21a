#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/Observable/Bridges/ObservableAsPublisher.h"
#include "app/Observable/Bridges/PublisherAsObservable.h"
#include "app/Observable/PassthroughSubject.h"
#include "app/Observable/ReplaySubject.h"

namespace vantrel {
namespace {

using combine::Completion;
using combine::Demand;

// A publisher that sends when told to, to every subscriber it has, ignoring
// demand beyond "something was asked for".
template <typename Output, typename Failure>
class TestPublisher : public combine::Publisher<Output, Failure> {
 public:
  struct Entry : combine::Subscription {
    std::shared_ptr<combine::Subscriber<Output, Failure>> subscriber;
    Demand requested = Demand::none();
    int cancels = 0;
    void request(Demand d) override { requested = requested + d; }
    void cancel() override {
      ++cancels;
      subscriber = nullptr;
    }
  };

  void receive(std::shared_ptr<combine::Subscriber<Output, Failure>> subscriber) override {
    auto entry = std::make_shared<Entry>();
    entry->subscriber = subscriber;
    entries.push_back(entry);
    subscriber->receive(std::shared_ptr<combine::Subscription>(entry));
  }
  void send(const Output& value) {
    for (auto& e : entries) {
      if (e->subscriber && !e->requested.isNone()) e->subscriber->receive(value);
    }
  }
  void complete(const Completion<Failure>& completion) {
    for (auto& e : entries) {
      if (auto s = e->subscriber) {
        e->subscriber = nullptr;
        s->receive(completion);
      }
    }
  }

  std::vector<std::shared_ptr<Entry>> entries;
};

// A subscriber that asks for |initial| values and |each| more per value.
template <typename T>
class RecordingSubscriber : public combine::Subscriber<T, combine::Never> {
 public:
  RecordingSubscriber(Demand initial, Demand each) : initial_(initial), each_(each) {}
  void receive(std::shared_ptr<combine::Subscription> s) override {
    subscription = s;
    if (!initial_.isNone()) s->request(initial_);
  }
  Demand receive(const T& value) override {
    values.push_back(value);
    if (onValue) onValue(value);
    return each_;
  }
  void receive(const Completion<combine::Never>&) override { ++completions; }

  std::shared_ptr<combine::Subscription> subscription;
  std::vector<T> values;
  std::function<void(const T&)> onValue;
  int completions = 0;

 private:
  Demand initial_, each_;
};

TEST(PublisherDemandTest, AddsSaturatesAndDecrements) {
  EXPECT_EQ(Demand::max(2) + Demand::max(3), Demand::max(5));
  EXPECT_EQ(Demand::max(UINT64_MAX) + Demand::max(1), Demand::unlimited());
  EXPECT_EQ(Demand::none() + Demand::unlimited(), Demand::unlimited());
  EXPECT_EQ(Demand::max(1).decremented(), Demand::none());
  EXPECT_EQ(Demand::none().decremented(), Demand::none());
  EXPECT_EQ(Demand::unlimited().decremented(), Demand::unlimited());
}

TEST(PublisherAsObservableTest, EachSubscriberGetsItsOwnSubscriptionAndCompletionOnlyReachesTheHandler) {
  auto publisher = std::make_shared<TestPublisher<int, std::string>>();
  std::vector<std::string> completions;
  auto observable = asObservable(publisher, [&](const Completion<std::string>& c) {
    completions.push_back(c.isFinished() ? "finished" : *c.error());
  });
  std::vector<int> a, b;
  auto tokenA = observable->subscribe([&](const int& v) { a.push_back(v); });
  auto tokenB = observable->subscribe([&](const int& v) { b.push_back(v); });
  ASSERT_EQ(publisher->entries.size(), 2u);
  EXPECT_TRUE(publisher->entries[0]->requested.isUnlimited());

  publisher->send(1);
  publisher->complete(Completion<std::string>::failure("boom"));
  publisher->send(2);
  EXPECT_EQ(a, std::vector<int>{1});
  EXPECT_EQ(b, std::vector<int>{1});
  EXPECT_EQ(completions, (std::vector<std::string>{"boom", "boom"}));
}

TEST(PublisherAsObservableTest, TokenCancelsOnceAndReleaseAlsoCancels) {
  auto publisher = std::make_shared<TestPublisher<int, combine::Never>>();
  auto observable = asObservable(publisher);
  std::vector<int> seen;
  auto token = observable->subscribe([&](const int& v) { seen.push_back(v); });
  token->cancel();
  token->cancel();
  EXPECT_TRUE(token->isCancelled());
  EXPECT_EQ(publisher->entries[0]->cancels, 1);
  publisher->send(1);
  EXPECT_TRUE(seen.empty());

  auto released = observable->subscribe([&](const int& v) { seen.push_back(v); });
  released.reset();
  EXPECT_EQ(publisher->entries[1]->cancels, 1);
}

TEST(ObservableAsPublisherTest, DemandDecidesWhatIsDeliveredAndTheRestIsBuffered) {
  struct Case {
    const char* name;
    Demand initial;
    Demand each;
    std::vector<int> expected;
  };
  const Case cases[] = {
      {"unlimited at once", Demand::unlimited(), Demand::none(), {1, 2, 3, 4}},
      {"nothing requested", Demand::none(), Demand::none(), {}},
      {"one and no more", Demand::max(1), Demand::none(), {1}},
      {"one more each time", Demand::max(1), Demand::max(1), {1, 2, 3, 4}},
      {"two", Demand::max(2), Demand::none(), {1, 2}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto subject = std::make_shared<PassthroughSubject<int>>();
    auto publisher = asPublisher(subject);
    auto subscriber = std::make_shared<RecordingSubscriber<int>>(c.initial, c.each);
    publisher.receive(subscriber);
    for (int v : {1, 2, 3, 4}) subject->send(v);
    EXPECT_EQ(subscriber->values, c.expected);
    auto* subscription = dynamic_cast<ObservableSubscription<int>*>(subscriber->subscription.get());
    ASSERT_NE(subscription, nullptr);
    EXPECT_EQ(subscription->bufferedCount(), 4 - c.expected.size());
    subscriber->subscription->cancel();
  }
}

TEST(ObservableAsPublisherTest, BufferedValuesWaitForRequestsInArrivalOrder) {
  auto subject = std::make_shared<ReplaySubject<int>>(7);
  auto subscriber = std::make_shared<RecordingSubscriber<int>>(Demand::none(), Demand::none());
  asPublisher(subject).receive(subscriber);
  for (int v : {8, 9, 10}) subject->send(v);
  EXPECT_TRUE(subscriber->values.empty());

  subscriber->onValue = [&](const int& v) {
    // Asking for more from inside receive is allowed.
    if (v == 7) subscriber->subscription->request(Demand::max(1));
    // A value sent upstream during delivery queues behind the buffered ones.
    if (v == 9) subject->send(11);
  };
  subscriber->subscription->request(Demand::max(1));
  EXPECT_EQ(subscriber->values, (std::vector<int>{7, 8}));
  subscriber->subscription->request(Demand::unlimited());
  subject->send(12);
  EXPECT_EQ(subscriber->values, (std::vector<int>{7, 8, 9, 10, 11, 12}));
  EXPECT_EQ(subscriber->completions, 0);
  subscriber->subscription->cancel();
}

TEST(ObservableAsPublisherTest, CancelAndReleaseEndTheUpstreamSubscription) {
  auto subject = std::make_shared<PassthroughSubject<int>>();
  auto subscriber = std::make_shared<RecordingSubscriber<int>>(Demand::none(), Demand::none());
  asPublisher(subject).receive(subscriber);
  subject->send(1);
  subscriber->subscription->cancel();
  subscriber->subscription->request(Demand::unlimited());
  subject->send(2);
  EXPECT_TRUE(subscriber->values.empty());

  // A sink lets go of its subscription when cancelled; the upstream
  // subscription goes with it.
  std::vector<int> seen;
  auto erased = asPublisher(subject);
  auto cancellable = combine::sink<int, combine::Never>(erased, {}, [&](const int& v) { seen.push_back(v); });
  subject->send(3);
  std::weak_ptr<Subscription<int>> upstream = subject->observers().back().weak;
  EXPECT_FALSE(upstream.expired());
  cancellable.reset();
  EXPECT_TRUE(upstream.expired());
  subject->send(4);
  EXPECT_EQ(seen, std::vector<int>{3});
}

TEST(PublisherBridgesTest, RoundTripCarriesEveryValue) {
  auto subject = std::make_shared<PassthroughSubject<std::string>>();
  auto observable = asObservable(std::make_shared<combine::AnyPublisher<std::string, combine::Never>>(
      asPublisher(subject)));
  std::vector<std::string> seen;
  auto token = observable->subscribe([&](const std::string& v) { seen.push_back(v); });
  subject->send("a");
  subject->send("b");
  token.reset();
  subject->send("c");
  EXPECT_EQ(seen, (std::vector<std::string>{"a", "b"}));
}

}  // namespace
}  // namespace vantrel
