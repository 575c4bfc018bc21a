#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/dispatch/Clock.h"
#include "platform/ui/Diagnostics.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/PopoverPresentationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TouchSimulator.h"
#include "platform/ui/UiTestSupport.h"
#include "platform/ui/Window.h"

namespace platform::ui {
namespace {

using testing::finishTransitions;

struct DismissalLog : AdaptivePresentationControllerDelegate {
  bool allow = true;
  std::vector<std::string> log;
  bool presentationControllerShouldDismiss(PresentationController&) override {
    log.push_back("should");
    return allow;
  }
  void presentationControllerWillDismiss(PresentationController&) override { log.push_back("will"); }
  void presentationControllerDidDismiss(PresentationController&) override { log.push_back("did"); }
  void presentationControllerDidAttemptToDismiss(PresentationController&) override { log.push_back("attempt"); }
};

// A pad window with a popover of 300 x 400 under a source at (500, 100):
// the bubble spans (370, 153) to (670, 553). A toolbar button at the top left
// passes touches through; another view beside it does not.
class PopoverPassthroughTest : public ::testing::Test {
 protected:
  void SetUp() override {
    finishTransitions();
    screen.usePad();
    window = Window::create();
    root = std::make_shared<ViewController>();
    window->setRootViewController(root);
    window->makeKeyAndVisible();
    anchor = View::create(Rect::make(500, 100, 40, 40));
    passthrough = View::create(Rect::make(0, 0, 100, 50));
    other = View::create(Rect::make(100, 0, 100, 50));
    for (const auto& v : {anchor, passthrough, other}) root->view()->addSubview(v);
    passthrough->addGestureRecognizer(
        std::make_shared<TapGestureRecognizer>([this](GestureRecognizer&) { ++passthroughTaps; }));
    other->addGestureRecognizer(std::make_shared<TapGestureRecognizer>([this](GestureRecognizer&) { ++otherTaps; }));
    presentPopover();
  }
  void presentPopover() {
    popover = std::make_shared<ViewController>();
    popover->setModalPresentationStyle(ModalPresentationStyle::Popover);
    popover->setPreferredContentSize(Size{300, 400});
    pc = popover->popoverPresentationController();
    pc->setSourceView(anchor);
    pc->setPassthroughViews({passthrough});
    pc->setDelegate(delegate);
    root->present(popover, false);
    finishTransitions();
  }

  platform::dispatch::ScopedManualClock clock;
  ScopedScreenConfiguration screen;
  std::vector<std::string> warnings;
  ScopedWarningHandler captureWarnings{[this](const std::string& m) { warnings.push_back(m); }};
  Window::Ptr window;
  ViewController::Ptr root, popover;
  std::shared_ptr<PopoverPresentationController> pc;
  View::Ptr anchor, passthrough, other;
  std::shared_ptr<DismissalLog> delegate = std::make_shared<DismissalLog>();
  int passthroughTaps = 0, otherTaps = 0;
};

TEST_F(PopoverPassthroughTest, TouchesReachPassthroughViewsAndDismissElsewhereOutside) {
  struct Case {
    const char* name;
    Point point;
    int passthroughTaps;
    bool dismissed;
  };
  const Case cases[] = {
      {"inside the popover", {500, 300}, 0, false},
      {"on the passthrough view", {50, 25}, 1, false},
      {"on a view that is not passed through", {150, 25}, 0, true},
      {"on empty space", {900, 1200}, 0, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    if (!root->presentedViewController()) presentPopover();
    passthroughTaps = otherTaps = 0;
    delegate->log.clear();
    ASSERT_EQ(popover->view()->frame(), Rect::make(370, 153, 300, 400));

    testing::TouchSimulator(window).tap(c.point);
    finishTransitions();
    EXPECT_EQ(passthroughTaps, c.passthroughTaps);
    EXPECT_EQ(otherTaps, 0) << "a touch outside the popover goes to it, not to the views behind";
    EXPECT_EQ(root->presentedViewController() == nullptr, c.dismissed);
    const std::vector<std::string> expected =
        c.dismissed ? std::vector<std::string>{"should", "will", "did"} : std::vector<std::string>{};
    EXPECT_EQ(delegate->log, expected);
  }
  EXPECT_TRUE(warnings.empty());
}

TEST_F(PopoverPassthroughTest, TheDelegateOrModalInPresentationKeepsThePopover) {
  testing::TouchSimulator touches(window);
  delegate->allow = false;
  touches.tap({900, 1200});
  finishTransitions();
  EXPECT_EQ(root->presentedViewController(), popover);
  EXPECT_EQ(delegate->log, (std::vector<std::string>{"should", "attempt"}));

  delegate->allow = true;
  delegate->log.clear();
  popover->setModalInPresentation(true);
  touches.tap({900, 1200});
  finishTransitions();
  EXPECT_EQ(root->presentedViewController(), popover);
  EXPECT_EQ(delegate->log, (std::vector<std::string>{"attempt"}));

  popover->setModalInPresentation(false);
  pc->setPassthroughViews({});
  touches.tap({50, 25});
  finishTransitions();
  EXPECT_EQ(passthroughTaps, 0) << "no longer passed through";
  EXPECT_EQ(root->presentedViewController(), nullptr);
}

TEST_F(PopoverPassthroughTest, AdaptedToASheetATouchOutsideDoesNotDismiss) {
  root->dismiss(false);
  finishTransitions();
  screen.usePhone();
  window = Window::create();
  root = std::make_shared<ViewController>();
  window->setRootViewController(root);
  window->makeKeyAndVisible();
  anchor = View::create(Rect::make(20, 100, 40, 40));
  root->view()->addSubview(anchor);
  popover = std::make_shared<ViewController>();
  popover->setModalPresentationStyle(ModalPresentationStyle::Popover);
  popover->popoverPresentationController()->setSourceView(anchor);
  root->present(popover, false);
  finishTransitions();
  ASSERT_EQ(popover->presentationController()->adaptivePresentationStyle(), ModalPresentationStyle::PageSheet);

  testing::TouchSimulator(window).tap({200, 20});
  finishTransitions();
  EXPECT_EQ(root->presentedViewController(), popover);
}

}  // namespace
}  // namespace platform::ui
