#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "app/Events/Event.h"
#include "app/Events/State.h"

namespace orvanda::events {
namespace {

struct Listener {};

std::shared_ptr<Listener> makeListener() { return std::make_shared<Listener>(); }

TEST(EventTest, DeadSubscribersAreSkippedAndPurgedAtThePublication) {
  Event<int> event;
  auto alive = makeListener();
  auto dying = makeListener();
  std::weak_ptr<Listener> dead = dying;
  std::vector<std::string> calls;
  event.subscribe(alive, [&](const int& v) { calls.push_back("alive " + std::to_string(v)); });
  event.subscribe(dying, [&](const int& v) { calls.push_back("dead " + std::to_string(v)); });
  dying.reset();
  EXPECT_TRUE(event.isSubscribed(dead));  // not purged yet

  event.publish(1);
  EXPECT_EQ(calls, std::vector<std::string>{"alive 1"});
  EXPECT_FALSE(event.isSubscribed(dead));
  EXPECT_EQ(event.subscriberEntryCount(), 1u);
}

TEST(EventTest, ResubscribingReplacesTheHandlerAndUnsubscribingDuringDeliveryTakesEffectNextTime) {
  Event<int> event;
  auto listener = makeListener();
  std::vector<std::string> calls;
  event.subscribe(listener, [&](const int&) { calls.push_back("first"); });
  event.subscribe(listener, [&](const int&) {
    calls.push_back("second");
    event.unsubscribe(listener);
  });
  event.publish(1);
  event.publish(2);
  EXPECT_EQ(calls, std::vector<std::string>{"second"});
  event.unsubscribe(makeListener());  // not subscribed: nothing happens
}

TEST(EventTest, NestedPublicationCompletesBeforeTheOuterDeliveryContinues) {
  Event<int> event;
  auto a = makeListener();
  auto b = makeListener();
  std::vector<std::string> log;
  event.subscribe(a, [&](const int& v) {
    log.push_back("a" + std::to_string(v));
    if (v == 1) event.publish(2);
  });
  event.subscribe(b, [&](const int& v) { log.push_back("b" + std::to_string(v)); });
  event.publish(1);
  ASSERT_EQ(log.size(), 4u);
  auto nested = std::find(log.begin(), log.end(), "a1") + 1;
  ASSERT_LE(nested + 2, log.end());
  std::vector<std::string> inner(nested, nested + 2);
  std::sort(inner.begin(), inner.end());
  EXPECT_EQ(inner, (std::vector<std::string>{"a2", "b2"}));
  EXPECT_EQ(std::count(log.begin(), log.end(), "b1"), 1);
}

TEST(EventTest, UnitEventsSignalWithoutAValue) {
  Event<vantrel::Unit> happened;
  auto listener = makeListener();
  int count = 0;
  happened.subscribe(listener, [&](const vantrel::Unit&) { ++count; });
  happened.publish();
  EXPECT_EQ(count, 1);
}

TEST(StateTest, SubscribeWithCurrentValueGetsTheCurrentValueThenEveryWrite) {
  State<int> state(5);
  auto listener = makeListener();
  std::vector<int> seen;
  state.subscribeWithCurrentValue(listener, [&](const int& v) { seen.push_back(v); });
  state.setCurrentValue(6);
  state.setCurrentValue(6);  // equal values are published again
  state.modifyCurrentValue([](int& v) { v += 1; });
  EXPECT_EQ(seen, (std::vector<int>{5, 6, 6, 7}));
  EXPECT_EQ(state.currentValue(), 7);
}

TEST(StateTest, OptionalStateStartsEmptyUntilTheFirstWrite) {
  State<std::optional<std::string>> state;
  auto listener = makeListener();
  std::vector<std::optional<std::string>> seen;
  state.subscribeWithCurrentValue(listener, [&](const auto& v) { seen.push_back(v); });
  EXPECT_TRUE(seen.empty());
  EXPECT_TRUE(state.isEmpty());
  EXPECT_EQ(state.currentValue(), std::nullopt);

  state.setCurrentValue(std::nullopt);
  EXPECT_FALSE(state.isEmpty());
  auto late = makeListener();
  state.subscribeWithCurrentValue(late, [&](const auto& v) { seen.push_back(v); });
  EXPECT_EQ(seen.size(), 2u);  // the first write, and the late subscriber's current value
}

TEST(StateTest, ConcurrentModificationsAreNeverLost) {
  State<int> state(0);
  auto listener = makeListener();
  std::vector<int> published;
  state.subscribe(listener, [&](const int& v) { published.push_back(v); });
  constexpr int kThreads = 4;
  constexpr int kEach = 5000;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&] {
      for (int i = 0; i < kEach; ++i) state.modifyCurrentValue([](int& v) { v += 1; });
    });
  }
  for (auto& thread : threads) thread.join();
  EXPECT_EQ(state.currentValue(), kThreads * kEach);
  // Each modification published its own result, in order.
  ASSERT_EQ(published.size(), static_cast<size_t>(kThreads * kEach));
  for (size_t i = 0; i < published.size(); ++i) ASSERT_EQ(published[i], static_cast<int>(i + 1));
}

TEST(StateTest, AModificationThatThrowsStillStoresAndPublishesWhatItChanged) {
  State<std::vector<int>> state({});
  auto listener = makeListener();
  int publications = 0;
  state.subscribe(listener, [&](const std::vector<int>&) { ++publications; });
  EXPECT_THROW(state.modifyCurrentValue([](std::vector<int>& v) {
    v.push_back(1);
    throw std::runtime_error("stop");
  }),
               std::runtime_error);
  EXPECT_EQ(state.currentValue(), std::vector<int>{1});
  EXPECT_EQ(publications, 1);
}

TEST(ObservableEventTest, ViewDeliversOnThePublishingThreadUntilItsTokenGoes) {
  State<int> state(1);
  std::vector<int> seen;
  std::thread::id deliveredOn;
  auto token = state.observable()->subscribe([&](const int& v) {
    seen.push_back(v);
    deliveredOn = std::this_thread::get_id();
  });
  EXPECT_TRUE(seen.empty());  // the current value is not replayed
  EXPECT_EQ(state.subscriberEntryCount(), 1u);

  std::thread publisher([&] { state.setCurrentValue(2); });
  const auto publisherId = publisher.get_id();
  publisher.join();
  EXPECT_EQ(seen, std::vector<int>{2});
  EXPECT_EQ(deliveredOn, publisherId);

  token.reset();
  EXPECT_EQ(state.subscriberEntryCount(), 0u);
  state.setCurrentValue(3);
  EXPECT_EQ(seen, std::vector<int>{2});
}

TEST(ObservableEventTest, CancelledTokenAndVanishedEventAreHarmless) {
  auto event = std::make_unique<Event<int>>();
  auto view = event->observable();
  std::vector<int> seen;
  auto token = view->subscribe([&](const int& v) { seen.push_back(v); });
  token->cancel();
  event->publish(1);
  EXPECT_TRUE(seen.empty());

  auto kept = view->subscribe([&](const int& v) { seen.push_back(v); });
  event.reset();
  kept->cancel();
  auto afterwards = view->subscribe([&](const int& v) { seen.push_back(v); });
  EXPECT_TRUE(seen.empty());
}

}  // namespace
}  // namespace orvanda::events
