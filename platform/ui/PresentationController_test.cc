#include "platform/ui/PresentationController.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/ui/Diagnostics.h"
#include "platform/ui/LayoutConstraint.h"
#include "platform/ui/Screen.h"
#include "platform/ui/SheetPresentationController.h"
#include "platform/ui/Transitioning.h"
#include "platform/ui/UiTestSupport.h"
#include "platform/ui/Window.h"

namespace platform::ui {
namespace {

using ::testing::ElementsAre;
using testing::EventLog;
using testing::finishTransitions;
using testing::RecordingViewController;

class PresentationStyleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    finishTransitions();
    screen.usePhone();  // 390 x 844, compact width
    makeWindow();
  }
  void makeWindow() {
    window = Window::create();
    window->setWindowSafeAreaInsets(EdgeInsets{47, 0, 34, 0});
    root = RecordingViewController::create("root", log);
    window->setRootViewController(root);
    window->makeKeyAndVisible();
    log->clear();
  }

  ScopedScreenConfiguration screen;
  std::shared_ptr<EventLog> log = std::make_shared<EventLog>();
  std::vector<std::string> warnings;
  ScopedWarningHandler captureWarnings{[this](const std::string& m) { warnings.push_back(m); }};
  Window::Ptr window;
  std::shared_ptr<RecordingViewController> root;
};

TEST_F(PresentationStyleTest, EachStylePlacesThePresentedViewAndKeepsOrRemovesThePresenter) {
  struct Case {
    const char* name;
    bool pad;
    ModalPresentationStyle style;
    Rect frame;
    bool presenterStaysInWindow;
    ModalPresentationStyle adapted;
  };
  const Case cases[] = {
      {"full screen", false, ModalPresentationStyle::FullScreen, Rect::make(0, 0, 390, 844), false,
       ModalPresentationStyle::FullScreen},
      {"over full screen", false, ModalPresentationStyle::OverFullScreen, Rect::make(0, 0, 390, 844), true,
       ModalPresentationStyle::OverFullScreen},
      {"page sheet below the safe area", false, ModalPresentationStyle::PageSheet, Rect::make(0, 57, 390, 787), true,
       ModalPresentationStyle::PageSheet},
      {"automatic is a page sheet", false, ModalPresentationStyle::Automatic, Rect::make(0, 57, 390, 787), true,
       ModalPresentationStyle::PageSheet},
      {"form sheet in compact width", false, ModalPresentationStyle::FormSheet, Rect::make(0, 57, 390, 787), true,
       ModalPresentationStyle::PageSheet},
      {"over current context", false, ModalPresentationStyle::OverCurrentContext, Rect::make(0, 0, 390, 844), true,
       ModalPresentationStyle::OverCurrentContext},
      {"form sheet card on a pad", true, ModalPresentationStyle::FormSheet, Rect::make(242, 373, 540, 620), true,
       ModalPresentationStyle::FormSheet},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.pad) {
      screen.usePad();
      makeWindow();
    }
    auto modal = RecordingViewController::create("modal", log);
    modal->setModalPresentationStyle(c.style);
    root->present(modal, false);
    finishTransitions();
    auto pc = modal->presentationController();
    ASSERT_TRUE(pc->containerView());
    EXPECT_EQ(pc->containerView()->window(), window);
    EXPECT_EQ(modal->view()->superview(), pc->containerView());
    EXPECT_EQ(modal->view()->frame(), c.frame);
    EXPECT_EQ(pc->adaptivePresentationStyle(), c.adapted);
    EXPECT_EQ(root->view()->window() == window, c.presenterStaysInWindow);
    EXPECT_EQ(root->isVisible(), c.presenterStaysInWindow);

    root->dismiss(false);
    finishTransitions();
    EXPECT_EQ(root->view()->window(), window) << "the presenter is back after the dismissal";
    EXPECT_EQ(root->view()->superview(), window);
    EXPECT_TRUE(root->isVisible());
    EXPECT_EQ(modal->view()->superview(), nullptr);
    EXPECT_EQ(window->subviews().size(), 1u) << "the container went with the presentation";
  }
  EXPECT_TRUE(warnings.empty());
}

TEST_F(PresentationStyleTest, SheetFollowsTheWindowWhenItIsResized) {
  auto modal = RecordingViewController::create("modal", log);
  root->present(modal, false);
  finishTransitions();
  window->transitionToSize(Size{390, 600});
  EXPECT_EQ(modal->view()->frame(), Rect::make(0, 57, 390, 543));
}

// A custom presentation that records its hooks and dresses the container
// with a scrim, the way in-app trays do.
class TrayPresentationController : public PresentationController {
 public:
  TrayPresentationController(const ViewController::Ptr& presented, const ViewController::Ptr& presenting,
                             std::shared_ptr<EventLog> log)
      : PresentationController(presented, presenting), log_(std::move(log)) {}
  Rect frameOfPresentedViewInContainerView() const override {
    Rect b = containerView()->bounds();
    return Rect::make(b.midX() - 150, b.maxY() - 208, 300, 200);
  }
  void presentationTransitionWillBegin() override {
    log_->push_back("presentationWillBegin");
    scrim = View::create(containerView()->bounds());
    containerView()->insertSubview(scrim, 0);
  }
  void presentationTransitionDidEnd(bool completed) override {
    log_->push_back(completed ? "presentationDidEnd(true)" : "presentationDidEnd(false)");
  }
  void dismissalTransitionWillBegin() override { log_->push_back("dismissalWillBegin"); }
  void dismissalTransitionDidEnd(bool completed) override {
    log_->push_back(completed ? "dismissalDidEnd(true)" : "dismissalDidEnd(false)");
  }
  View::Ptr scrim;

 private:
  std::shared_ptr<EventLog> log_;
};

class TrayTransitioningDelegate : public ViewControllerTransitioningDelegate {
 public:
  explicit TrayTransitioningDelegate(std::shared_ptr<EventLog> log) : log_(std::move(log)) {}
  std::shared_ptr<PresentationController> presentationControllerForPresented(const ViewController::Ptr& presented,
                                                                             const ViewController::Ptr& presenting,
                                                                             const ViewController::Ptr&) override {
    made = std::make_shared<TrayPresentationController>(presented, presenting, log_);
    return made;
  }
  std::shared_ptr<TrayPresentationController> made;

 private:
  std::shared_ptr<EventLog> log_;
};

TEST_F(PresentationStyleTest, CustomPresentationControllerPlacesTheViewAndHearsEveryStage) {
  auto delegate = std::make_shared<TrayTransitioningDelegate>(log);
  auto tray = RecordingViewController::create("tray", log);
  tray->setModalPresentationStyle(ModalPresentationStyle::Custom);
  tray->setTransitioningDelegate(delegate);
  root->present(tray, true);
  ASSERT_TRUE(delegate->made);
  EXPECT_EQ(tray->presentationController(), delegate->made);
  EXPECT_EQ(delegate->made->presentingViewController(), root);
  EXPECT_EQ(tray->view()->frame(), Rect::make(45, 636, 300, 200));
  finishTransitions();
  EXPECT_TRUE(root->isVisible()) << "a custom presentation leaves the presenter on screen";
  EXPECT_THAT(*log, ElementsAre("tray.didLoad", "presentationWillBegin", "tray.willAppear", "tray.didAppear",
                                "presentationDidEnd(true)"));
  log->clear();

  auto scrim = delegate->made->scrim;
  tray->dismiss(true);
  finishTransitions();
  EXPECT_THAT(*log, ElementsAre("dismissalWillBegin", "tray.willDisappear", "tray.didDisappear",
                                "dismissalDidEnd(true)"));
  EXPECT_EQ(scrim->window(), nullptr) << "the scrim leaves with the container";
  EXPECT_EQ(tray->view()->superview(), nullptr);
}

// The tray pins its view with constraints instead of a frame.
class ConstrainedTrayController : public PresentationController {
 public:
  using PresentationController::PresentationController;
  void presentationTransitionWillBegin() override {
    auto view = presentedView();
    auto container = containerView();
    view->setTranslatesAutoresizingMaskIntoConstraints(false);
    LayoutConstraint::activate({
        view->centerXAnchor().constraintEqualTo(container->centerXAnchor()),
        view->bottomAnchor().constraintEqualTo(container->bottomAnchor(), -8),
        view->widthAnchor().constraintEqualToConstant(300),
        view->heightAnchor().constraintEqualToConstant(120),
    });
  }
};

class ConstrainedTrayDelegate : public ViewControllerTransitioningDelegate {
 public:
  std::shared_ptr<PresentationController> presentationControllerForPresented(const ViewController::Ptr& presented,
                                                                             const ViewController::Ptr& presenting,
                                                                             const ViewController::Ptr&) override {
    return std::make_shared<ConstrainedTrayController>(presented, presenting);
  }
};

TEST_F(PresentationStyleTest, ConstraintsPlaceAPresentedViewThatDoesNotTranslateItsFrame) {
  auto delegate = std::make_shared<ConstrainedTrayDelegate>();
  auto tray = RecordingViewController::create("tray", log);
  tray->setModalPresentationStyle(ModalPresentationStyle::Custom);
  tray->setTransitioningDelegate(delegate);
  root->present(tray, false);
  finishTransitions();
  window->layoutIfNeeded();
  EXPECT_EQ(tray->view()->frame(), Rect::make(45, 716, 300, 120));
}

class RecordingAdaptiveDelegate : public AdaptivePresentationControllerDelegate {
 public:
  bool allow = true;
  EventLog calls;
  bool presentationControllerShouldDismiss(PresentationController&) override {
    calls.push_back("shouldDismiss");
    return allow;
  }
  void presentationControllerWillDismiss(PresentationController&) override { calls.push_back("willDismiss"); }
  void presentationControllerDidDismiss(PresentationController&) override { calls.push_back("didDismiss"); }
  void presentationControllerDidAttemptToDismiss(PresentationController&) override {
    calls.push_back("didAttemptToDismiss");
  }
};

TEST_F(PresentationStyleTest, UserDismissalAsksTheDelegateAndHonoursModalInPresentation) {
  struct Case {
    const char* name;
    bool modalInPresentation;
    bool delegateAllows;
    bool dismissed;
    std::vector<std::string> calls;
  };
  const Case cases[] = {
      {"allowed", false, true, true, {"shouldDismiss", "willDismiss", "didDismiss"}},
      {"delegate refuses", false, false, false, {"shouldDismiss", "didAttemptToDismiss"}},
      {"modal in presentation", true, true, false, {"didAttemptToDismiss"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto sheet = RecordingViewController::create("sheet", log);
    sheet->setModalInPresentation(c.modalInPresentation);
    auto delegate = std::make_shared<RecordingAdaptiveDelegate>();
    delegate->allow = c.delegateAllows;
    root->present(sheet, false);
    finishTransitions();
    sheet->presentationController()->setDelegate(delegate);

    EXPECT_EQ(sheet->presentationController()->dismissByUser(), c.dismissed);
    finishTransitions();
    EXPECT_EQ(delegate->calls, c.calls);
    EXPECT_EQ(root->presentedViewController() == nullptr, c.dismissed);
    if (!c.dismissed) {
      root->dismiss(false);
      finishTransitions();
    }
  }
}

class FixedStyleDelegate : public AdaptivePresentationControllerDelegate {
 public:
  explicit FixedStyleDelegate(ModalPresentationStyle style) : style(style) {}
  std::optional<ModalPresentationStyle> adaptivePresentationStyle(PresentationController&,
                                                                  const TraitCollection&) override {
    return style;
  }
  ModalPresentationStyle style;
};

TEST_F(PresentationStyleTest, DelegateChoosesTheAdaptiveStyle) {
  auto form = RecordingViewController::create("form", log);
  form->setModalPresentationStyle(ModalPresentationStyle::FormSheet);
  auto pc = form->presentationController();
  TraitCollection compact, regular;
  compact.horizontalSizeClass = UserInterfaceSizeClass::Compact;
  regular.horizontalSizeClass = UserInterfaceSizeClass::Regular;
  EXPECT_EQ(pc->adaptivePresentationStyle(compact), ModalPresentationStyle::PageSheet);
  EXPECT_EQ(pc->adaptivePresentationStyle(regular), ModalPresentationStyle::FormSheet);

  auto keep = std::make_shared<FixedStyleDelegate>(ModalPresentationStyle::None);
  pc->setDelegate(keep);
  EXPECT_EQ(pc->adaptivePresentationStyle(compact), ModalPresentationStyle::FormSheet);
  auto full = std::make_shared<FixedStyleDelegate>(ModalPresentationStyle::FullScreen);
  pc->setDelegate(full);
  EXPECT_EQ(pc->adaptivePresentationStyle(compact), ModalPresentationStyle::FullScreen);

  root->present(form, false);
  finishTransitions();
  EXPECT_EQ(form->view()->frame(), window->bounds());
  EXPECT_FALSE(root->isVisible()) << "adapted to full screen, the presenter goes off screen";
}

TEST_F(PresentationStyleTest, ChangingTheStyleBeforePresentingMakesAControllerOfTheNewKind) {
  auto modal = RecordingViewController::create("modal", log);
  EXPECT_TRUE(modal->sheetPresentationController());
  EXPECT_FALSE(modal->popoverPresentationController());
  modal->setModalPresentationStyle(ModalPresentationStyle::Popover);
  EXPECT_FALSE(modal->sheetPresentationController());
  EXPECT_TRUE(modal->popoverPresentationController());
  modal->setModalPresentationStyle(ModalPresentationStyle::FullScreen);
  EXPECT_FALSE(modal->sheetPresentationController());
  EXPECT_EQ(modal->presentationController()->presentationStyle(), ModalPresentationStyle::FullScreen);
}

}  // namespace
}  // namespace platform::ui
