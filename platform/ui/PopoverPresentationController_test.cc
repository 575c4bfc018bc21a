#include "platform/ui/PopoverPresentationController.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/ui/Diagnostics.h"
#include "platform/ui/Screen.h"
#include "platform/ui/UiTestSupport.h"
#include "platform/ui/Window.h"

namespace platform::ui {
namespace {

using ::testing::HasSubstr;
using testing::finishTransitions;

class PopoverTest : public ::testing::Test {
 protected:
  void SetUp() override {
    finishTransitions();
    screen.usePad();  // 1024 x 1366, regular width
    window = Window::create();
    root = std::make_shared<ViewController>();
    window->setRootViewController(root);
    window->makeKeyAndVisible();
    anchor = View::create();
    root->view()->addSubview(anchor);
  }
  std::shared_ptr<ViewController> makePopover(Size size) {
    auto popover = std::make_shared<ViewController>();
    popover->setModalPresentationStyle(ModalPresentationStyle::Popover);
    popover->setPreferredContentSize(size);
    popover->popoverPresentationController()->setSourceView(anchor);
    return popover;
  }

  ScopedScreenConfiguration screen;
  std::vector<std::string> warnings;
  ScopedWarningHandler captureWarnings{[this](const std::string& m) { warnings.push_back(m); }};
  Window::Ptr window;
  ViewController::Ptr root;
  View::Ptr anchor;
};

TEST_F(PopoverTest, ArrowGoesOnTheFirstPermittedSideWithRoomElseTheRoomiest) {
  struct Case {
    const char* name;
    Rect anchor;
    uint32_t permitted;
    uint32_t arrow;
    Rect frame;
  };
  const Case cases[] = {
      {"room below: arrow up, centred under the source", Rect::make(500, 100, 40, 40), PopoverArrowDirection::Any,
       PopoverArrowDirection::Up, Rect::make(370, 153, 300, 400)},
      {"no room below: arrow down", Rect::make(500, 1200, 40, 40), PopoverArrowDirection::Any,
       PopoverArrowDirection::Down, Rect::make(370, 787, 300, 400)},
      {"pinned to the leading edge, clamped inside", Rect::make(0, 100, 40, 40), PopoverArrowDirection::Any,
       PopoverArrowDirection::Up, Rect::make(10, 153, 300, 400)},
      {"only sideways permitted: left arrow", Rect::make(100, 600, 40, 40),
       PopoverArrowDirection::Left | PopoverArrowDirection::Right, PopoverArrowDirection::Left,
       Rect::make(153, 420, 300, 400)},
      {"up permitted but cramped: shrunk to the room", Rect::make(500, 1000, 40, 40), PopoverArrowDirection::Up,
       PopoverArrowDirection::Up, Rect::make(370, 1053, 300, 303)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    anchor->setFrame(c.anchor);
    auto popover = makePopover(Size{300, 400});
    popover->popoverPresentationController()->setPermittedArrowDirections(c.permitted);
    root->present(popover, false);
    finishTransitions();
    EXPECT_EQ(popover->popoverPresentationController()->arrowDirection(), c.arrow);
    EXPECT_EQ(popover->view()->frame(), c.frame);
    EXPECT_TRUE(root->isVisible()) << "the presenter stays behind a popover";
    root->dismiss(false);
    finishTransitions();
  }
}

TEST_F(PopoverTest, BarButtonItemViewAnchorsThePopover) {
  auto button = View::create(Rect::make(900, 20, 44, 44));
  root->view()->addSubview(button);
  auto item = BarButtonItem::withCustomView(button);
  auto popover = std::make_shared<ViewController>();
  popover->setModalPresentationStyle(ModalPresentationStyle::Popover);
  popover->popoverPresentationController()->setBarButtonItem(item);
  root->present(popover, false);
  finishTransitions();
  EXPECT_EQ(popover->popoverPresentationController()->arrowDirection(), PopoverArrowDirection::Up);
  // The default size, kept clear of the trailing edge.
  EXPECT_EQ(popover->view()->frame(), Rect::make(694, 77, 320, 480));
}

TEST_F(PopoverTest, PopoverWithoutAnchorIsRefused) {
  auto popover = std::make_shared<ViewController>();
  popover->setModalPresentationStyle(ModalPresentationStyle::Popover);
  bool completed = false;
  root->present(popover, false, [&] { completed = true; });
  finishTransitions();
  EXPECT_FALSE(completed);
  EXPECT_EQ(root->presentedViewController(), nullptr);
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_THAT(warnings[0], HasSubstr("without a sourceView or barButtonItem"));
}

class KeepPopoverDelegate : public AdaptivePresentationControllerDelegate {
 public:
  std::optional<ModalPresentationStyle> adaptivePresentationStyle(PresentationController&,
                                                                  const TraitCollection&) override {
    return ModalPresentationStyle::None;
  }
};

TEST_F(PopoverTest, CompactWidthTurnsThePopoverIntoASheetUnlessTheDelegateSaysNone) {
  screen.usePhone();
  window = Window::create();
  window->setWindowSafeAreaInsets(EdgeInsets{47, 0, 34, 0});
  root = std::make_shared<ViewController>();
  window->setRootViewController(root);
  window->makeKeyAndVisible();
  anchor = View::create(Rect::make(20, 100, 40, 40));
  root->view()->addSubview(anchor);

  auto adapted = makePopover(Size{200, 200});
  root->present(adapted, false);
  finishTransitions();
  EXPECT_EQ(adapted->presentationController()->adaptivePresentationStyle(), ModalPresentationStyle::PageSheet);
  EXPECT_EQ(adapted->view()->frame(), Rect::make(0, 57, 390, 787));
  EXPECT_EQ(adapted->popoverPresentationController()->arrowDirection(), PopoverArrowDirection::Unknown);
  root->dismiss(false);
  finishTransitions();

  auto kept = makePopover(Size{200, 200});
  auto delegate = std::make_shared<KeepPopoverDelegate>();
  kept->popoverPresentationController()->setDelegate(delegate);
  root->present(kept, false);
  finishTransitions();
  EXPECT_EQ(kept->presentationController()->adaptivePresentationStyle(), ModalPresentationStyle::Popover);
  EXPECT_EQ(kept->popoverPresentationController()->arrowDirection(), PopoverArrowDirection::Up);
  EXPECT_EQ(kept->view()->frame(), Rect::make(10, 153, 200, 200));
}

}  // namespace
}  // namespace platform::ui
