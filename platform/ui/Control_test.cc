#include "platform/ui/Control.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "platform/dispatch/Clock.h"
#include "platform/ui/Button.h"
#include "platform/ui/Indicators.h"
#include "platform/ui/Label.h"
#include "platform/ui/Switch.h"
#include "platform/ui/TouchSimulator.h"
#include "platform/ui/Window.h"

namespace platform::ui {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using testing::TouchSimulator;

struct ControlEventName {
  uint64_t bit;
  const char* name;
};
constexpr ControlEventName kControlEventNames[] = {
    {ControlEvents::TouchDown, "down"},           {ControlEvents::TouchDownRepeat, "downRepeat"},
    {ControlEvents::TouchDragInside, "dragIn"},   {ControlEvents::TouchDragOutside, "dragOut"},
    {ControlEvents::TouchDragEnter, "enter"},     {ControlEvents::TouchDragExit, "exit"},
    {ControlEvents::TouchUpInside, "upIn"},       {ControlEvents::TouchUpOutside, "upOut"},
    {ControlEvents::TouchCancel, "cancel"},       {ControlEvents::ValueChanged, "value"},
    {ControlEvents::PrimaryActionTriggered, "primary"},
};

// A window with a 100 x 40 control at (100, 100) whose events are logged by
// name, one entry per event bit.
class ControlTouchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    window = Window::create(Rect::make(0, 0, 400, 800));
    window->makeKeyAndVisible();
  }

  template <typename T>
  std::shared_ptr<T> place(std::shared_ptr<T> control) {
    control->setFrame(Rect::make(100, 100, 100, 40));
    return listen(control);
  }
  template <typename T>
  std::shared_ptr<T> listen(std::shared_ptr<T> control) {
    window->addSubview(control);
    for (const auto& e : kControlEventNames) {
      control->addTarget([this, name = e.name](Control&) { log.push_back(name); }, e.bit);
    }
    return control;
  }

  platform::dispatch::ScopedManualClock clock;
  Window::Ptr window;
  std::vector<std::string> log;
};

TEST_F(ControlTouchTest, TouchSequencesSendTheirEvents) {
  struct Case {
    const char* name;
    std::function<void(TouchSimulator&)> touches;
    std::vector<std::string> events;
  };
  const Point inside{150, 120};
  const std::vector<Case> cases = {
      {"tap", [&](TouchSimulator& s) { s.tap(inside); }, {"down", "upIn", "primary"}},
      {"drag within the 70-point slop",
       [&](TouchSimulator& s) {
         auto f = s.down(inside);
         s.move(f, {150, 200});  // 60 points below the bottom edge
         s.up(f);
       },
       {"down", "dragIn", "upIn", "primary"}},
      {"drag out beyond the slop and let go",
       [&](TouchSimulator& s) {
         auto f = s.down(inside);
         s.move(f, {150, 220});  // 80 points below
         s.up(f);
       },
       {"down", "dragOut", "exit", "upOut"}},
      {"drag out and back in",
       [&](TouchSimulator& s) {
         auto f = s.down(inside);
         s.move(f, {150, 300});
         s.move(f, {150, 300});
         s.move(f, inside);
         s.up(f);
       },
       {"down", "dragOut", "exit", "dragOut", "dragIn", "enter", "upIn", "primary"}},
      {"cancelled by the system",
       [&](TouchSimulator& s) {
         s.down(inside);
         s.cancelAll();
       },
       {"down", "cancel"}},
      {"second tap of a double tap", [&](TouchSimulator& s) { s.tap(inside, 2); },
       {"down", "upIn", "primary", "down", "downRepeat", "upIn", "primary"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    log.clear();
    auto button = place(Button::create());
    TouchSimulator sim(window);
    c.touches(sim);
    sim.wait(1);  // no tap from this case counts towards the next
    EXPECT_THAT(log, ElementsAreArray(c.events));
    EXPECT_FALSE(button->isHighlighted());
    button->removeFromSuperview();
  }
}

TEST_F(ControlTouchTest, HighlightFollowsTheFinger) {
  auto button = place(Button::create());
  TouchSimulator sim(window);
  auto f = sim.down({150, 120});
  EXPECT_TRUE(button->isHighlighted());
  EXPECT_EQ(button->state(), ControlState::Highlighted);
  sim.move(f, {150, 400});
  EXPECT_FALSE(button->isHighlighted());
  sim.move(f, {150, 120});
  EXPECT_TRUE(button->isHighlighted());
  sim.up(f);
  EXPECT_FALSE(button->isHighlighted());
}

TEST_F(ControlTouchTest, DisabledControlPassesTouchesToItsSuperview) {
  struct Catcher : View {
    int began = 0;
    void touchesBegan(const std::vector<Touch>&) override { ++began; }
  };
  auto catcher = std::make_shared<Catcher>();
  catcher->setFrame(window->bounds());
  window->addSubview(catcher);
  auto button = Button::create();
  button->setFrame(Rect::make(100, 100, 100, 40));
  catcher->addSubview(button);
  int taps = 0;
  button->addTarget([&](Control&) { ++taps; }, ControlEvents::AllEvents);
  button->setEnabled(false);
  EXPECT_EQ(button->state(), ControlState::Disabled);

  TouchSimulator sim(window);
  sim.tap({150, 120});
  EXPECT_EQ(taps, 0);
  EXPECT_EQ(catcher->began, 1);
}

TEST_F(ControlTouchTest, SwitchFlipsOnTapButNotInCode) {
  auto toggle = listen(std::make_shared<Switch>(Rect::make(100, 100, 300, 300)));
  EXPECT_EQ(toggle->frame().size, Switch::kSize);
  toggle->setOn(true, true);
  EXPECT_TRUE(log.empty());

  TouchSimulator sim(window);
  sim.tap({110, 110});
  EXPECT_FALSE(toggle->isOn());
  EXPECT_THAT(log, ElementsAre("down", "value", "primary", "upIn"));
}

TEST_F(ControlTouchTest, SliderFollowsTheThumbWithinItsRange) {
  auto slider = place(std::make_shared<Slider>());
  slider->setMinimumValue(10);
  slider->setMaximumValue(20);
  TouchSimulator sim(window);
  sim.drag({100, 120}, {175, 120}, 3);
  EXPECT_FLOAT_EQ(slider->value(), 17.5f);
  sim.drag({150, 120}, {900, 120}, 3);
  EXPECT_FLOAT_EQ(slider->value(), 20);
}

TEST(ControlTargetsTest, ActionsRunOnceEachInOrderAndCanBeRemoved) {
  auto owner = std::make_shared<Control>();
  Control& control = *owner;
  std::vector<std::string> log;
  auto a = control.addTarget([&](Control&) { log.push_back("a"); },
                             ControlEvents::TouchUpInside | ControlEvents::ValueChanged);
  control.addTarget([&](Control&) { log.push_back("b"); }, ControlEvents::ValueChanged);

  control.sendActions(ControlEvents::TouchUpInside | ControlEvents::ValueChanged);
  EXPECT_THAT(log, ElementsAre("a", "b"));

  control.removeTarget(a, ControlEvents::ValueChanged);
  log.clear();
  control.sendActions(ControlEvents::ValueChanged);
  control.sendActions(ControlEvents::TouchUpInside);
  EXPECT_THAT(log, ElementsAre("b", "a"));
  EXPECT_EQ(control.allControlEvents(), ControlEvents::TouchUpInside | ControlEvents::ValueChanged);
}

TEST(ControlTargetsTest, ActionRemovedByAnEarlierActionDoesNotRun) {
  auto control = std::make_shared<Control>();
  std::vector<std::string> log;
  Control::ActionId second = 0;
  control->addTarget(
      [&](Control& c) {
        log.push_back("first");
        c.removeTarget(second);
      },
      ControlEvents::ValueChanged);
  second = control->addTarget([&](Control&) { log.push_back("second"); }, ControlEvents::ValueChanged);
  control->sendActions(ControlEvents::ValueChanged);
  EXPECT_THAT(log, ElementsAre("first"));
}

TEST(ButtonTest, StateValuesFallBackToASingleBitThenNormal) {
  auto button = Button::create(ButtonType::System);
  button->setTitle("normal");
  button->setTitle("selected", ControlState::Selected);
  button->setTitle("highlighted", ControlState::Highlighted);
  button->setTitle("both", ControlState::Highlighted | ControlState::Selected);
  struct Case {
    uint32_t state;
    const char* title;
  };
  for (const auto& c : {Case{ControlState::Normal, "normal"}, Case{ControlState::Disabled, "normal"},
                        Case{ControlState::Selected, "selected"},
                        Case{ControlState::Selected | ControlState::Disabled, "selected"},
                        Case{ControlState::Highlighted | ControlState::Selected, "both"},
                        Case{ControlState::Highlighted | ControlState::Disabled, "highlighted"}}) {
    EXPECT_EQ(button->title(c.state), c.title) << c.state;
  }
  button->setSelected(true);
  EXPECT_EQ(button->currentTitle(), "selected");
  EXPECT_EQ(button->titleLabel()->text(), "selected");
  button->setSelected(false);
  EXPECT_EQ(button->titleLabel()->text(), "normal") << "the label follows the state";
}

TEST(IndicatorsTest, ActivityIndicatorHidesWhenStoppedAndProgressStaysInRange) {
  ActivityIndicatorView spinner;
  EXPECT_TRUE(spinner.isHidden());
  spinner.startAnimating();
  EXPECT_FALSE(spinner.isHidden());
  spinner.setHidesWhenStopped(false);
  spinner.stopAnimating();
  EXPECT_FALSE(spinner.isHidden());
  EXPECT_FALSE(spinner.isAnimating());

  ProgressView progress;
  for (auto [in, out] : {std::pair{0.5f, 0.5f}, {-1.0f, 0.0f}, {7.0f, 1.0f}, {NAN, 0.0f}}) {
    progress.setProgress(in);
    EXPECT_EQ(progress.progress(), out);
  }
}

}  // namespace
}  // namespace platform::ui
