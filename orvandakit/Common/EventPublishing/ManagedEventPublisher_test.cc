#include "orvandakit/Common/EventPublishing/ManagedEventPublisher.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "app/PubSub/PSObject.h"
#include "app/ServiceRegistry/SRLBindingsModule.h"
#include "app/ServiceRegistry/SRLRegistry.h"
#include "orvandakit/Services/TimerService/TimerServiceImpl.h"
#include "platform/dispatch/MainRunLoop.h"

namespace {

using namespace std::chrono_literals;
using platform::dispatch::MainRunLoop;

class Typing : public PSEvent, public DebounceableEvent {
  PS_EVENT_CLASS(Typing, PSEvent)
 public:
  explicit Typing(int value) : value(value) {}
  const int value;
};

class Composition : public PSEvent, public ThrottleableEvent {
  PS_EVENT_CLASS(Composition, PSEvent)
 public:
  explicit Composition(int value) : value(value) {}
  const int value;
};

class Layout : public PSEvent, public ThrottleableEvent {
  PS_EVENT_CLASS(Layout, PSEvent)
 public:
  explicit Layout(int value) : value(value) {}
  const int value;
};

// The owner: records what it is asked to publish, as "<class> <value>".
class Owner : public PSObject {
 public:
  bool publishEvent(const PSEventRef& event) override {
    int value = -1;
    if (auto* e = dynamic_cast<const Typing*>(event.get())) value = e->value;
    if (auto* e = dynamic_cast<const Composition*>(event.get())) value = e->value;
    if (auto* e = dynamic_cast<const Layout*>(event.get())) value = e->value;
    published.push_back(std::string(event->eventClass().name) + " " + std::to_string(value));
    return true;
  }
  std::vector<std::string> published;
};

class ManagedEventPublisherTest : public ::testing::Test {
 protected:
  ManagedEventPublisherTest() {
    SRLBindingsModuleBuilder builder;
    TUOAddTimerServiceBindings(builder);
    TUOAddEUKClockBindings(builder);
    registry->internalRegisterBindings({builder.build()});
    managed = std::make_shared<ManagedEventPublisher>(owner, platform::dispatch::kRunLoopCommonModes, registry);
  }
  void advance(platform::dispatch::Duration by) {
    clock->advance(by);
    MainRunLoop::runUntilIdle();
  }
  std::vector<std::string>& published() { return owner->published; }

  platform::dispatch::ScopedManualClock clock;
  std::shared_ptr<SRLRegistry> registry = SRLRegistry::create();
  std::shared_ptr<Owner> owner = std::make_shared<Owner>();
  std::shared_ptr<ManagedEventPublisher> managed;
};

using Published = std::vector<std::string>;

TEST_F(ManagedEventPublisherTest, DebounceWithoutAPositiveIntervalPublishesAtOnce) {
  for (double interval : {0.0, -1.0, std::nan("")}) {
    managed->debounce(std::make_shared<Typing>(1), interval);
  }
  EXPECT_EQ(published(), (Published{"Typing 1", "Typing 1", "Typing 1"}));
  EXPECT_FALSE(managed->hasPendingPublications());
}

TEST_F(ManagedEventPublisherTest, DebouncePublishesOnlyTheLastOfABurstOneIntervalAfterIt) {
  for (int i = 1; i <= 3; ++i) {
    managed->debounce(std::make_shared<Typing>(i), 1.0);
    advance(500ms);
  }
  EXPECT_TRUE(published().empty());
  EXPECT_TRUE(managed->hasPendingPublications());
  advance(499ms);
  EXPECT_TRUE(published().empty());
  advance(1ms);
  EXPECT_EQ(published(), Published{"Typing 3"});
  EXPECT_FALSE(managed->hasPendingPublications());
}

TEST_F(ManagedEventPublisherTest, PublishNowEndsAPendingDebounce) {
  managed->debounce(std::make_shared<Typing>(1), 1.0);
  managed->publishNow(std::make_shared<const Typing>(2));
  EXPECT_FALSE(managed->hasPendingPublications());
  advance(5s);
  EXPECT_EQ(published(), Published{"Typing 2"});
}

TEST_F(ManagedEventPublisherTest, TrailingThrottledPublicationCarriesTheLatestEvent) {
  managed->throttle(std::make_shared<Composition>(1), 1.5);  // first: at once
  advance(500ms);
  managed->throttle(std::make_shared<Composition>(2), 1.5);  // too early: trailing in 1.5 s
  advance(500ms);
  managed->throttle(std::make_shared<Composition>(3), 1.5);  // replaces the waiting one
  advance(999ms);
  EXPECT_EQ(published(), Published{"Composition 1"});
  advance(1ms);
  EXPECT_EQ(published(), (Published{"Composition 1", "Composition 3"}));
  EXPECT_FALSE(managed->hasPendingPublications());
  advance(10s);
  EXPECT_EQ(published().size(), 2u);
}

TEST_F(ManagedEventPublisherTest, ThrottleAfterTheIntervalPublishesAtOnce) {
  managed->throttle(std::make_shared<Composition>(1), 1.5);
  advance(1500ms);
  managed->throttle(std::make_shared<Composition>(2), 1.5);
  EXPECT_EQ(published(), (Published{"Composition 1", "Composition 2"}));
  EXPECT_FALSE(managed->hasPendingPublications());
}

TEST_F(ManagedEventPublisherTest, PublishNowEndsTheTrailingPublicationAndRestartsTheInterval) {
  managed->throttle(std::make_shared<Composition>(1), 1.5);
  advance(1s);
  managed->throttle(std::make_shared<Composition>(2), 1.5);
  managed->publishNow(std::make_shared<Composition>(3));
  advance(1s);
  // 1 s after the publishNow: inside the restarted interval.
  managed->throttle(std::make_shared<Composition>(4), 1.5);
  EXPECT_EQ(published(), (Published{"Composition 1", "Composition 3"}));
  advance(1500ms);
  EXPECT_EQ(published(), (Published{"Composition 1", "Composition 3", "Composition 4"}));
}

TEST_F(ManagedEventPublisherTest, ClassesKeepSeparateThrottleKeys) {
  managed->throttle(std::make_shared<Composition>(1), 1.5);
  managed->throttle(std::make_shared<Layout>(1), 1.5);
  EXPECT_EQ(published(), (Published{"Composition 1", "Layout 1"}));
}

TEST_F(ManagedEventPublisherTest, NothingIsPublishedOnceTheOwnerOrTheManagedPublisherIsGone) {
  managed->throttle(std::make_shared<Composition>(1), 1.5);
  managed->throttle(std::make_shared<Composition>(2), 1.5);
  managed->debounce(std::make_shared<Typing>(1), 1.0);
  std::weak_ptr<Owner> weakOwner = owner;
  auto keep = owner->published;
  owner.reset();
  EXPECT_TRUE(weakOwner.expired());
  managed->publish(std::make_shared<Typing>(9));
  managed->publishNow(std::make_shared<Typing>(9));
  advance(2s);  // pending timers fire with no owner
  EXPECT_FALSE(managed->hasPendingPublications());

  // Timers outlive a released managed publisher and then do nothing.
  owner = std::make_shared<Owner>();
  managed = std::make_shared<ManagedEventPublisher>(owner, platform::dispatch::kRunLoopCommonModes, registry);
  managed->debounce(std::make_shared<Typing>(1), 1.0);
  managed.reset();
  advance(2s);
  EXPECT_TRUE(owner->published.empty());
}

}  // namespace
