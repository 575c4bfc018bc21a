#include "platform/ui/ViewController.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/ui/Diagnostics.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Transitioning.h"
#include "platform/ui/UiTestSupport.h"
#include "platform/ui/Window.h"

namespace platform::ui {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using testing::EventLog;
using testing::finishTransitions;
using testing::HeldAnimator;
using testing::RecordingViewController;

class PresentationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    finishTransitions();
    window = Window::create();
    root = RecordingViewController::create("root", log);
    window->setRootViewController(root);
    window->makeKeyAndVisible();
    log->clear();
  }
  std::shared_ptr<RecordingViewController> make(const std::string& name) {
    return RecordingViewController::create(name, log);
  }

  std::shared_ptr<EventLog> log = std::make_shared<EventLog>();
  std::vector<std::string> warnings;
  ScopedWarningHandler captureWarnings{[this](const std::string& m) { warnings.push_back(m); }};
  Window::Ptr window;
  std::shared_ptr<RecordingViewController> root;
};

TEST_F(PresentationTest, PresentLinksAtOnceAndFinishesOnTheMainQueue) {
  auto modal = make("modal");
  bool done = false;
  root->present(modal, true, [&] {
    log->push_back("completion");
    done = true;
  });

  EXPECT_EQ(root->presentedViewController(), modal);
  EXPECT_EQ(modal->presentingViewController(), root);
  EXPECT_TRUE(modal->isBeingPresented());
  EXPECT_FALSE(done);
  EXPECT_THAT(*log, ElementsAre("modal.didLoad", "modal.willAppear"));

  finishTransitions();
  EXPECT_TRUE(done);
  EXPECT_FALSE(modal->isBeingPresented());
  EXPECT_THAT(*log, ElementsAre("modal.didLoad", "modal.willAppear", "modal.didAppear", "completion"));
  EXPECT_EQ(window->topViewController(), modal);
  EXPECT_EQ(modal->view()->window(), window);
}

TEST_F(PresentationTest, FullScreenPresentationTakesThePresenterOffScreenUntilDismissed) {
  auto modal = make("modal");
  modal->setModalPresentationStyle(ModalPresentationStyle::FullScreen);
  root->present(modal, false);
  finishTransitions();
  EXPECT_THAT(*log, ElementsAre("modal.didLoad", "modal.willAppear", "root.willDisappear", "modal.didAppear",
                                "root.didDisappear"));
  log->clear();

  root->dismiss(false, [&] { log->push_back("completion"); });
  EXPECT_TRUE(modal->isBeingDismissed());
  EXPECT_EQ(root->presentedViewController(), modal) << "stays linked until the dismissal ends";
  finishTransitions();
  EXPECT_THAT(*log, ElementsAre("modal.willDisappear", "root.willAppear", "modal.didDisappear", "root.didAppear",
                                "completion"));
  EXPECT_EQ(root->presentedViewController(), nullptr);
  EXPECT_EQ(modal->presentingViewController(), nullptr);
  EXPECT_EQ(modal->view()->superview(), nullptr);
}

TEST_F(PresentationTest, DismissingFromTheRootRemovesTheWholeChain) {
  auto first = make("first");
  auto second = make("second");
  root->present(first, false);
  finishTransitions();
  first->present(second, false);
  finishTransitions();
  ASSERT_EQ(window->topViewController(), second);
  log->clear();

  int completions = 0;
  root->dismiss(true, [&] { ++completions; });
  EXPECT_TRUE(first->isBeingDismissed());
  EXPECT_TRUE(second->isBeingDismissed());
  EXPECT_EQ(window->topViewController(), root);
  finishTransitions();
  EXPECT_EQ(completions, 1);
  EXPECT_EQ(root->presentedViewController(), nullptr);
  EXPECT_EQ(first->presentedViewController(), nullptr);
  EXPECT_EQ(second->presentingViewController(), nullptr);
  EXPECT_THAT(*log, ElementsAre("first.willDisappear", "second.willDisappear", "first.didDisappear",
                                "second.didDisappear"));
}

TEST_F(PresentationTest, PresentedControllerDismissesItselfAndASecondDismissWaitsForTheFirst) {
  auto modal = make("modal");
  root->present(modal, false);
  finishTransitions();

  std::vector<std::string> order;
  modal->dismiss(true, [&] { order.push_back("first"); });
  modal->dismiss(true, [&] { order.push_back("second"); });
  EXPECT_TRUE(order.empty());
  finishTransitions();
  EXPECT_THAT(order, ElementsAre("first", "second"));
  EXPECT_EQ(root->presentedViewController(), nullptr);
}

TEST_F(PresentationTest, DismissWithNothingPresentedStillCompletesLater) {
  bool done = false;
  root->dismiss(false, [&] { done = true; });
  EXPECT_FALSE(done);
  finishTransitions();
  EXPECT_TRUE(done);
}

TEST_F(PresentationTest, RefusedPresentationsWarnAndChangeNothing) {
  auto first = make("first");
  auto second = make("second");
  root->present(first, false);
  bool secondDone = false;
  root->present(second, false, [&] { secondDone = true; });  // root already presents
  finishTransitions();
  EXPECT_FALSE(secondDone);
  EXPECT_EQ(root->presentedViewController(), first);
  EXPECT_EQ(second->presentingViewController(), nullptr);
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_THAT(warnings[0], HasSubstr("already presenting"));

  auto nav = NavigationController::create(make("child"));
  first->present(nav->viewControllers()[0], false);  // a child cannot be presented
  EXPECT_EQ(first->presentedViewController(), nullptr);
  EXPECT_EQ(warnings.size(), 2u);
}

TEST_F(PresentationTest, ChildrenPresentFromTheirOutermostAncestor) {
  auto child = make("child");
  auto nav = NavigationController::create(child);
  auto modal = make("modal");
  root->present(nav, false);
  finishTransitions();

  child->present(modal, false);
  finishTransitions();
  EXPECT_EQ(nav->presentedViewController(), modal);
  EXPECT_EQ(child->presentedViewController(), modal);
  EXPECT_EQ(modal->presentingViewController(), nav);
  EXPECT_EQ(child->presentingViewController(), root);
  EXPECT_EQ(nav->visibleViewController(), modal);
}

class HeldTransitioningDelegate : public ViewControllerTransitioningDelegate {
 public:
  std::shared_ptr<AnimatedTransitioning> animationControllerForPresented(const ViewController::Ptr&,
                                                                         const ViewController::Ptr&,
                                                                         const ViewController::Ptr&) override {
    return presentAnimator;
  }
  std::shared_ptr<HeldAnimator> presentAnimator = std::make_shared<HeldAnimator>();
};

TEST_F(PresentationTest, CustomAnimatorDecidesWhenAnAnimatedPresentationEnds) {
  auto delegate = std::make_shared<HeldTransitioningDelegate>();
  auto modal = make("modal");
  modal->setTransitioningDelegate(delegate);
  bool done = false;
  root->present(modal, true, [&] { done = true; });
  ASSERT_TRUE(delegate->presentAnimator->held);
  EXPECT_EQ(delegate->presentAnimator->held->toViewController(), modal);
  // The container is the presentation's own view spread over the window.
  EXPECT_EQ(delegate->presentAnimator->held->containerView()->superview(), window);
  EXPECT_EQ(delegate->presentAnimator->held->containerView()->frame(), window->bounds());

  finishTransitions();
  EXPECT_FALSE(done) << "the animation has not completed";
  delegate->presentAnimator->held->completeTransition(true);
  finishTransitions();
  EXPECT_TRUE(done);
  EXPECT_EQ(delegate->presentAnimator->ended, true);
  EXPECT_TRUE(modal->isVisible());
}

TEST_F(PresentationTest, NonAnimatedPresentationIgnoresTheTransitioningDelegate) {
  auto delegate = std::make_shared<HeldTransitioningDelegate>();
  auto modal = make("modal");
  modal->setTransitioningDelegate(delegate);
  bool done = false;
  root->present(modal, false, [&] { done = true; });
  finishTransitions();
  EXPECT_TRUE(done);
  EXPECT_FALSE(delegate->presentAnimator->held);
}

TEST(ViewControllerTest, ViewLoadsLazilyOnce) {
  auto log = std::make_shared<EventLog>();
  auto vc = RecordingViewController::create("a", log);
  EXPECT_FALSE(vc->isViewLoaded());
  auto v = vc->view();
  EXPECT_TRUE(vc->isViewLoaded());
  EXPECT_EQ(vc->view(), v);
  EXPECT_EQ(v->owningViewController(), vc);
  EXPECT_THAT(*log, ElementsAre("a.didLoad"));
}

TEST(ViewControllerTest, ChildrenLinkAndAppearWithTheirViewInAVisibleParent) {
  testing::finishTransitions();
  auto log = std::make_shared<EventLog>();
  auto window = Window::create();
  auto parent = RecordingViewController::create("parent", log);
  window->setRootViewController(parent);
  window->makeKeyAndVisible();
  log->clear();

  auto child = RecordingViewController::create("child", log);
  parent->addChild(child);
  parent->view()->addSubview(child->view());
  child->didMoveToParent(parent.get());
  EXPECT_EQ(child->parent(), parent);
  EXPECT_THAT(*log, ElementsAre("child.willMoveToParent", "child.didLoad", "child.willAppear", "child.didAppear",
                                "child.didMoveToParent"));
  log->clear();

  child->willMoveToParent(nullptr);
  child->view()->removeFromSuperview();
  child->removeFromParent();
  EXPECT_EQ(child->parent(), nullptr);
  EXPECT_TRUE(parent->children().empty());
  EXPECT_THAT(*log, ElementsAre("child.willMoveToNil", "child.willDisappear", "child.didDisappear",
                                "child.didMoveToNil"));
}

TEST(ViewControllerTest, TitleNamesTheNavigationAndTabItems) {
  auto vc = std::make_shared<ViewController>();
  auto item = vc->tabBarItem();
  vc->setTitle("Calls");
  EXPECT_EQ(vc->navigationItem().title, "Calls");
  EXPECT_EQ(item->title(), "Calls");
}

class StyledController : public ViewController {
 public:
  explicit StyledController(StatusBarStyle s) : style(s) {}
  StatusBarStyle preferredStatusBarStyle() const override { return style; }
  StatusBarStyle style;
};

TEST(ViewControllerTest, StatusBarStyleComesFromTheNamedChild) {
  auto top = std::make_shared<StyledController>(StatusBarStyle::LightContent);
  auto nav = NavigationController::create(top);
  EXPECT_EQ(nav->effectiveStatusBarStyle(), StatusBarStyle::LightContent);
}

}  // namespace
}  // namespace platform::ui
