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
  void fetchEmailOptInPreferenceFromBackendWithCompletion(std::function<void(std::optional<bool>)>) override {}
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
  std::shared_ptr<AccountSettingsImpl> make(const std::string& account = "acct") {
    return AccountSettingsImpl::create(EUKTumoAccountID::accountIDWithTumoID(account),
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

TEST_F(AccountSettingsTest, FreshAccountReadsTheDefaults) {
  auto settings = make();
  EXPECT_TRUE(settings->systemPictureInPictureEnabled());
  EXPECT_TRUE(settings->isEndLonelyCallEnabled());
  EXPECT_TRUE(settings->isOnTheGoAutoEnterEnabled());
  EXPECT_TRUE(settings->isReportAdditionalDiagnosticsEnabled());
  EXPECT_FALSE(settings->isDataSaverModeEnabled());
  EXPECT_FALSE(settings->shouldAutoEnableCaptions());
  EXPECT_EQ(settings->captionsDisplayLanguage(), 0);
  EXPECT_EQ(settings->captionsSpokenLanguage(), 0);
  EXPECT_FALSE(settings->hasAcknowledgedAbuseRecordingDisclaimer());
}

// One dictionary per account under its identifier: a write keeps the other
// members, and accounts never see each other's values.
TEST_F(AccountSettingsTest, DictionaryMembersLiveUnderTheIdentifier) {
  auto first = make("first");
  auto second = make("second");
  first->setCaptionsDisplayLanguage(7);
  first->setShouldAutoEnableCaptions(true);
  first->setHasAcknowledgedAbuseRecordingDisclaimer(true);
  first->setCaptionsSpokenLanguage(-3);
  first->setIsEndLonelyCallEnabled(false);

  auto stored = defaults->dictionaryForKey("first");
  ASSERT_TRUE(stored);
  EXPECT_EQ(stored->at("MEETINGS_CAPTIONS_DISPLAY_LANGUAGE").asInteger(), 7);
  EXPECT_EQ(stored->at("MEETINGS_AUTO_ENABLE_CAPTIONS").asBool(), true);
  EXPECT_EQ(stored->at("MEETINGS_ABUSE_RECORDING_DISCLAIMER_ACKED").asBool(), true);
  EXPECT_EQ(first->captionsDisplayLanguage(), 7);
  EXPECT_EQ(first->captionsSpokenLanguage(), -3);
  EXPECT_FALSE(first->isEndLonelyCallEnabled());
  EXPECT_FALSE(defaults->dictionaryForKey("AccountSettings.settings.first"));

  EXPECT_EQ(second->captionsDisplayLanguage(), 0);
  EXPECT_FALSE(second->shouldAutoEnableCaptions());
  EXPECT_TRUE(second->isEndLonelyCallEnabled());
}

// Values of another kind than the member's read as the member's default.
TEST_F(AccountSettingsTest, WrongValueKindsReadAsDefaults) {
  using platform::storage::PropertyDictionary;
  using platform::storage::PropertyValue;
  defaults->setDictionary("acct", PropertyDictionary{
                                      {"MEETINGS_END_LONELY_CALL_ENABLED", PropertyValue("no")},
                                      {"MEETINGS_PICTURE_IN_PICTURE_ENABLED", PropertyValue(0)},
                                      {"MEETINGS_AUTO_ENABLE_CAPTIONS", PropertyValue(1)},
                                      {"MEETINGS_CAPTIONS_DISPLAY_LANGUAGE", PropertyValue(true)},
                                      {"MEETINGS_CAPTIONS_SPOKEN_LANGUAGE", PropertyValue(5000000000LL)},
                                      {"MEETINGS_ABUSE_RECORDING_DISCLAIMER_ACKED", PropertyValue(2.0)},
                                  });
  defaults->setString("MEETINGS_ON_THE_GO_AUTO_ENTER_ENABLEDacct", "false");
  defaults->setString("MEETINGS_ENABLE_DATA_SAVERacct", "1");
  defaults->setString("AccountSettings.diagnosticLogsSetting.acct", "0");
  auto settings = make();
  EXPECT_TRUE(settings->isEndLonelyCallEnabled());
  EXPECT_TRUE(settings->systemPictureInPictureEnabled());
  EXPECT_FALSE(settings->shouldAutoEnableCaptions());
  EXPECT_EQ(settings->captionsDisplayLanguage(), 0);
  EXPECT_EQ(settings->captionsSpokenLanguage(), 0);
  EXPECT_FALSE(settings->hasAcknowledgedAbuseRecordingDisclaimer());
  EXPECT_TRUE(settings->isOnTheGoAutoEnterEnabled());
  EXPECT_FALSE(settings->isDataSaverModeEnabled());
  EXPECT_TRUE(settings->isReportAdditionalDiagnosticsEnabled());

  // A dictionary entry that is not a dictionary counts as empty and is
  // replaced by the first write.
  defaults->setString("acct", "garbage");
  EXPECT_TRUE(settings->isEndLonelyCallEnabled());
  settings->setCaptionsDisplayLanguage(4);
  EXPECT_EQ(settings->captionsDisplayLanguage(), 4);
}

TEST_F(AccountSettingsTest, NumberEntriesReadAsTheirTruthValue) {
  const std::pair<platform::storage::PropertyValue, bool> cases[] = {
      {platform::storage::PropertyValue(0), false},   {platform::storage::PropertyValue(1), true},
      {platform::storage::PropertyValue(false), false}, {platform::storage::PropertyValue(0.5), true},
  };
  auto settings = make();
  for (const auto& [value, expected] : cases) {
    defaults->setObject("MEETINGS_ENABLE_DATA_SAVERacct", value);
    defaults->setObject("AccountSettings.diagnosticLogsSetting.acct", value);
    EXPECT_EQ(settings->isDataSaverModeEnabled(), expected);
    EXPECT_EQ(settings->isReportAdditionalDiagnosticsEnabled(), expected);
  }
}

// An explicit stored 0 is a choice: a client-decides record keeps it.
TEST_F(AccountSettingsTest, ClientDecidesKeepsAStoredZero) {
  defaults->setInteger("AccountSettings.diagnosticLogsSetting.acct", 0);
  permissions->current = userWithPolicy(MASUser::LogUploadPolicy::clientDecides);
  auto settings = make();
  EXPECT_TRUE(settings->isReportAdditionalDiagnosticsAvailable());
  EXPECT_FALSE(settings->isReportAdditionalDiagnosticsEnabled());
  EXPECT_EQ(defaults->integerForKey("AccountSettings.diagnosticLogsSetting.acct"), 0);
}

TEST_F(AccountSettingsTest, LegacyDictionaryIsMovedOnce) {
  using platform::storage::PropertyDictionary;
  using platform::storage::PropertyValue;
  defaults->setDictionary("AccountSettings.settings.old",
                          PropertyDictionary{{"MEETINGS_END_LONELY_CALL_ENABLED", PropertyValue(false)}});
  auto settings = make("old");
  EXPECT_FALSE(settings->isEndLonelyCallEnabled());
  EXPECT_FALSE(defaults->objectForKey("AccountSettings.settings.old"));

  // A dictionary already under the identifier wins over a leftover old one.
  defaults->setDictionary("AccountSettings.settings.old",
                          PropertyDictionary{{"MEETINGS_END_LONELY_CALL_ENABLED", PropertyValue(true)}});
  auto again = make("old");
  EXPECT_FALSE(again->isEndLonelyCallEnabled());
  EXPECT_FALSE(defaults->objectForKey("AccountSettings.settings.old"));
}

}  // namespace
