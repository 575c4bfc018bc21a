#include "platform/ui/NavigationController.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/ui/Diagnostics.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/Transitioning.h"
#include "platform/ui/UiTestSupport.h"
#include "platform/ui/Window.h"

namespace platform::ui {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using testing::EventLog;
using testing::finishTransitions;
using testing::HeldAnimator;
using testing::RecordingViewController;

class RecordingDelegate : public NavigationControllerDelegate {
 public:
  explicit RecordingDelegate(std::shared_ptr<EventLog> log) : log_(std::move(log)) {}
  void willShowViewController(NavigationController&, const ViewController::Ptr& vc, bool animated) override {
    log_->push_back("willShow " + name(vc) + (animated ? " animated" : ""));
  }
  void didShowViewController(NavigationController&, const ViewController::Ptr& vc, bool animated) override {
    log_->push_back("didShow " + name(vc) + (animated ? " animated" : ""));
  }
  std::optional<uint32_t> supportedInterfaceOrientations(NavigationController&) override { return orientations; }
  std::shared_ptr<AnimatedTransitioning> animationControllerForOperation(NavigationController&,
                                                                         NavigationOperation op,
                                                                         const ViewController::Ptr&,
                                                                         const ViewController::Ptr&) override {
    operations.push_back(op);
    return animator;
  }

  std::optional<uint32_t> orientations;
  std::shared_ptr<AnimatedTransitioning> animator;
  std::vector<NavigationOperation> operations;

 private:
  static std::string name(const ViewController::Ptr& vc) {
    auto r = std::dynamic_pointer_cast<RecordingViewController>(vc);
    return r ? r->name() : "?";
  }
  std::shared_ptr<EventLog> log_;
};

class NavigationTest : public ::testing::Test {
 public:
  void SetUp() override {
    finishTransitions();
    a = make("a");
    b = make("b");
    c = make("c");
    d = make("d");
    nav = NavigationController::create(a);
    nav->setDelegate(delegate);
    finishTransitions();
    log->clear();
  }
  std::shared_ptr<RecordingViewController> make(const std::string& name) {
    return RecordingViewController::create(name, log);
  }
  void showInWindow() {
    window = Window::create();
    window->setRootViewController(nav);
    window->makeKeyAndVisible();
    finishTransitions();
    log->clear();
  }
  std::vector<ViewController::Ptr> stack(std::initializer_list<ViewController::Ptr> l) { return l; }

  std::shared_ptr<EventLog> log = std::make_shared<EventLog>();
  std::shared_ptr<RecordingDelegate> delegate = std::make_shared<RecordingDelegate>(log);
  std::vector<std::string> warnings;
  ScopedWarningHandler captureWarnings{[this](const std::string& m) { warnings.push_back(m); }};
  std::shared_ptr<RecordingViewController> a, b, c, d;
  NavigationController::Ptr nav;
  Window::Ptr window;
};

TEST_F(NavigationTest, PushChangesTheStackAtOnceAndTellsTheDelegateWhenTheTransitionEnds) {
  showInWindow();
  bool done = false;
  nav->pushViewController(b, true, [&] {
    log->push_back("completion");
    done = true;
  });
  EXPECT_EQ(nav->viewControllers(), stack({a, b}));
  EXPECT_EQ(nav->topViewController(), b);
  EXPECT_EQ(b->navigationController(), nav);
  EXPECT_TRUE(nav->isTransitioning());
  EXPECT_FALSE(done);

  finishTransitions();
  EXPECT_TRUE(done);
  EXPECT_FALSE(nav->isTransitioning());
  EXPECT_THAT(*log, ElementsAre("b.willMoveToParent", "a.willDisappear", "b.didLoad", "b.willAppear",
                                "willShow b animated", "a.didDisappear", "b.didAppear", "b.didMoveToParent",
                                "didShow b animated", "completion"));
  EXPECT_EQ(b->view()->superview(), nav->view());
  EXPECT_EQ(a->view()->superview(), nullptr);
}

TEST_F(NavigationTest, PopDetachesThePoppedControllerWhenTheTransitionEnds) {
  nav->pushViewController(b, false);
  finishTransitions();
  showInWindow();

  auto popped = nav->popViewController(true);
  EXPECT_EQ(popped, b);
  EXPECT_EQ(nav->viewControllers(), stack({a}));
  EXPECT_EQ(b->parent(), nav) << "still attached while it animates away";
  finishTransitions();
  EXPECT_EQ(b->parent(), nullptr);
  EXPECT_THAT(*log, ElementsAre("b.willMoveToNil", "b.willDisappear", "a.didLoad", "a.willAppear",
                                "willShow a animated",
                                "b.didDisappear", "a.didAppear", "b.didMoveToNil", "didShow a animated"));
}

TEST_F(NavigationTest, PopOperationsOnTheStack) {
  struct Case {
    const char* name;
    std::function<std::vector<ViewController::Ptr>(NavigationTest&)> pop;
    std::vector<std::string> popped;
    std::vector<std::string> left;
  };
  const std::vector<Case> cases = {
      {"pop", [](NavigationTest& t) { return std::vector<ViewController::Ptr>{t.nav->popViewController(false)}; },
       {"d"}, {"a", "b", "c"}},
      {"popToRoot", [](NavigationTest& t) { return t.nav->popToRootViewController(false); }, {"b", "c", "d"}, {"a"}},
      {"popTo b", [](NavigationTest& t) { return t.nav->popToViewController(t.b, false); }, {"c", "d"}, {"a", "b"}},
      {"popTo top", [](NavigationTest& t) { return t.nav->popToViewController(t.d, false); }, {}, {"a", "b", "c", "d"}},
      {"popTo stranger",
       [](NavigationTest& t) { return t.nav->popToViewController(std::make_shared<ViewController>(), false); },
       {},
       {"a", "b", "c", "d"}},
  };
  auto names = [](const std::vector<ViewController::Ptr>& list) {
    std::vector<std::string> out;
    for (const auto& vc : list) out.push_back(std::static_pointer_cast<RecordingViewController>(vc)->name());
    return out;
  };
  for (const auto& tc : cases) {
    SCOPED_TRACE(tc.name);
    nav->setViewControllers({a, b, c, d}, false);
    finishTransitions();
    bool done = false;
    auto popped = tc.pop(*this);
    nav->pushViewController(nullptr, false, [&] { done = true; });  // refused: completion still runs
    finishTransitions();
    EXPECT_TRUE(done);
    EXPECT_EQ(names(popped), tc.popped);
    EXPECT_EQ(names(nav->viewControllers()), tc.left);
    for (const auto& vc : popped) EXPECT_EQ(vc->parent(), nullptr);
  }
}

TEST_F(NavigationTest, PopOnASingleControllerStackPopsNothingButCompletes) {
  bool done = false;
  EXPECT_EQ(nav->popViewController(true, [&] { done = true; }), nullptr);
  EXPECT_THAT(nav->popToRootViewController(true), IsEmpty());
  finishTransitions();
  EXPECT_TRUE(done);
  EXPECT_EQ(nav->viewControllers(), stack({a}));
  EXPECT_THAT(*log, IsEmpty()) << "no transition, no delegate call";
}

TEST_F(NavigationTest, SetViewControllersReplacesTheStackAndDropsDuplicates) {
  nav->pushViewController(b, false);
  finishTransitions();
  log->clear();

  nav->setViewControllers({c, d, c}, false);
  EXPECT_EQ(nav->viewControllers(), stack({c, d}));
  EXPECT_EQ(warnings.size(), 1u);
  finishTransitions();
  EXPECT_EQ(a->parent(), nullptr);
  EXPECT_EQ(b->parent(), nullptr);
  EXPECT_EQ(c->navigationController(), nav);
  EXPECT_EQ(*log, (EventLog{"a.willMoveToNil", "b.willMoveToNil", "c.willMoveToParent", "d.willMoveToParent",
                            "willShow d", "a.didMoveToNil", "b.didMoveToNil", "c.didMoveToParent",
                            "d.didMoveToParent", "didShow d"}));
}

TEST_F(NavigationTest, RefusedPushesWarnAndLeaveTheStackAlone) {
  auto otherNav = NavigationController::create(c);
  auto nested = NavigationController::create(d);
  struct Case {
    const char* name;
    ViewController::Ptr vc;
  };
  for (const auto& tc : {Case{"already on the stack", a}, Case{"child of another", c}, Case{"navigation", nested}}) {
    SCOPED_TRACE(tc.name);
    warnings.clear();
    bool done = false;
    nav->pushViewController(tc.vc, true, [&] { done = true; });
    finishTransitions();
    EXPECT_TRUE(done);
    EXPECT_EQ(nav->viewControllers(), stack({a}));
    EXPECT_EQ(warnings.size(), 1u);
  }
}

TEST_F(NavigationTest, ASecondTransitionFinishesTheRunningOneFirst) {
  nav->pushViewController(b, true);
  nav->pushViewController(c, true);
  EXPECT_EQ(*log, (EventLog{"b.willMoveToParent", "willShow b animated", "b.didMoveToParent", "didShow b animated",
                            "c.willMoveToParent", "willShow c animated"}));
  finishTransitions();
  EXPECT_EQ(log->back(), "didShow c animated");
  EXPECT_EQ(nav->viewControllers(), stack({a, b, c}));
}

TEST_F(NavigationTest, AControllerTakenByAnotherContainerLeavesTheStack) {
  nav->setViewControllers({a, b, c}, false);
  finishTransitions();
  auto other = NavigationController::create();
  other->setViewControllers({c, d}, false);
  EXPECT_EQ(nav->viewControllers(), stack({a, b}));
  EXPECT_EQ(c->navigationController(), other);
  b->removeFromParent();
  EXPECT_EQ(nav->viewControllers(), stack({a}));
  finishTransitions();
  EXPECT_EQ(other->viewControllers(), stack({c, d}));
}

TEST_F(NavigationTest, DelegateIsHeldWeakly) {
  delegate.reset();
  nav->pushViewController(b, false);
  finishTransitions();
  EXPECT_EQ(nav->delegate(), nullptr);
  EXPECT_EQ(nav->topViewController(), b);
}

TEST_F(NavigationTest, DelegateAnimatorEndsAnimatedTransitions) {
  auto animator = std::make_shared<HeldAnimator>(0.35);
  delegate->animator = animator;
  nav->pushViewController(b, true);
  nav->popViewController(false);  // not animated: the animator is not asked
  ASSERT_TRUE(animator->held);
  EXPECT_EQ(animator->held->fromViewController(), a);
  EXPECT_EQ(animator->held->toViewController(), b);
  EXPECT_THAT(delegate->operations, ElementsAre(NavigationOperation::Push));

  animator->held.reset();
  nav->pushViewController(c, true);
  finishTransitions();
  EXPECT_NE(log->back(), "didShow c animated") << "waits for the animator";
  animator->held->completeTransition(true);
  finishTransitions();
  EXPECT_EQ(log->back(), "didShow c animated");
}

TEST_F(NavigationTest, OrientationsComeFromTheDelegateOrTheVisibleController) {
  delegate->orientations = InterfaceOrientationMask::Portrait;
  EXPECT_EQ(nav->supportedInterfaceOrientations(), InterfaceOrientationMask::Portrait);
  delegate->orientations.reset();
  EXPECT_EQ(nav->supportedInterfaceOrientations(), a->supportedInterfaceOrientations());
}

class RefusingGestureDelegate : public GestureRecognizerDelegate {
 public:
  bool gestureRecognizerShouldBegin(GestureRecognizer&) override { return allow; }
  bool allow = false;
};

TEST_F(NavigationTest, InteractivePopGestureExistsOnceTheViewIsLoadedAndPops) {
  EXPECT_EQ(nav->interactivePopGestureRecognizer(), nullptr);
  nav->loadViewIfNeeded();
  auto gesture = nav->interactivePopGestureRecognizer();
  ASSERT_NE(gesture, nullptr);
  EXPECT_EQ(gesture->view(), nav->view());

  nav->pushViewController(b, false);
  finishTransitions();
  auto refusing = std::make_shared<RefusingGestureDelegate>();
  gesture->setDelegate(refusing);
  EXPECT_FALSE(gesture->recognize());
  EXPECT_EQ(nav->topViewController(), b);
  refusing->allow = true;
  EXPECT_TRUE(gesture->recognize());
  finishTransitions();
  EXPECT_EQ(nav->viewControllers(), stack({a}));
}

TEST_F(NavigationTest, BarsAndItems) {
  EXPECT_FALSE(nav->isNavigationBarHidden());
  EXPECT_TRUE(nav->isToolbarHidden());
  nav->setNavigationBarHidden(true, true);
  EXPECT_TRUE(nav->isNavigationBarHidden());
  b->navigationItem().setRightBarButtonItem(BarButtonItem::withTitle("Done", BarButtonItemStyle::Done));
  nav->pushViewController(b, false);
  ASSERT_NE(nav->navigationBar()->topItem(), nullptr);
  EXPECT_EQ(nav->navigationBar()->topItem()->title, "b");
  EXPECT_EQ(nav->navigationBar()->topItem()->rightBarButtonItem()->title(), "Done");
  EXPECT_EQ(nav->navigationBar()->items().size(), 2u);
}

}  // namespace
}  // namespace platform::ui
