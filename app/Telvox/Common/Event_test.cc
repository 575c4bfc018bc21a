#include "app/Telvox/Common/Event.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

using telvox::Event;

struct Observer {
  std::vector<int> seen;
};

TEST(TelvoxEventTest, DeliversToEachObserverAndReplacesASecondSubscription) {
  Event<int> event;
  auto a = std::make_shared<Observer>();
  auto b = std::make_shared<Observer>();
  event.subscribe(a, [a = a.get()](const int& v) { a->seen.push_back(v); });
  event.subscribe(b, [b = b.get()](const int& v) { b->seen.push_back(v); });
  event.subscribe(a, [a = a.get()](const int& v) { a->seen.push_back(v * 10); });
  event.notify(1);
  event.unsubscribe(b);
  event.unsubscribe(std::make_shared<Observer>());  // never subscribed: ignored
  event.notify(2);
  EXPECT_EQ(a->seen, (std::vector<int>{10, 20}));
  EXPECT_EQ(b->seen, (std::vector<int>{1}));
}

TEST(TelvoxEventTest, HoldsObserversWeaklyAndPrunesDeadOnes) {
  Event<Void> event;
  int calls = 0;
  auto observer = std::make_shared<Observer>();
  std::weak_ptr<Observer> weak = observer;
  event.subscribe(observer, [&](const Void&) { ++calls; });
  observer.reset();
  EXPECT_TRUE(weak.expired());
  EXPECT_EQ(event.observerCount(), 1u);
  event.notify();
  EXPECT_EQ(calls, 0);
  EXPECT_EQ(event.observerCount(), 0u);
}

TEST(TelvoxEventTest, HandlersMaySubscribeAndUnsubscribeWhileNotified) {
  Event<Void> event;
  auto self = std::make_shared<Observer>();
  auto late = std::make_shared<Observer>();
  auto other = std::make_shared<Observer>();
  int selfCalls = 0, lateCalls = 0, otherCalls = 0;
  event.subscribe(self, [&](const Void&) {
    ++selfCalls;
    event.unsubscribe(self);
    event.unsubscribe(other);
    event.subscribe(late, [&](const Void&) { ++lateCalls; });
  });
  event.subscribe(other, [&](const Void&) { ++otherCalls; });
  event.notify();
  // |other| may have run before |self| removed it; never after.
  EXPECT_EQ(selfCalls, 1);
  EXPECT_LE(otherCalls, 1);
  event.notify();
  EXPECT_EQ(selfCalls, 1);
  EXPECT_LE(otherCalls, 1);
  EXPECT_EQ(lateCalls, 1);  // added during the first round, called from the second
}

TEST(TelvoxEventTest, ObserverOverloadNeedsNoCaptureOfTheObserver) {
  Event<int> event;
  auto observer = std::make_shared<Observer>();
  event.subscribe(observer, [](Observer& o, const int& v) { o.seen.push_back(v); });
  event.notify(4);
  EXPECT_EQ(observer->seen, std::vector<int>{4});
  std::weak_ptr<Observer> weak = observer;
  observer.reset();
  EXPECT_TRUE(weak.expired());
}

TEST(TelvoxEventTest, EventsMayShareALockAndNotifyFromHandlers) {
  auto lock = std::make_shared<std::recursive_mutex>();
  Event<int> outer(lock);
  Event<int> inner(lock);
  auto observer = std::make_shared<Observer>();
  inner.subscribe(observer, [&](const int& v) { observer->seen.push_back(v); });
  outer.subscribe(observer, [&](const int& v) { inner.notify(v + 1); });
  outer.notify(1);
  EXPECT_EQ(observer->seen, std::vector<int>{2});
}

}  // namespace
