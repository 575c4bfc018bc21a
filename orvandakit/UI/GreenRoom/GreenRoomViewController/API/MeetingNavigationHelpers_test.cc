#include "orvandakit/UI/GreenRoom/GreenRoomViewController/API/MeetingNavigationHelpers.h"

#include <gtest/gtest.h>

#include "orvandakit/Clients/Qem/TabBarGuest/CallTabViewControllerAPI.h"
#include "orvandakit/UI/OngoingCallMonitor/VideoCallViewController.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/UiTestSupport.h"
#include "platform/ui/Window.h"

namespace {

using platform::ui::ModalPresentationStyle;
using platform::ui::ViewController;

class FakeCallScreen final : public VideoCallViewController {
 public:
  void callDidLeave(const std::shared_ptr<const CallLeftEvent>&) override {}
  void willPresentAgain() override {}
};

class NavigationHelpersTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::ui::testing::finishTransitions();
    window_ = platform::ui::Window::create();
    root_ = std::make_shared<ViewController>();
    window_->setRootViewController(root_);
    window_->makeKeyAndVisible();
  }
  ViewController::Ptr screen(ModalPresentationStyle style) {
    auto s = std::make_shared<ViewController>();
    s->setModalPresentationStyle(style);
    return s;
  }
  void present(const ViewController::Ptr& over, const ViewController::Ptr& screen) {
    over->present(screen, false);
    platform::ui::testing::finishTransitions();
  }
  // Runs the helper and lets its dismissal finish; answers how often the
  // completion ran.
  int dismissTransient() {
    int completions = 0;
    DismissTransientPresentations(root_, false, [&] { ++completions; });
    platform::ui::testing::finishTransitions();
    return completions;
  }

  platform::ui::Window::Ptr window_;
  ViewController::Ptr root_;
};

TEST_F(NavigationHelpersTest, TransientScreensGoWithEverythingAboveThem) {
  struct Case {
    const char* name;
    std::vector<ModalPresentationStyle> chain;  // FullScreen etc.; Custom marks an alert below
    bool alertOnTop;
    size_t remaining;  // chain length after the helper, root included
  };
  const Case cases[] = {
      {"alert over a sheet: the sheet stays", {ModalPresentationStyle::PageSheet}, true, 2},
      {"alert over a full-screen screen", {ModalPresentationStyle::FullScreen}, true, 2},
      {"popover from the root", {ModalPresentationStyle::Popover}, false, 1},
      {"custom under a sheet", {ModalPresentationStyle::Custom, ModalPresentationStyle::PageSheet}, false, 1},
      {"nothing presented", {}, false, 1},
      {"only a sheet", {ModalPresentationStyle::PageSheet}, false, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    ViewController::Ptr top = root_;
    for (auto style : c.chain) {
      auto next = screen(style);
      present(top, next);
      top = next;
    }
    if (c.alertOnTop) present(top, platform::ui::AlertController::create("t", "m"));
    EXPECT_EQ(dismissTransient(), 1);
    EXPECT_EQ(PresentationChain(root_).size(), c.remaining);
  }
}

TEST_F(NavigationHelpersTest, FindsTheCallScreenAndClearsWhatItPresents) {
  EXPECT_FALSE(IsVideoCallPresented(root_));
  EXPECT_FALSE(IsVideoCallPresented(nullptr));
  auto call = std::make_shared<FakeCallScreen>();
  call->setModalPresentationStyle(ModalPresentationStyle::FullScreen);
  present(root_, call);
  EXPECT_EQ(PresentedVideoCallViewController(root_), call);

  DismissOverVideoCall(root_, false);  // presents nothing: no effect
  platform::ui::testing::finishTransitions();
  EXPECT_EQ(PresentationChain(root_).size(), 2u);

  present(call, screen(ModalPresentationStyle::PageSheet));
  DismissOverVideoCall(root_, false);
  platform::ui::testing::finishTransitions();
  EXPECT_EQ(PresentationChain(root_).size(), 2u);
  EXPECT_TRUE(IsVideoCallPresented(root_));
}

TEST(CallTabInStackTest, FirstCallTabInStackOrder) {
  auto plain = std::make_shared<ViewController>();
  auto first = std::make_shared<CallTabViewController>();
  auto second = std::make_shared<CallTabViewController>();
  EXPECT_EQ(CallTabViewControllerInStack({plain, first, second}), first);
  EXPECT_EQ(CallTabViewControllerInStack({plain}), nullptr);
  EXPECT_EQ(CallTabViewControllerInStack({}), nullptr);
}

}  // namespace
