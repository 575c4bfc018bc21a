#include "orvandakit/Services/KnockingRemoteDevicesManager/Dialog/KnockingDialog.h"

#include <gtest/gtest.h>

#include "orvandakit/Common/UI/ColorScheme/ColorSchemeImpl.h"
#include "platform/dispatch/MainRunLoop.h"
#include "qem/Services/StandIns/QEMHostStandIns.h"
#include "uikit/components/Button/ZUVButton.h"

namespace {

class Answers final : public KnockingDialogDelegate {
 public:
  std::vector<std::string> taps;
  void knockingDialogAdmitDevice() override { taps.push_back("admit"); }
  void knockingDialogDenyDevice() override { taps.push_back("deny"); }
};

KnockingDialogContent contentFor(KnockingWarningState state) {
  KnockingDialogContent content;
  content.title = "Someone wants to join this call";
  content.displayName = "Amy";
  content.warningState = state;
  return content;
}

class KnockingDialogTest : public ::testing::Test {
 protected:
  KnockingDialogTest() { platform::dispatch::MainRunLoop::markMainThread(); }
  std::shared_ptr<KnockingDialog> load(KnockingWarningState state) {
    auto dialog = KnockingDialog::create(contentFor(state), scheme, answers);
    dialog->loadViewIfNeeded();
    dialog->view()->setFrame({0, 0, kKnockingDialogWidth, 600});
    dialog->view()->layoutIfNeeded();
    return dialog;
  }
  std::shared_ptr<ColorScheme> scheme = std::make_shared<ColorSchemeImpl>(std::make_shared<QEMBrandColorScheme>());
  std::shared_ptr<Answers> answers = std::make_shared<Answers>();
};

TEST_F(KnockingDialogTest, CompactWithoutWarningWithSideBySideButtonsThatAnswer) {
  auto dialog = load(KnockingWarningState::noKnockingWarning);
  EXPECT_EQ(dialog->preferredContentSize().width, 312);
  EXPECT_EQ(dialog->preferredContentSize().height, 218);
  EXPECT_EQ(dialog->view()->accessibilityIdentifier(), "KnockingDialog.rootView");
  EXPECT_EQ(dialog->admitButton()->accessibilityIdentifier(), "KnockingDialog.admitButton");
  EXPECT_EQ(dialog->denyButton()->accessibilityIdentifier(), "KnockingDialog.denyButton");
  EXPECT_EQ(dialog->warningBanner(), nullptr);
  EXPECT_FALSE(dialog->emailLabel()->isHidden());
  EXPECT_TRUE(dialog->areButtonsSideBySide());
  dialog->admitButton()->sendActions(platform::ui::ControlEvents::TouchUpInside);
  dialog->denyButton()->sendActions(platform::ui::ControlEvents::TouchUpInside);
  EXPECT_EQ(answers->taps, (std::vector<std::string>{"admit", "deny"}));
}

TEST_F(KnockingDialogTest, WarningsShowTheBannerAndHideTheEmailOnlyForAnonymousKnockers) {
  const struct {
    KnockingWarningState state;
    bool emailHidden;
  } cases[] = {
      {KnockingWarningState::suspiciousUserWarning, false},
      {KnockingWarningState::anonymousUserWarning, true},
      {KnockingWarningState::suspiciousAnonymousUserWarning, true},
  };
  for (const auto& c : cases) {
    auto dialog = load(c.state);
    ASSERT_NE(dialog->warningBanner(), nullptr);
    EXPECT_EQ(dialog->warningBanner()->accessibilityIdentifier(), "KnockingDialog.warningBanner");
    EXPECT_EQ(dialog->emailLabel()->isHidden(), c.emailHidden);
    EXPECT_EQ(dialog->preferredContentSize().width, 312);
    EXPECT_GT(dialog->preferredContentSize().height, 0);
    EXPECT_LE(dialog->preferredContentSize().height, 568);
  }
}

}  // namespace
