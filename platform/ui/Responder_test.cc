#include "platform/ui/Responder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ui/KeyCommand.h"
#include "platform/ui/TextField.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"

namespace platform::ui {
namespace {

using ::testing::ElementsAre;

// Offers one command per entry of |inputs|; running one logs "<name>:<input>".
template <typename Base>
struct KeyCommandOffering : Base {
  using Base::Base;
  std::string name;
  std::vector<std::pair<std::string, uint32_t>> inputs;
  std::vector<std::string>* log = nullptr;
  std::vector<KeyCommand> keyCommands() const override {
    std::vector<KeyCommand> out;
    for (const auto& [input, modifiers] : inputs) {
      out.push_back({input, modifiers, [this, input = input] { log->push_back(name + ":" + input); }, ""});
    }
    return out;
  }
};

// window > controller's root view > container > field (first responder).
class KeyCommandTest : public ::testing::Test {
 protected:
  void SetUp() override {
    window = std::make_shared<KeyCommandOffering<Window>>(Rect::make(0, 0, 400, 800));
    controller = std::make_shared<KeyCommandOffering<ViewController>>();
    container = std::make_shared<KeyCommandOffering<View>>();
    field = std::make_shared<KeyCommandOffering<TextField>>();
    setUp(*window, "window", {{"w", 0}, {"x", 0}});
    setUp(*controller, "controller", {{"c", 0}, {"x", 0}});
    setUp(*container, "container", {{"v", 0}, {"k", KeyModifierFlags::Command}});
    setUp(*field, "field", {{"\r", 0}});
    window->setRootViewController(controller);
    window->makeKeyAndVisible();
    controller->view()->addSubview(container);
    container->addSubview(field);
  }
  template <typename T>
  void setUp(T& r, const char* name, std::vector<std::pair<std::string, uint32_t>> inputs) {
    r.name = name;
    r.inputs = std::move(inputs);
    r.log = &log;
  }

  std::vector<std::string> log;
  std::shared_ptr<KeyCommandOffering<Window>> window;
  std::shared_ptr<KeyCommandOffering<ViewController>> controller;
  std::shared_ptr<KeyCommandOffering<View>> container;
  std::shared_ptr<KeyCommandOffering<TextField>> field;
};

TEST_F(KeyCommandTest, ChainRunsFromTheFirstResponderThroughControllerToWindow) {
  std::vector<const Responder*> chain;
  for (const Responder* r = field.get(); r; r = r->nextResponder()) chain.push_back(r);
  EXPECT_THAT(chain, ElementsAre(field.get(), container.get(), controller->view().get(), controller.get(),
                                 window.get()));

  ASSERT_TRUE(field->becomeFirstResponder());
  struct Case {
    const char* input;
    uint32_t modifiers;
    bool handled;
  };
  for (const auto& c : {Case{"\r", 0, true}, Case{"v", 0, true}, Case{"c", 0, true}, Case{"w", 0, true},
                        Case{"x", 0, true}, Case{"k", KeyModifierFlags::Command, true},
                        Case{"k", KeyModifierFlags::Command | KeyModifierFlags::AlphaShift, true},
                        Case{"k", 0, false}, Case{"k", KeyModifierFlags::Command | KeyModifierFlags::Shift, false},
                        Case{"q", 0, false}}) {
    EXPECT_EQ(dispatchKeyPress(*window, c.input, c.modifiers), c.handled) << c.input << " " << c.modifiers;
  }
  EXPECT_THAT(log, ElementsAre("field:\r", "container:v", "controller:c", "window:w", "controller:x", "container:k",
                               "container:k"))
      << "the nearest responder with the command wins";
  field->endEditing(true);
}

TEST_F(KeyCommandTest, WithoutAFirstResponderTheWindowAloneIsAsked) {
  EXPECT_FALSE(dispatchKeyPress(*window, "c"));
  EXPECT_TRUE(dispatchKeyPress(*window, "x"));
  EXPECT_THAT(log, ElementsAre("window:x"));
}

TEST(FirstResponderTest, OnlyWillingViewsInAWindowBecomeFirstResponder) {
  struct Willing : View {
    bool canBecomeFirstResponder() const override { return true; }
  };
  auto window = Window::create(Rect::make(0, 0, 100, 100));
  auto willing = std::make_shared<Willing>();
  auto unwilling = View::create();
  EXPECT_FALSE(willing->becomeFirstResponder()) << "not in a window";
  window->addSubview(willing);
  window->addSubview(unwilling);
  EXPECT_FALSE(unwilling->becomeFirstResponder());
  EXPECT_TRUE(willing->becomeFirstResponder());
  EXPECT_EQ(window->firstResponder(), willing);
  willing->removeFromSuperview();
  EXPECT_EQ(window->firstResponder(), nullptr) << "a removed view is no longer first responder";
  EXPECT_FALSE(willing->isFirstResponder());
}

}  // namespace
}  // namespace platform::ui
