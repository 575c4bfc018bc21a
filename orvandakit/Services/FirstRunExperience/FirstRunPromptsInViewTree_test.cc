// The whole permission sequence against the real user-defaults permission
// manager: Continue on the first-run screen, each prompt an alert over the
// screen, answered by tapping it.

#include <gtest/gtest.h>

#include <filesystem>

#include "app/PubSub/PHSBlockChannel.h"
#include "orvandakit/Common/UI/AlertSpinnerViewController/AlertSpinnerTestSupport.h"
#include "orvandakit/Common/UI/ColorScheme/ColorSchemeImpl.h"
#include "orvandakit/Resources/Strings/testing/EnglishTableForTests.h"
#include "orvandakit/Services/FirstRunExperience/PermissionManagerNotificationCenter.h"
#include "orvandakit/Services/PermissionManager/Implementation/UserDefaultsPermissionManager.h"
#include "orvandakit/UI/FirstRun/FirstRunTestSupport.h"
#include "orvandakit/UI/FirstRun/FirstUserExperienceViewController.h"
#include "platform/dispatch/MainRunLoop.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/UiTestSupport.h"
#include "platform/ui/Window.h"

namespace {

using Kind = UserDefaultsPermissionManager::Kind;
using platform::ui::testing::finishTransitions;

const char* nameOf(Kind kind) {
  switch (kind) {
    case Kind::camera:
      return "camera";
    case Kind::microphone:
      return "microphone";
    case Kind::notifications:
      return "notifications";
  }
  return "?";
}

class FirstRunPromptsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    finishTransitions();
    screen.usePhone();
    window = platform::ui::Window::create();
  }
  void TearDown() override { std::filesystem::remove_all(dir); }

  // The screen with a fresh manager whose statuses start as |presets|.
  void show(const std::string& presets) {
    auto defaults = platform::storage::UserDefaults::atPath(dir / (presets + ".plist"));
    manager = std::make_shared<UserDefaultsPermissionManager>(
        defaults, [this](Kind kind, const std::string& title, const std::string& allow, const std::string& deny,
                         std::function<void(std::optional<bool>)> answer) {
          prompts.push_back(nameOf(kind));
          auto alert = platform::ui::AlertController::create(title, "");
          alert->addAction(platform::ui::AlertAction::create(deny, platform::ui::AlertActionStyle::Cancel,
                                                             [answer](const auto&) { answer(false); }));
          alert->addAction(platform::ui::AlertAction::create(allow, platform::ui::AlertActionStyle::Default,
                                                             [answer](const auto&) { answer(true); }));
          window->rootViewController()->present(alert, true);
        });
    manager->applyPresets(presets);
    FirstUserExperienceViewController::Collaborators collaborators{
        manager,
        std::make_shared<ColorSchemeImpl>(std::make_shared<alert_spinner_test::HostColorScheme>()),
        nullptr,
        std::make_shared<first_run_test::FakeEmailOptIn>(),
        std::make_shared<first_run_test::RecordingReporter>(),
        std::make_shared<first_run_test::RecordingElements>(),
        std::make_shared<PermissionManagerNotificationCenter>(manager)};
    controller = FirstUserExperienceViewController::create(
        EUKTumoAccountID::accountIDWithTumoID("account"),
        PHSBlockChannel::channelWithBlockMainQueue([this](const PHSMessage&) { ++signals; }), collaborators);
    window->setRootViewController(controller);
    window->makeKeyAndVisible();
    finishTransitions();
    window->layoutIfNeeded();
  }
  void settle() {
    for (int i = 0; i < 4; ++i) {
      finishTransitions();
      platform::dispatch::MainRunLoop::runUntilIdle();
    }
  }
  // Taps Continue, then answers each alert as it appears.
  void continueAnswering(std::vector<bool> answers) {
    controller->firstUserExperienceView()->continueButton()->sendActions(
        platform::ui::ControlEvents::TouchUpInside);
    settle();
    for (bool allow : answers) {
      auto alert = std::dynamic_pointer_cast<platform::ui::AlertController>(controller->presentedViewController());
      ASSERT_TRUE(alert) << "expected a prompt after " << prompts.size();
      ASSERT_TRUE(alert->tapActionWithTitle(allow ? "Allow" : "Don't allow"));
      settle();
    }
    EXPECT_FALSE(controller->presentedViewController()) << "no prompt left open";
  }

  const std::filesystem::path dir = std::filesystem::path(::testing::TempDir()) / "first-run-prompts";
  platform::ui::ScopedScreenConfiguration screen;
  platform::ui::Window::Ptr window;
  std::shared_ptr<UserDefaultsPermissionManager> manager;
  std::shared_ptr<FirstUserExperienceViewController> controller;
  std::vector<std::string> prompts;
  int signals = 0;
};

TEST_F(FirstRunPromptsTest, EachUnknownAnswerIsAskedOverTheScreenThenTheHostIsTold) {
  struct Case {
    const char* presets;
    std::vector<bool> answers;
    std::vector<std::string> prompts;
    int64_t microphone, camera;
  };
  const Case cases[] = {
      {"microphone=0,camera=0,notifications=0", {true, false, true}, {"microphone", "camera", "notifications"}, 3, 2},
      {"microphone=2,camera=0,notifications=0", {true, true}, {"camera", "notifications"}, 2, 3},
      {"microphone=0,camera=0,notifications=3", {false, false}, {"microphone", "camera"}, 2, 2},
      {"microphone=3,camera=1,notifications=2", {}, {}, 3, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.presets);
    prompts.clear();
    signals = 0;
    show(c.presets);
    continueAnswering(c.answers);
    EXPECT_EQ(prompts, c.prompts);
    EXPECT_EQ(signals, 1);
    EXPECT_EQ(manager->authorizationStatus(PermissionResourceType::microphone), c.microphone);
    EXPECT_EQ(manager->authorizationStatus(PermissionResourceType::camera), c.camera);
  }
}

}  // namespace
