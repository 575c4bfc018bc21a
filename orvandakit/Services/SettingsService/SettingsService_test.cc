#include <gtest/gtest.h>

#include <iterator>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/PubSub/PSObject.h"
#include "app/Util/EUKAccountID.h"
#include "orvandakit/Services/SettingsService/SettingsServiceImpl.h"
#include "platform/dispatch/DispatchQueue.h"
#include "platform/dispatch/MainRunLoop.h"
#include "platform/storage/ScopedTemporaryHome.h"
#include "platform/storage/UserDefaults.h"

namespace {

using platform::dispatch::DispatchQueue;
using platform::dispatch::MainRunLoop;
using platform::storage::UserDefaults;

class Counter : public PSObject {
 public:
  int count = 0;
};

class SettingsServiceTest : public ::testing::Test {
 protected:
  void TearDown() override { MainRunLoop::runUntilIdle(); }

  std::shared_ptr<SettingsServiceImpl> serviceFor(const std::string& account) {
    return std::make_shared<SettingsServiceImpl>(EUKTumoAccountID::accountIDWithTumoID(account), defaults);
  }
  // Mute-all events of |service| counted on the main queue.
  std::shared_ptr<Counter> countMuteAllEvents(const std::shared_ptr<SettingsServiceImpl>& service) {
    auto counter = std::make_shared<Counter>();
    service->addSubscriber<SettingsServiceMuteAllIncomingVideoUpdateEvent>(
        counter, [](Counter& c, const SettingsServiceMuteAllIncomingVideoUpdateEvent&) { ++c.count; },
        DispatchQueue::main());
    return counter;
  }

  platform::storage::ScopedTemporaryHome home;
  UserDefaults::Ptr defaults = UserDefaults::atPath(home.path() / "defaults.json");
};

TEST(SettingTest, RawValuesRoundTripAndKeysJoinAccountAndSuffix) {
  const std::vector<std::string> expected = {
      "isLowLightModeEnabledSettingsKey",          "isCloudDenoiserModeEnabledSettingsKey",
      "isCloudDenoiserModeSpecifiedSettingsKey",   "hasShownCompanionBadgeTooltipKey",
      "hasShownGreenRoomPronounsTooltipOrSnackbarKey", "hasShownMeetingCodeScreenForFirstTimeGuestUser",
      "hasShownMultiPinningEducationTooltipKey",   "isMuteAllIncomingVideoSettingEnabledSettingsKey",
      "hasShownPassiveViewerBadgeTooltipKey",      "hasShownPassiveViewerWelcomeDialogKey",
      "questionsSettingsMovedTooltip",             "hasShownOnTheGoDisclaimerDialog"};
  ASSERT_EQ(SettingAllCases().size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    Setting setting = SettingAllCases()[i];
    EXPECT_EQ(static_cast<size_t>(setting), i);
    EXPECT_EQ(SettingRawValue(setting), expected[i]);
    EXPECT_EQ(SettingFromRawValue(expected[i]), setting);
  }
  EXPECT_EQ(SettingFromRawValue("questionsSettingsMovedTooltipKey"), std::nullopt);
  EXPECT_EQ(SettingFromRawValue(""), std::nullopt);

  auto account = EUKTumoAccountID::accountIDWithTumoID("1234");
  EXPECT_EQ(SettingsServiceImpl::key(*account, Setting::lowLightMode),
            "1234.OrvandaKit_SettingsService.isLowLightModeEnabledSettingsKey");
  EXPECT_EQ(SettingsServiceImpl::key(*account, Setting::onTheGoDisclaimer),
            "1234.OrvandaKit_SettingsService.hasShownOnTheGoDisclaimerDialog");
}

TEST_F(SettingsServiceTest, NewAccountReadsDefaultsAndWritesGoToItsOwnKeys) {
  auto a = serviceFor("a");
  auto b = serviceFor("b");
  EXPECT_TRUE(a->isLowLightModeSettingEnabled());
  EXPECT_FALSE(a->isCloudDenoiserSettingEnabled());
  EXPECT_FALSE(a->hasShownOnTheGoDisclaimerDialog());
  EXPECT_EQ(a->questionsSettingsMovedTooltipCount(), 0);

  a->setIsLowLightModeSettingEnabled(false);
  a->setQuestionsSettingsMovedTooltipCount(3);
  a->setHasShownPassiveViewerWelcomeDialog(true);
  EXPECT_FALSE(a->isLowLightModeSettingEnabled());
  EXPECT_EQ(a->questionsSettingsMovedTooltipCount(), 3);
  EXPECT_TRUE(b->isLowLightModeSettingEnabled());
  EXPECT_EQ(b->questionsSettingsMovedTooltipCount(), 0);
  EXPECT_EQ(defaults->boolForKey("a.OrvandaKit_SettingsService.isLowLightModeEnabledSettingsKey"), false);
  EXPECT_EQ(defaults->integerForKey("a.OrvandaKit_SettingsService.questionsSettingsMovedTooltip"), 3);

  // Nothing is cached: a second object (a later process) reads the same values.
  auto again = serviceFor("a");
  EXPECT_TRUE(again->hasShownPassiveViewerWelcomeDialog());
}

TEST_F(SettingsServiceTest, ValueOfAnotherTypeReadsAsDefault) {
  auto service = serviceFor("a");
  defaults->setString("a.OrvandaKit_SettingsService.isLowLightModeEnabledSettingsKey", "no");
  defaults->setString("a.OrvandaKit_SettingsService.questionsSettingsMovedTooltip", "7");
  defaults->setBool("a.OrvandaKit_SettingsService.isMuteAllIncomingVideoSettingEnabledSettingsKey", true);
  EXPECT_TRUE(service->isLowLightModeSettingEnabled());
  EXPECT_EQ(service->questionsSettingsMovedTooltipCount(), 0);
  EXPECT_TRUE(service->isMuteAllIncomingVideoSettingEnabled());
  service->setIsLowLightModeSettingEnabled(false);
  EXPECT_FALSE(service->isLowLightModeSettingEnabled());
}

TEST_F(SettingsServiceTest, OnlyARealDenoiserChangeMarksTheChoiceAsSpecified) {
  auto service = serviceFor("a");
  service->setIsCloudDenoiserSettingEnabled(false);  // same as the default
  EXPECT_FALSE(service->isCloudDenoiserSettingSpecified());
  service->setIsCloudDenoiserSettingEnabled(true);
  EXPECT_TRUE(service->isCloudDenoiserSettingSpecified());
  service->setIsCloudDenoiserSettingEnabled(false);
  EXPECT_TRUE(service->isCloudDenoiserSettingSpecified());
  EXPECT_FALSE(service->isCloudDenoiserSettingEnabled());
}

TEST_F(SettingsServiceTest, MuteAllPublishesOncePerChangeAndClearPublishesNothing) {
  auto service = serviceFor("a");
  auto counter = countMuteAllEvents(service);
  service->setIsMuteAllIncomingVideoSettingEnabled(false);
  MainRunLoop::runUntilIdle();
  EXPECT_EQ(counter->count, 0);
  service->setIsMuteAllIncomingVideoSettingEnabled(true);
  service->setIsMuteAllIncomingVideoSettingEnabled(true);
  MainRunLoop::runUntilIdle();
  EXPECT_EQ(counter->count, 1);

  // clearSettings restores every default, touches no other key and is silent.
  defaults->setString("unrelated", "kept");
  service->setIsLowLightModeSettingEnabled(false);
  service->setIsCloudDenoiserSettingEnabled(true);
  service->setQuestionsSettingsMovedTooltipCount(9);
  service->clearSettings();
  MainRunLoop::runUntilIdle();
  EXPECT_EQ(counter->count, 1);
  EXPECT_TRUE(service->isLowLightModeSettingEnabled());
  EXPECT_FALSE(service->isMuteAllIncomingVideoSettingEnabled());
  EXPECT_FALSE(service->isCloudDenoiserSettingSpecified());
  EXPECT_EQ(service->questionsSettingsMovedTooltipCount(), 0);
  EXPECT_EQ(defaults->allKeys(), std::vector<std::string>{"unrelated"});
}

// Endpoints belong to the device: every account's service sees the same
// text, clearing an account keeps them, and the start-up reader (no service)
// gets what the service stored.
TEST_F(SettingsServiceTest, EndpointsAreSharedByAccountsAndSurviveClearSettings) {
  const std::pair<EndpointSetting, const char*> keys[] = {
      {EndpointSetting::meetings, "OrvandaKit_SettingsService.meetingsEndpointSettingsKey"},
      {EndpointSetting::largeAudience, "OrvandaKit_SettingsService.largeAudienceEndpointSettingsKey"},
      {EndpointSetting::supportData, "OrvandaKit_SettingsService.supportDataEndpointSettingsKey"},
  };
  ASSERT_EQ(EndpointSettingAllCases().size(), std::size(keys));
  auto a = serviceFor("a");
  auto b = serviceFor("b");
  for (const auto& [setting, key] : keys) {
    SCOPED_TRACE(key);
    EXPECT_EQ(SettingsServiceImpl::key(setting), key);
    EXPECT_EQ(a->endpoint(setting), "");
    a->setEndpoint(setting, "127.0.0.1:5000" + std::to_string(static_cast<int>(setting)));
    EXPECT_EQ(defaults->stringForKey(key), a->endpoint(setting));
    EXPECT_EQ(b->endpoint(setting), a->endpoint(setting));
    EXPECT_EQ(SettingsServiceImpl::storedEndpoint(defaults, setting), a->endpoint(setting));
  }
  a->clearSettings();
  EXPECT_EQ(b->endpoint(EndpointSetting::meetings), "127.0.0.1:50000");

  // Empty removes the key; a value of another type reads as empty.
  b->setEndpoint(EndpointSetting::meetings, "");
  EXPECT_FALSE(defaults->objectForKey(keys[0].second).has_value());
  defaults->setInteger(keys[1].second, 443);
  EXPECT_EQ(a->endpoint(EndpointSetting::largeAudience), "");
  EXPECT_EQ(SettingsServiceImpl::storedEndpoint(nullptr, EndpointSetting::supportData), "");
}

TEST(SettingsServiceDeathTest, FactoryWithoutAccountIDStops) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_DEATH(SettingsServiceImplMakeForScope(nullptr), "accountID is required to construct SettingsServiceImpl");
}

}  // namespace
