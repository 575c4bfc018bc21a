#include "orvandakit/Common/EventPublishing/CombinePSPublisher.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <thread>
#include <vector>

#include "app/PubSub/PubSubTestSupport.h"
#include "platform/dispatch/MainRunLoop.h"

namespace {

using platform::dispatch::MainRunLoop;
using pubsub_test::BaseTestEvent;
using pubsub_test::DerivedTestEvent;
using pubsub_test::OtherTestEvent;
using reactive::Demand;
using Value = std::shared_ptr<const BaseTestEvent>;

// Asks for |initial| on subscription and for |more| after each value.
struct Recorder final : reactive::Subscriber<Value> {
  Recorder(Demand initial, Demand more) : initial(initial), more(more) {}
  void receive(const std::shared_ptr<reactive::Subscription>& s) override {
    subscription = s;
    if (initial.wantsMore()) s->request(initial);
  }
  Demand receive(const Value& value) override {
    values.push_back(value->value);
    if (onValue) onValue();
    return more;
  }
  const Demand initial;
  const Demand more;
  std::shared_ptr<reactive::Subscription> subscription;
  std::vector<int> values;
  std::function<void()> onValue;
};

class CombinePSPublisherTest : public ::testing::Test {
 protected:
  ~CombinePSPublisherTest() override {
    for (auto& r : recorders) {
      if (r->subscription) r->subscription->cancel();
    }
  }
  std::shared_ptr<Recorder> subscribe(Demand initial, Demand more = Demand::none()) {
    auto recorder = std::make_shared<Recorder>(initial, more);
    recorders.push_back(recorder);
    bridge.receive(recorder);
    return recorder;
  }
  void send(int value) {
    upstream->publishEvent(std::make_shared<BaseTestEvent>(value));
    MainRunLoop::runUntilIdle();
  }
  std::shared_ptr<PSPublisherSubscription<BaseTestEvent>> subscriptionOf(const std::shared_ptr<Recorder>& r) {
    return std::dynamic_pointer_cast<PSPublisherSubscription<BaseTestEvent>>(r->subscription);
  }

  std::shared_ptr<PSObject> upstream = std::make_shared<PSObject>();
  CombinePSPublisher<BaseTestEvent> bridge{upstream};
  std::vector<std::shared_ptr<Recorder>> recorders;
};

TEST_F(CombinePSPublisherTest, DemandMetersDeliveryAndTheRestWaitsInOrder) {
  auto one = subscribe(Demand::max(1));
  auto later = subscribe(Demand::none());
  for (int i = 1; i <= 3; ++i) send(i);
  upstream->publishEvent(std::make_shared<DerivedTestEvent>(4));  // subclasses count
  upstream->publishEvent(std::make_shared<OtherTestEvent>());     // other classes do not
  MainRunLoop::runUntilIdle();
  EXPECT_EQ(one->values, std::vector<int>{1});
  EXPECT_TRUE(later->values.empty());
  one->subscription->request(Demand::max(2));
  EXPECT_EQ(one->values, (std::vector<int>{1, 2, 3}));
  later->subscription->request(Demand::unlimited());
  EXPECT_EQ(later->values, (std::vector<int>{1, 2, 3, 4}));
  send(5);
  EXPECT_EQ(later->values.back(), 5);
}

TEST_F(CombinePSPublisherTest, CancelStopsDeliveryAndEmptiesTheBuffer) {
  auto recorder = subscribe(Demand::none());
  send(1);
  send(2);
  EXPECT_EQ(subscriptionOf(recorder)->bufferedCount(), 2u);
  recorder->subscription->cancel();
  EXPECT_EQ(subscriptionOf(recorder)->bufferedCount(), 0u);
  recorder->subscription->request(Demand::unlimited());
  send(3);
  EXPECT_TRUE(recorder->values.empty());
  EXPECT_FALSE(upstream->hasSubscribersForEventClass(BaseTestEvent::staticEventClass()));
}

TEST_F(CombinePSPublisherTest, ReleasedUpstreamGivesNothingAtAll) {
  upstream.reset();
  auto recorder = subscribe(Demand::unlimited());
  EXPECT_FALSE(recorder->subscription);
}

TEST_F(CombinePSPublisherTest, BufferOfASubscriberThatNeverAsksIsBounded) {
  using Subscription = PSPublisherSubscription<BaseTestEvent>;
  pubsub_test::ScopedLogCapture logs;
  auto recorder = subscribe(Demand::none());
  const int total = static_cast<int>(Subscription::kBufferLimit) + 5;
  for (int i = 1; i <= total; ++i) subscriptionOf(recorder)->receive(std::make_shared<BaseTestEvent>(i));
  EXPECT_EQ(subscriptionOf(recorder)->bufferedCount(), Subscription::kBufferLimit);
  // The oldest went; the newest stay in order.
  recorder->subscription->request(Demand::max(1));
  EXPECT_EQ(recorder->values, std::vector<int>{6});
  int overflowLines = 0;
  for (const auto& line : logs.lines()) overflowLines += line.text.find("dropping the oldest") != std::string::npos;
  EXPECT_EQ(overflowLines, 1);
}

TEST_F(CombinePSPublisherTest, UnlimitedDeliveryAndCancelAreSerialized) {
  auto recorder = subscribe(Demand::unlimited());
  auto subscription = subscriptionOf(recorder);
  std::atomic<bool> inside = false, cancelStarted = false, cancelReturned = false;
  bool cancelReturnedDuringDelivery = true;
  recorder->onValue = [&] {
    inside = true;
    while (!cancelStarted) std::this_thread::yield();
    // Give an unsynchronized cancel every chance to finish first.
    for (int i = 0; i < 10000 && !cancelReturned; ++i) std::this_thread::yield();
    cancelReturnedDuringDelivery = cancelReturned;
  };
  std::thread delivery([&] { subscription->receive(std::make_shared<BaseTestEvent>(1)); });
  while (!inside) std::this_thread::yield();
  std::thread canceller([&] {
    cancelStarted = true;
    subscription->cancel();
    cancelReturned = true;
  });
  delivery.join();
  canceller.join();
  EXPECT_FALSE(cancelReturnedDuringDelivery);
  subscription->receive(std::make_shared<BaseTestEvent>(2));
  EXPECT_EQ(recorder->values, std::vector<int>{1});
}

TEST(CurrentValueSubjectTest, GivesTheCurrentValueThenTheLatestAsDemandAllows) {
  auto subject = std::make_shared<reactive::CurrentValueSubject<int>>(1);
  struct Once final : reactive::Subscriber<int> {
    void receive(const std::shared_ptr<reactive::Subscription>& s) override {
      subscription = s;
      s->request(Demand::max(1));
    }
    Demand receive(const int& v) override {
      values.push_back(v);
      return Demand::none();
    }
    std::shared_ptr<reactive::Subscription> subscription;
    std::vector<int> values;
  };
  auto once = std::make_shared<Once>();
  subject->receive(once);
  subject->send(2);
  subject->send(3);
  EXPECT_EQ(once->values, std::vector<int>{1});
  once->subscription->request(Demand::max(5));
  EXPECT_EQ(once->values, (std::vector<int>{1, 3}));

  std::vector<int> sunk;
  auto handle = reactive::sink<int>(*subject, [&](const int& v) { sunk.push_back(v); });
  subject->send(4);
  handle.reset();
  subject->send(5);
  EXPECT_EQ(sunk, (std::vector<int>{3, 4}));
  EXPECT_EQ(subject->value(), 5);
  once->subscription->cancel();
}

}  // namespace
