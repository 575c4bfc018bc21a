#include <gtest/gtest.h>

#include <any>
#include <memory>
#include <optional>
#include <vector>

#include "app/PubSub/PHSBlockChannel.h"
#include "orvandakit/Clients/Qem/Settings/AccountSettingsImpl.h"
#include "platform/dispatch/DispatchQueue.h"
#include "platform/dispatch/MainRunLoop.h"
#include "platform/storage/ScopedTemporaryHome.h"

namespace {

using platform::dispatch::MainRunLoop;
using platform::storage::UserDefaults;
using namespace qem_settings_deps;

struct Flags : AccountSettingsFlags {
  bool newUser = false, endCall = false;
  bool isNewUserEmailOptInFlagEnabled() const override { return newUser; }
  bool isEmailOptInForEndCallForAllEnabled() const override { return endCall; }
  bool isDataSaverModeEnabled() const override { return false; }
  bool isSystemPIPSettingEnabled() const override { return false; }
  bool isOnTheGoEnabled() const override { return false; }
};

struct OptIn : PSObject, TUOEmailOptInManager {
  bool allowed = true, subscribed = false;
  bool isEmailOptInAllowed() const override { return allowed; }
  bool isEmailSubscriptionOn() const override { return subscribed; }
  void setEmailOptInPreferenceAndUpdateBackend(bool, std::function<void()> completion) override { completion(); }
  void post(bool on) {
    publishEvent(std::make_shared<const EmailOptInValueChangedEvent>(on));
    MainRunLoop::runUntilIdle();
  }
};

struct Impressions : ImpressionLogger {
  std::vector<int64_t> logged;
  void logImpression(int64_t id) override { logged.push_back(id); }
};

struct Permissions : PSObject, UserPermissionService {
  std::optional<MASUser> current;
  bool isRunning() const override { return true; }
  void start() override {}
  std::optional<MASUser> user() const override { return current; }
  void clearCachedUser() override {}
  void refresh() override {}
  void refreshOrganizationBackgrounds() override {}
  void post(const MASUser& user) {
    publishEvent(std::make_shared<const UserPermissionsChangedEvent>(user));
    MainRunLoop::runUntilIdle();
  }
};

MASUser userWithPolicy(MASUser::LogUploadPolicy policy) {
  return MASUser(false, false, false, false, false, true, false, policy, MASUser::CloudDenoiserPolicy::unavailable,
                 MASUser::UpgradePath::upgradePathUnspecified, {}, {}, false);
}

class AccountSettingsTest : public ::testing::Test {
 protected:
  void SetUp() override { MainRunLoop::markMainThread(); }
  void TearDown() override { MainRunLoop::runUntilIdle(); }
  std::shared_ptr<AccountSettingsImpl> make() {
    return AccountSettingsImpl::create(EUKTumoAccountID::accountIDWithTumoID("acct"),
                                       {flags, optIn, impressions, permissions}, defaults);
  }

  platform::storage::ScopedTemporaryHome home;
  UserDefaults::Ptr defaults = UserDefaults::atPath(home.path() / "d.json");
  std::shared_ptr<Flags> flags = std::make_shared<Flags>();
  std::shared_ptr<OptIn> optIn = std::make_shared<OptIn>();
  std::shared_ptr<Impressions> impressions = std::make_shared<Impressions>();
  std::shared_ptr<Permissions> permissions = std::make_shared<Permissions>();
};

TEST_F(AccountSettingsTest, ProductUpdatesFollowOptInOnlyWhenItApplies) {
  flags->newUser = true;
  optIn->subscribed = true;
  auto settings = make();
  EXPECT_TRUE(settings->isProductUpdatesEnabled());
  optIn->post(true);  // repeats the current state
  EXPECT_TRUE(settings->isProductUpdatesEnabled());
  optIn->post(false);
  EXPECT_FALSE(settings->isProductUpdatesEnabled());

  // Neither flag on, or opt-in not allowed: no hook, nothing copied.
  for (auto [newUser, endCall, allowed] : {std::tuple{false, false, true}, std::tuple{true, true, false}}) {
    flags->newUser = newUser;
    flags->endCall = endCall;
    optIn->allowed = allowed;
    optIn->subscribed = true;
    auto other = make();
    EXPECT_FALSE(other->isProductUpdatesEnabled());
    optIn->post(true);
    EXPECT_FALSE(other->isProductUpdatesEnabled());
  }
}

TEST_F(AccountSettingsTest, DiagnosticsAvailabilityFollowsTheUsersLogUploadPolicy) {
  permissions->current = userWithPolicy(MASUser::LogUploadPolicy::clientDecides);
  auto settings = make();  // on the main thread: updated at once
  EXPECT_TRUE(settings->isReportAdditionalDiagnosticsAvailable());
  EXPECT_EQ(defaults->boolForKey("AccountSettings.diagnosticLogsSetting.acct"),
            AccountSettingsImpl::kDefaultDiagnosticsChoice);
  settings->setIsReportAdditionalDiagnosticsEnabled(true);

  permissions->post(userWithPolicy(MASUser::LogUploadPolicy::never));
  EXPECT_FALSE(settings->isReportAdditionalDiagnosticsAvailable());
  permissions->post(userWithPolicy(MASUser::LogUploadPolicy::clientDecides));
  EXPECT_TRUE(settings->isReportAdditionalDiagnosticsAvailable());
  EXPECT_TRUE(settings->isReportAdditionalDiagnosticsEnabled());  // a made choice is kept
  EXPECT_TRUE(static_cast<DiagnosticLogsUploadSetting&>(*settings).isReportAdditionalDiagnosticsEnabled());
}

TEST_F(AccountSettingsTest, StoredSettingsDefaultsKeysImpressionsAndBroadcasts) {
  auto settings = make();
  EXPECT_FALSE(settings->isDataSaverModeEnabled());
  EXPECT_TRUE(settings->isEndLonelyCallEnabled());
  EXPECT_TRUE(settings->systemPictureInPictureEnabled());
  EXPECT_TRUE(settings->isOnTheGoAutoEnterEnabled());

  std::vector<bool> sent;
  auto channel = PHSBlockChannel::create([&](const PHSMessage& m) { sent.push_back(std::any_cast<bool>(m)); }, nullptr);
  settings->endLonelyCallSettingUpdateBroadcast()->addSubchannel(channel);
  settings->setIsDataSaverModeEnabled(true);
  settings->setIsEndLonelyCallEnabled(false);
  settings->setSystemPictureInPictureEnabled(false);
  settings->setIsOnTheGoAutoEnterEnabled(true);
  MainRunLoop::runUntilIdle();
  EXPECT_EQ(sent, std::vector<bool>{false});
  EXPECT_EQ(impressions->logged, (std::vector<int64_t>{9585, 10204}));
  EXPECT_EQ(defaults->boolForKey("MEETINGS_ENABLE_DATA_SAVERacct"), true);
  EXPECT_EQ(defaults->boolForKey("MEETINGS_ON_THE_GO_AUTO_ENTER_ENABLEDacct"), true);
  EXPECT_FALSE(settings->isEndLonelyCallEnabled());
  EXPECT_FALSE(settings->systemPictureInPictureEnabled());
}

}  // namespace
