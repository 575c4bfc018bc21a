#include <gtest/gtest.h>

#include "platform/dispatch/Clock.h"
#include "platform/ui/AnimationLayer.h"
#include "platform/ui/Screen.h"
#include "platform/ui/UiTestSupport.h"
#include "platform/ui/Window.h"
#include "uikit/components/BrandStyles/ZUVDialogBrandStyle.h"
#include "uikit/components/Dialog/ZUVDialogPresentationController.h"
#include "uikit/components/Dialog/ZUVDialogTransitionController.h"

namespace {

using platform::ui::ControlEvents;
using platform::ui::Rect;
using platform::ui::ViewController;
using platform::ui::testing::finishTransitions;

class ZUVDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    finishTransitions();
    screen.usePhone();  // 390 x 844
    window = platform::ui::Window::create();
    window->setWindowSafeAreaInsets({47, 0, 34, 0});
    root = std::make_shared<ViewController>();
    window->setRootViewController(root);
    window->makeKeyAndVisible();
    dialog->setTransitioningDelegate(transition);
    dialog->setModalPresentationStyle(platform::ui::ModalPresentationStyle::Custom);
  }

  void present(bool animated = false) {
    root->present(dialog, animated);
    finishTransitions();
  }

  platform::ui::ScopedScreenConfiguration screen;
  platform::ui::Window::Ptr window;
  ViewController::Ptr root;
  ViewController::Ptr dialog = std::make_shared<ViewController>();
  std::shared_ptr<ZUVDialogTransitionController> transition = std::make_shared<ZUVDialogTransitionController>();
};

TEST_F(ZUVDialogTest, TheCardIsCentredInTheSafeAreaAtItsPreferredSizeWithinTheMargins) {
  struct Case {
    platform::ui::Size preferred;
    Rect frame;
  };
  const Case cases[] = {
      {{300, 200}, {45, 328.5, 300, 200}},
      // Held 24 points inside the safe area.
      {{600, 2000}, {24, 71, 342, 715}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.preferred.width);
    dialog->setPreferredContentSize(c.preferred);
    present();
    ASSERT_EQ(root->presentedViewController(), dialog);
    EXPECT_EQ(dialog->view()->frame(), c.frame);
    dialog->dismiss(false);
    finishTransitions();
  }
}

TEST_F(ZUVDialogTest, ConfigurationAndBrandStyleReachTheControllerOfEachPresentation) {
  transition->setPresentationControllerConfiguration([](ZUVDialogPresentationController& controller) {
    vqdc_applyBrandV052(controller);
    controller.setDialogElevation(0);
  });
  dialog->setPreferredContentSize({280, 200});
  present();
  auto controller = transition->dialogPresentationController();
  ASSERT_TRUE(controller);
  EXPECT_EQ(dialog->presentationController(), controller);
  EXPECT_DOUBLE_EQ(controller->dialogCornerRadius(), 8);
  EXPECT_DOUBLE_EQ(dialog->view()->layer().cornerRadius, 8);
  EXPECT_DOUBLE_EQ(controller->dialogElevation(), 0);
  EXPECT_NEAR(controller->scrimColor().alphaComponent(), 0.32, 1e-9);
  ASSERT_TRUE(controller->scrimView());
  EXPECT_EQ(controller->scrimView()->frame(), (Rect{0, 0, 390, 844}));
}

TEST_F(ZUVDialogTest, AScrimTapDismissesOnlyWhileAllowed) {
  bool allowed = false;
  transition->setPresentationControllerConfiguration(
      [&allowed](ZUVDialogPresentationController& controller) { controller.setDismissOnBackgroundTap(allowed); });
  dialog->setPreferredContentSize({280, 200});
  present();
  transition->dialogPresentationController()->scrimView()->sendActions(ControlEvents::TouchUpInside);
  finishTransitions();
  EXPECT_EQ(root->presentedViewController(), dialog);

  dialog->dismiss(false);
  finishTransitions();
  allowed = true;
  present();
  transition->dialogPresentationController()->scrimView()->sendActions(ControlEvents::TouchUpInside);
  finishTransitions();
  EXPECT_EQ(root->presentedViewController(), nullptr);
}

TEST_F(ZUVDialogTest, AnAnimatedPresentationFadesAndScalesForTheTransitionDuration) {
  platform::dispatch::ScopedManualClock clock;
  transition->setDialogTransitionDuration(0.25);
  dialog->setPreferredContentSize({280, 200});
  root->present(dialog, true);
  auto& layer = dialog->view()->layer();
  EXPECT_TRUE(platform::ui::hasAnimation(layer, "opacity"));
  EXPECT_DOUBLE_EQ(dialog->view()->alpha(), 1);
  EXPECT_TRUE(dialog->isBeingPresented());
  finishTransitions();
  EXPECT_FALSE(dialog->isBeingPresented());
  EXPECT_TRUE(dialog->view()->transform().isIdentity());
}

}  // namespace
