#include "platform/ui/AlertController.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/ui/Diagnostics.h"
#include "platform/ui/UiTestSupport.h"
#include "platform/ui/Window.h"

namespace platform::ui {
namespace {

using ::testing::ElementsAre;
using testing::finishTransitions;

class AlertTest : public ::testing::Test {
 protected:
  void SetUp() override {
    finishTransitions();
    window->setRootViewController(root);
    window->makeKeyAndVisible();
  }
  AlertController::Ptr makeAlert() {
    auto alert = AlertController::create("Not available", "Try another account");
    ok = AlertAction::create("OK", AlertActionStyle::Default, [this](AlertAction& a) {
      events.push_back("handler " + a.title() + (root->presentedViewController() ? " (still shown)" : ""));
    });
    cancel = AlertAction::create("Cancel", AlertActionStyle::Cancel);
    alert->addAction(ok);
    alert->addAction(cancel);
    return alert;
  }

  std::vector<std::string> events;
  std::vector<std::string> warnings;
  ScopedWarningHandler captureWarnings{[this](const std::string& m) { warnings.push_back(m); }};
  Window::Ptr window = Window::create();
  ViewController::Ptr root = std::make_shared<ViewController>();
  AlertAction::Ptr ok, cancel;
};

TEST_F(AlertTest, HoldsTitleMessageAndActionsInOrder) {
  auto alert = makeAlert();
  EXPECT_EQ(alert->title(), "Not available");
  EXPECT_EQ(alert->message(), "Try another account");
  EXPECT_EQ(alert->preferredStyle(), AlertControllerStyle::Alert);
  EXPECT_THAT(alert->actions(), ElementsAre(ok, cancel));
  EXPECT_EQ(alert->actionWithTitle("Cancel"), cancel);

  alert->addAction(AlertAction::create("Second cancel", AlertActionStyle::Cancel));
  alert->addAction(ok);
  alert->setPreferredAction(AlertAction::create("Stranger"));
  EXPECT_EQ(alert->actions().size(), 2u);
  EXPECT_EQ(alert->preferredAction(), nullptr);
  EXPECT_EQ(warnings.size(), 3u);
}

TEST_F(AlertTest, TappingAnActionDismissesThenRunsTheHandler) {
  auto alert = makeAlert();
  root->present(alert, true);
  finishTransitions();
  EXPECT_EQ(window->topViewController(), alert);

  EXPECT_TRUE(alert->tapActionWithTitle("OK"));
  EXPECT_FALSE(alert->tapActionWithTitle("Cancel")) << "one tap per presentation";
  EXPECT_TRUE(events.empty());
  finishTransitions();
  EXPECT_THAT(events, ElementsAre("handler OK"));
  EXPECT_EQ(root->presentedViewController(), nullptr);
}

TEST_F(AlertTest, RefusedTaps) {
  auto alert = makeAlert();
  EXPECT_FALSE(alert->tapAction(ok)) << "not presented";
  root->present(alert, false);
  finishTransitions();
  ok->setEnabled(false);
  EXPECT_FALSE(alert->tapAction(ok));
  EXPECT_FALSE(alert->tapAction(AlertAction::create("Stranger")));
  EXPECT_EQ(root->presentedViewController(), alert);
}

TEST_F(AlertTest, BackgroundTapDismissesOnlyWhenAllowed) {
  auto alert = makeAlert();
  alert->setDismissesOnBackgroundTap(false);
  root->present(alert, false);
  finishTransitions();
  EXPECT_FALSE(alert->tapBackground());
  alert->setDismissesOnBackgroundTap(true);
  EXPECT_TRUE(alert->tapBackground());
  finishTransitions();
  EXPECT_EQ(root->presentedViewController(), nullptr);
  EXPECT_TRUE(events.empty());
}

}  // namespace
}  // namespace platform::ui
