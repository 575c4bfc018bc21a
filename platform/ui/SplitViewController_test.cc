#include "platform/ui/SplitViewController.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/UiTestSupport.h"
#include "platform/ui/Window.h"

namespace platform::ui {
namespace {

using ::testing::ElementsAre;
using testing::finishTransitions;

class MergingDelegate : public SplitViewControllerDelegate {
 public:
  bool collapseSecondaryViewController(SplitViewController&, const ViewController::Ptr& secondary,
                                       const ViewController::Ptr& primary) override {
    calls.push_back("collapse");
    auto nav = std::static_pointer_cast<NavigationController>(primary);
    auto detail = std::static_pointer_cast<NavigationController>(secondary);
    auto all = nav->viewControllers();
    for (const auto& vc : detail->viewControllers()) all.push_back(vc);
    nav->setViewControllers(all, false);  // takes them from the detail column
    return true;
  }
  ViewController::Ptr separateSecondaryViewController(SplitViewController&, const ViewController::Ptr& primary) override {
    calls.push_back("separate");
    auto nav = std::static_pointer_cast<NavigationController>(primary);
    auto all = nav->viewControllers();
    nav->setViewControllers({all.front()}, false);
    secondary->setViewControllers(std::vector<ViewController::Ptr>(all.begin() + 1, all.end()), false);
    return secondary;
  }
  std::vector<std::string> calls;
  NavigationController::Ptr secondary;
};

class SplitTest : public ::testing::Test {
 protected:
  void SetUp() override {
    finishTransitions();
    screen.usePad();
    split->setViewControllers({primary, secondary});
    delegate->secondary = secondary;
    split->setDelegate(delegate);
  }
  ScopedScreenConfiguration screen;
  ViewController::Ptr a = std::make_shared<ViewController>();
  ViewController::Ptr b = std::make_shared<ViewController>();
  NavigationController::Ptr primary = NavigationController::create(a);
  NavigationController::Ptr secondary = NavigationController::create(b);
  SplitViewController::Ptr split = SplitViewController::create();
  std::shared_ptr<MergingDelegate> delegate = std::make_shared<MergingDelegate>();
};

TEST_F(SplitTest, ExpandedOnAPadWithBothColumns) {
  auto window = Window::create();
  window->setRootViewController(split);
  window->makeKeyAndVisible();
  EXPECT_FALSE(split->isCollapsed());
  EXPECT_EQ(split->displayMode(), SplitViewDisplayMode::OneBesideSecondary);
  EXPECT_THAT(split->viewControllers(), ElementsAre(primary, secondary));
  EXPECT_EQ(b->splitViewController(), split);
  EXPECT_TRUE(primary->isVisible());
  EXPECT_TRUE(secondary->isVisible());
}

TEST_F(SplitTest, CompactWidthCollapsesThroughTheDelegateAndRegularExpands) {
  auto window = Window::create();
  window->setRootViewController(split);
  window->makeKeyAndVisible();

  TraitCollection compact;
  compact.horizontalSizeClass = UserInterfaceSizeClass::Compact;
  Screen::main().setTraitCollection(compact);
  finishTransitions();
  EXPECT_TRUE(split->isCollapsed());
  EXPECT_THAT(split->viewControllers(), ElementsAre(primary));
  EXPECT_THAT(primary->viewControllers(), ElementsAre(a, b));
  EXPECT_TRUE(secondary->viewControllers().empty());
  EXPECT_EQ(secondary->parent(), nullptr);

  TraitCollection regular;
  regular.horizontalSizeClass = UserInterfaceSizeClass::Regular;
  Screen::main().setTraitCollection(regular);
  finishTransitions();
  EXPECT_FALSE(split->isCollapsed());
  EXPECT_THAT(primary->viewControllers(), ElementsAre(a));
  EXPECT_THAT(secondary->viewControllers(), ElementsAre(b));
  EXPECT_THAT(delegate->calls, ElementsAre("collapse", "separate"));
}

TEST_F(SplitTest, WithoutADelegateCollapseKeepsThePrimaryAndExpandRestoresTheSecondary) {
  split->setDelegate({});
  split->collapse();
  EXPECT_THAT(split->viewControllers(), ElementsAre(primary));
  EXPECT_EQ(split->displayMode(), SplitViewDisplayMode::SecondaryOnly);
  split->expand();
  EXPECT_THAT(split->viewControllers(), ElementsAre(primary, secondary));
}

TEST_F(SplitTest, ShowDetailReplacesTheSecondaryWhileExpanded) {
  split->setDelegate({});
  auto detail = std::make_shared<ViewController>();
  split->showDetailViewController(detail, nullptr);
  EXPECT_THAT(split->viewControllers(), ElementsAre(primary, detail));
  EXPECT_EQ(secondary->parent(), nullptr);
}

}  // namespace
}  // namespace platform::ui
