#include "platform/ui/GestureRecognizer.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/dispatch/Clock.h"
#include "platform/ui/Button.h"
#include "platform/ui/LongPressGestureRecognizer.h"
#include "platform/ui/PinchGestureRecognizer.h"
#include "platform/ui/SwipeGestureRecognizer.h"
#include "platform/ui/TouchSimulator.h"
#include "platform/ui/Window.h"

namespace platform::ui {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;
using testing::TouchSimulator;
using GState = GestureRecognizerState;

const char* gestureStateName(GState s) {
  switch (s) {
    case GState::Possible: return "possible";
    case GState::Began: return "began";
    case GState::Changed: return "changed";
    case GState::Ended: return "ended";
    case GState::Cancelled: return "cancelled";
    case GState::Failed: return "failed";
  }
  return "?";
}

struct GestureDelegateStub : GestureRecognizerDelegate {
  bool simultaneous = false;
  bool begin = true;
  bool receive = true;
  bool gestureRecognizerShouldBegin(GestureRecognizer&) override { return begin; }
  bool shouldReceiveTouch(GestureRecognizer&, const Touch&) override { return receive; }
  bool shouldRecognizeSimultaneously(GestureRecognizer&, GestureRecognizer&) override { return simultaneous; }
};

// A full-window view at the back and a 200 x 200 target at (100, 100); each
// recogniser added logs "<name>.<state>" whenever its actions run.
class TouchGestureTest : public ::testing::Test {
 protected:
  void SetUp() override {
    window = Window::create(Rect::make(0, 0, 400, 800));
    window->makeKeyAndVisible();
    target = View::create(Rect::make(100, 100, 200, 200));
    window->addSubview(target);
  }

  template <typename T>
  std::shared_ptr<T> add(const std::string& name, std::shared_ptr<T> recognizer, View::Ptr on = nullptr) {
    recognizer->addAction([this, name](GestureRecognizer& r) { log.push_back(name + "." + gestureStateName(r.state())); });
    (on ? on : target)->addGestureRecognizer(recognizer);
    return recognizer;
  }
  std::shared_ptr<TapGestureRecognizer> tap(const std::string& name, int taps = 1) {
    auto r = add(name, std::make_shared<TapGestureRecognizer>());
    r->setNumberOfTapsRequired(taps);
    return r;
  }

  platform::dispatch::ScopedManualClock clock;
  Window::Ptr window;
  View::Ptr target;
  std::vector<std::string> log;
};

TEST_F(TouchGestureTest, EachKindRecognisesItsGestureAndOnlyThat) {
  struct Gesture {
    const char* name;
    std::function<void(TouchSimulator&)> make;
  };
  const std::vector<Gesture> gestures = {
      {"tap", [](TouchSimulator& s) { s.tap({200, 200}); }},
      {"longPress", [](TouchSimulator& s) { s.longPress({200, 200}, 0.6); }},
      {"shortPress", [](TouchSimulator& s) { s.longPress({200, 200}, 0.3); }},
      {"pan", [](TouchSimulator& s) { s.drag({150, 150}, {200, 230}); }},
      {"swipeLeft", [](TouchSimulator& s) { s.swipe({280, 200}, {160, 200}); }},
      {"pinch", [](TouchSimulator& s) { s.pinch({200, 200}, 40, 120); }},
  };
  // Which recogniser fires for which gesture when it is alone on the view.
  struct Case {
    const char* recognizer;
    std::function<std::shared_ptr<GestureRecognizer>()> make;
    std::map<std::string, std::vector<std::string>> fires;  // gesture -> states seen
  };
  const std::vector<Case> cases = {
      // A tap has no time limit: a still finger lifted late is a tap too.
      {"tap",
       [] { return std::make_shared<TapGestureRecognizer>(); },
       {{"tap", {"ended"}}, {"shortPress", {"ended"}}, {"longPress", {"ended"}}}},
      {"longPress",
       [] { return std::make_shared<LongPressGestureRecognizer>(); },
       {{"longPress", {"began", "ended"}}}},
      {"pan",
       [] { return std::make_shared<PanGestureRecognizer>(); },
       {{"pan", {"began", "changed", "ended"}}, {"swipeLeft", {"began", "changed", "ended"}}}},
      {"swipeLeft",
       [] {
         auto s = std::make_shared<SwipeGestureRecognizer>();
         s->setDirection(SwipeDirection::Left);
         return s;
       },
       {{"swipeLeft", {"ended"}}}},
      {"pinch",
       [] { return std::make_shared<PinchGestureRecognizer>(); },
       {{"pinch", {"began", "changed", "ended"}}}},
  };
  for (const auto& c : cases) {
    for (const auto& g : gestures) {
      SCOPED_TRACE(std::string(c.recognizer) + " / " + g.name);
      auto r = c.make();
      std::vector<std::string> states;
      r->addAction([&](GestureRecognizer& gr) {
        std::string s = gestureStateName(gr.state());
        if (states.empty() || states.back() != s) states.push_back(s);
      });
      target->addGestureRecognizer(r);
      TouchSimulator sim(window);
      g.make(sim);
      sim.wait(1);
      auto expected = c.fires.count(g.name) ? c.fires.at(g.name) : std::vector<std::string>{};
      EXPECT_THAT(states, ElementsAreArray(expected));
      EXPECT_EQ(r->state(), GState::Possible) << "reset once the gesture is over";
      target->removeGestureRecognizer(r);
    }
  }
}

TEST_F(TouchGestureTest, SingleTapWaitsForTheDoubleTapToFail) {
  auto single = tap("single");
  auto twice = tap("double", 2);
  single->requireToFail(twice);
  TouchSimulator sim(window);

  sim.tap({200, 200});
  EXPECT_THAT(log, IsEmpty()) << "still waiting for a second tap";
  sim.wait(TapGestureRecognizer::kMaximumTapInterval);
  EXPECT_THAT(log, ElementsAre("single.ended"));

  log.clear();
  sim.tap({200, 200}, 2);
  sim.wait(1);
  EXPECT_THAT(log, ElementsAre("double.ended"));
}

TEST_F(TouchGestureTest, WithoutRequiredFailureTheFirstToRecogniseWins) {
  tap("single");
  tap("double", 2);
  TouchSimulator sim(window);
  sim.tap({200, 200}, 2);
  sim.wait(1);
  EXPECT_THAT(log, ElementsAre("single.ended", "single.ended"));
}

TEST_F(TouchGestureTest, SimultaneousRecognitionNeedsADelegateToAllowIt) {
  for (bool allow : {false, true}) {
    SCOPED_TRACE(allow);
    log.clear();
    auto delegate = std::make_shared<GestureDelegateStub>();
    delegate->simultaneous = allow;
    auto pan = add("pan", std::make_shared<PanGestureRecognizer>());
    auto pinch = add("pinch", std::make_shared<PinchGestureRecognizer>());
    pan->setDelegate(delegate);
    // Two fingers spreading apart while their centre moves down.
    TouchSimulator sim(window);
    auto ids = sim.down({{180, 150}, {220, 150}});
    for (int i = 1; i <= 5; ++i) {
      sim.wait(TouchSimulator::kStep);
      sim.move(ids, {{180.0 - 10 * i, 150.0 + 10 * i}, {220.0 + 10 * i, 150.0 + 10 * i}});
    }
    sim.up(ids);
    sim.wait(1);
    bool panFired = std::count(log.begin(), log.end(), "pan.ended") == 1;
    bool pinchFired = std::count(log.begin(), log.end(), "pinch.ended") == 1;
    EXPECT_TRUE(panFired) << "the pan begins first";
    EXPECT_EQ(pinchFired, allow);
    target->removeGestureRecognizer(pan);
    target->removeGestureRecognizer(pinch);
  }
}

TEST_F(TouchGestureTest, DelegateCanKeepARecogniserOut) {
  struct Case {
    const char* name;
    bool receive;
    bool begin;
  };
  for (const auto& c : {Case{"refuses the touch", false, true}, Case{"refuses to begin", true, false}}) {
    SCOPED_TRACE(c.name);
    log.clear();
    auto delegate = std::make_shared<GestureDelegateStub>();
    delegate->receive = c.receive;
    delegate->begin = c.begin;
    auto refused = tap("refused");
    refused->setDelegate(delegate);
    auto outer = add("outer", std::make_shared<TapGestureRecognizer>(), window);
    TouchSimulator sim(window);
    sim.tap({200, 200});
    sim.wait(1);
    EXPECT_THAT(log, ElementsAre("outer.ended")) << "the touch goes on to the window's recogniser";
    target->removeGestureRecognizer(refused);
    window->removeGestureRecognizer(outer);
  }
}

TEST_F(TouchGestureTest, TouchesOnlyReachVisibleInteractiveViews) {
  struct Case {
    const char* name;
    std::function<void(View&)> change;
    bool reaches;
  };
  const std::vector<Case> cases = {
      {"visible", [](View&) {}, true},
      {"hidden", [](View& v) { v.setHidden(true); }, false},
      {"nearly transparent", [](View& v) { v.setAlpha(0.005); }, false},
      {"faint but visible", [](View& v) { v.setAlpha(0.02); }, true},
      {"not interactive", [](View& v) { v.setUserInteractionEnabled(false); }, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    log.clear();
    auto cover = View::create(Rect::make(150, 150, 100, 100));
    target->addSubview(cover);
    auto r = add("cover", std::make_shared<TapGestureRecognizer>(), cover);
    c.change(*cover);
    TouchSimulator sim(window);
    sim.tap({260, 260});
    sim.wait(1);
    EXPECT_EQ(!log.empty(), c.reaches);
    cover->removeFromSuperview();
  }
}

TEST_F(TouchGestureTest, ButtonKeepsItsTapFromAnEnclosingTapRecogniser) {
  tap("background");
  auto button = Button::create();
  button->setFrame(Rect::make(20, 20, 80, 40));
  target->addSubview(button);
  int pressed = 0;
  button->addTarget([&](Control&) { ++pressed; }, ControlEvents::TouchUpInside);
  TouchSimulator sim(window);
  sim.tap({150, 140});
  sim.wait(1);
  EXPECT_EQ(pressed, 1);
  EXPECT_THAT(log, IsEmpty());

  sim.tap({250, 250});
  sim.wait(1);
  EXPECT_THAT(log, ElementsAre("background.ended"));
}

TEST_F(TouchGestureTest, LongPressCancelsTheButtonsTouch) {
  add("press", std::make_shared<LongPressGestureRecognizer>());
  auto button = Button::create();
  button->setFrame(Rect::make(20, 20, 80, 40));
  target->addSubview(button);
  std::vector<std::string> events;
  button->addTarget([&](Control&) { events.push_back("down"); }, ControlEvents::TouchDown);
  button->addTarget([&](Control&) { events.push_back("cancel"); }, ControlEvents::TouchCancel);
  button->addTarget([&](Control&) { events.push_back("upIn"); }, ControlEvents::TouchUpInside);
  TouchSimulator sim(window);
  sim.longPress({150, 140});
  EXPECT_THAT(events, ElementsAre("down", "cancel"));
  EXPECT_THAT(log, ElementsAre("press.began", "press.ended"));
  EXPECT_FALSE(button->isHighlighted());
}

TEST_F(TouchGestureTest, LongPressFailsWhenTheFingerWanders) {
  auto press = add("press", std::make_shared<LongPressGestureRecognizer>());
  TouchSimulator sim(window);
  auto f = sim.down({200, 200});
  sim.wait(0.2);
  sim.move(f, {200, 200 + press->allowableMovement() + 1});
  sim.wait(1);
  sim.up(f);
  EXPECT_THAT(log, IsEmpty());
}

TEST_F(TouchGestureTest, PanReportsTranslationAndVelocity) {
  auto pan = add("pan", std::make_shared<PanGestureRecognizer>());
  std::vector<Point> translations;
  std::vector<Point> velocities;
  pan->addAction([&](GestureRecognizer&) {
    translations.push_back(pan->translationIn(target.get()));
    velocities.push_back(pan->velocityIn(target.get()));
  });
  TouchSimulator sim(window);
  auto f = sim.down({150, 150});
  for (int i = 1; i <= 3; ++i) {
    sim.wait(0.1);
    sim.move(f, {150.0 + 12 * i, 150});
  }
  ASSERT_EQ(translations.size(), 3u) << "began at 12 points, then changed twice";
  EXPECT_EQ(translations.back(), (Point{36, 0}));
  EXPECT_NEAR(velocities.back().x, 120, 1e-6);
  pan->setTranslation({}, target.get());
  sim.wait(0.1);
  sim.move(f, {190, 160});
  EXPECT_EQ(translations.back(), (Point{4, 10}));
  sim.up(f);
  EXPECT_EQ(log.back(), "pan.ended");
}

TEST_F(TouchGestureTest, PinchScaleIsTheRatioOfFingerDistances) {
  auto pinch = add("pinch", std::make_shared<PinchGestureRecognizer>());
  double lastScale = 0;
  pinch->addAction([&](GestureRecognizer&) { lastScale = pinch->scale(); });
  TouchSimulator sim(window);
  auto ids = sim.down({{150, 200}, {250, 200}});
  sim.wait(0.1);
  sim.move(ids, {{125, 200}, {275, 200}});
  EXPECT_DOUBLE_EQ(lastScale, 1.5);
  EXPECT_NEAR(pinch->velocity(), 5, 1e-6);
  sim.up(ids);
  EXPECT_EQ(log.back(), "pinch.ended");
}

TEST_F(TouchGestureTest, EdgePanStartsOnlyAtItsEdges) {
  auto edge = add("edge", std::make_shared<ScreenEdgePanGestureRecognizer>(), window);
  TouchSimulator sim(window);
  sim.edgePan(RectEdge::Right, 100);
  sim.drag({200, 400}, {300, 400});
  EXPECT_THAT(log, IsEmpty());
  sim.edgePan(RectEdge::Left, 100);
  EXPECT_EQ(log.front(), "edge.began");
  EXPECT_EQ(log.back(), "edge.ended");
  log.clear();
  edge->setEdges(RectEdge::Right | RectEdge::Bottom);
  sim.edgePan(RectEdge::Bottom, 100);
  EXPECT_EQ(log.back(), "edge.ended");
}

TEST_F(TouchGestureTest, DisablingARecogniserMidGestureStopsIt) {
  struct Case {
    const char* name;
    int movesBeforeDisabling;
    std::vector<std::string> expected;
  };
  for (const auto& c : {Case{"after it began", 1, {"pan.began", "pan.cancelled"}}, Case{"before it began", 0, {}}}) {
    SCOPED_TRACE(c.name);
    log.clear();
    auto pan = add("pan", std::make_shared<PanGestureRecognizer>());
    TouchSimulator sim(window);
    auto f = sim.down({150, 150});
    for (int i = 1; i <= c.movesBeforeDisabling; ++i) {
      sim.wait(TouchSimulator::kStep);
      sim.move(f, {150, 150.0 + 50 * i});
    }
    pan->setEnabled(false);
    sim.move(f, {150, 280});
    sim.up(f);
    EXPECT_THAT(log, ElementsAreArray(c.expected));
    EXPECT_EQ(pan->state(), GState::Possible);
    target->removeGestureRecognizer(pan);
  }
}

}  // namespace
}  // namespace platform::ui
