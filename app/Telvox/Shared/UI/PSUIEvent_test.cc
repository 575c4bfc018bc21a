#include "app/Telvox/Shared/UI/PSUIEvent.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/PubSub/PSObject.h"
#include "app/PubSub/YOXPubSubRegistry.h"
#include "platform/dispatch/DispatchQueue.h"
#include "platform/dispatch/MainRunLoop.h"
#include "platform/ui/View.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"

namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using platform::ui::Rect;

// Views and windows that take part on the bus.
class BusView : public platform::ui::View, public PSObject {};
class BusWindow : public platform::ui::Window, public PSObject {
 public:
  BusWindow() : Window(Rect::make(0, 0, 320, 480)) {}
};

class Listener : public PSObject {
 public:
  std::vector<std::string> heard;
};

// A window holding parent > child, each a publisher on the bus.
class PSUIEventTest : public ::testing::Test {
 protected:
  void SetUp() override {
    window->addSubview(parent);
    parent->addSubview(child);
  }
  void TearDown() override { platform::dispatch::MainRunLoop::runUntilIdle(); }

  // |name| is recorded when an event published from |publisher| arrives;
  // with |goOn| the listener lets it continue.
  void listen(PSObject& publisher, const std::string& name, bool goOn = false) {
    publisher.addSubscriber<PSUIEvent>(listener, [name, goOn, this](Listener& l, const PSUIEvent& event) {
      l.heard.push_back(name);
      seenTargets.push_back(event.target().get());
      if (goOn) event.continuePropagation();
    });
  }

  std::shared_ptr<BusWindow> window = std::make_shared<BusWindow>();
  std::shared_ptr<BusView> parent = std::make_shared<BusView>();
  std::shared_ptr<BusView> child = std::make_shared<BusView>();
  std::shared_ptr<Listener> listener = std::make_shared<Listener>();
  std::vector<platform::ui::Responder*> seenTargets;
};

TEST_F(PSUIEventTest, ChainStopsBelowTheWindow) {
  const auto chain = ResponderChainBelowWindow(*child);
  ASSERT_EQ(chain.size(), 1u);
  EXPECT_EQ(chain[0], parent.get());
  EXPECT_THAT(ResponderChainBelowWindow(*window), IsEmpty());

  // Controllers are in the chain too: view, controller, superview.
  auto controller = std::make_shared<platform::ui::ViewController>();
  parent->addSubview(controller->view());
  const auto viaController = ResponderChainBelowWindow(*controller->view());
  ASSERT_EQ(viaController.size(), 2u);
  EXPECT_EQ(viaController[0], controller.get());
  EXPECT_EQ(viaController[1], parent.get());
}

TEST_F(PSUIEventTest, StopContinueAndNoSubscribersTable) {
  struct Case {
    const char* name;
    bool onChild, childGoesOn, onParent, onWindow;
    std::vector<std::string> heard;
    bool delivered;
  };
  const std::vector<Case> cases = {
      {"nobody", false, false, false, false, {}, false},
      {"origin stops", true, false, true, false, {"child"}, true},
      {"origin goes on", true, true, true, false, {"child", "parent"}, true},
      {"goes on to nobody", true, true, false, false, {"child"}, true},
      {"parent only", false, false, true, false, {"parent"}, true},
      {"window never reached", false, false, false, true, {}, false},
      {"past the parent, not the window", true, true, false, true, {"child"}, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    listener = std::make_shared<Listener>();  // the old one's subscriptions die with it
    if (c.onChild) listen(*child, "child", c.childGoesOn);
    if (c.onParent) listen(*parent, "parent", true);  // asks to go on: only the window is above
    if (c.onWindow) listen(*window, "window");
    auto event = std::make_shared<PSUIEvent>();
    EXPECT_EQ(PSUIEvent::publish(event, child), c.delivered);
    EXPECT_EQ(listener->heard, c.heard);
    // Each level must ask again: the flag never outlives the walk.
    EXPECT_FALSE(event->continuesPropagation());
    EXPECT_EQ(event->target().get(), child.get());
    YOXPubSubRegistry::sharedRegistry().removeAllSubscriptionsFromSubscriber(listener.get());
  }
}

TEST_F(PSUIEventTest, GivenTargetIsKeptForTheWholeWalk) {
  listen(*child, "child", true);
  listen(*parent, "parent");
  auto origin = std::make_shared<BusView>();
  auto event = PSUIEvent::event(origin);
  EXPECT_TRUE(PSUIEvent::publish(event, child));
  EXPECT_EQ(event->target(), origin);
  EXPECT_THAT(seenTargets, ElementsAre(origin.get(), origin.get()));
}

TEST_F(PSUIEventTest, AsynchronousSubscribersStopTheWalk) {
  // A subscriber on another queue runs later, too late to ask to go on.
  auto queue = platform::dispatch::DispatchQueue::createSerial("test.uievent");
  child->addSubscriber<PSUIEvent>(
      listener, [](Listener&, const PSUIEvent& event) { event.continuePropagation(); }, queue);
  listen(*parent, "parent");
  EXPECT_TRUE(PSUIEvent::publish(std::make_shared<PSUIEvent>(), child));
  queue->sync([] {});
  EXPECT_THAT(listener->heard, IsEmpty());
}

TEST_F(PSUIEventTest, ResponderOffTheBusAndNullInputs) {
  auto plain = std::make_shared<platform::ui::View>();
  child->addSubview(plain);
  listen(*child, "child");
  EXPECT_TRUE(PSUIEvent::publish(std::make_shared<PSUIEvent>(), plain));
  EXPECT_THAT(listener->heard, ElementsAre("child"));
  EXPECT_FALSE(PSUIEvent::publish(nullptr, child));
  EXPECT_FALSE(PSUIEvent::publish(std::make_shared<PSUIEvent>(), std::shared_ptr<BusView>()));
}

}  // namespace
