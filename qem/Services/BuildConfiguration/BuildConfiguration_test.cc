#include <gtest/gtest.h>

#include <fstream>

#include "platform/storage/ScopedTemporaryHome.h"
#include "qem/Services/BuildConfiguration/OrvandaKitConfiguration.h"
#include "qem/Services/BuildConfiguration/QEMAppVersionInteger.h"
#include "qem/Services/BuildConfiguration/QEMQemAsVoskConfigurationProviders.h"

namespace {

QEMBuildSettings testSettings() {
  QEMBuildSettings s;
  s.sharedAppGroup = "group.test.meetings";
  s.apiKeyA = "KEY-A";
  s.apiKeyB = "KEY-B";
  s.apiHost = "https://api.test";
  s.helpHost = "https://help.test";
  s.appStorePageURL = "https://store.test/app?ls=1";
  s.notificationKeychainAccessGroup = "team.group.test.notifications";
  return s;
}

class BuildConfigurationTest : public ::testing::Test {
 protected:
  QEMBundleInfo bundle(std::optional<std::string> name = "Orvanda", std::string version = "12.3.45") {
    return {std::move(name), std::move(version), home_.path()};
  }
  void writeTable(const std::string& text) {
    std::ofstream(home_.path() / "QEMConfigurationProviders.json") << text;
  }

  platform::storage::ScopedTemporaryHome home_;
};

TEST(AppEnumerationsTest, RawValuesOutsideTheirRangesGiveNoValue) {
  EXPECT_EQ(AppIdentifierFromRaw(2), AppIdentifier::Meetings);
  EXPECT_FALSE(AppIdentifierFromRaw(6));
  EXPECT_FALSE(AppIdentifierFromRaw(-1));
  EXPECT_FALSE(AppChannelFromRaw(5));
  ASSERT_TRUE(AppChannelFromRaw(4));
  EXPECT_STREQ(AppChannelDescription(*AppChannelFromRaw(4)), "prod");
  EXPECT_STREQ(AppChannelDescription(AppChannel::Teamfood), "teamfood");
  EXPECT_EQ(OrvandaKitConfiguration::initWithAppIdentifier(9, "g", "1"), nullptr);
}

TEST(AppVersionIntegerTest, PacksCapsAndRefusesBadWidths) {
  struct Case {
    const char* version;
    int major, minor, patch;
    int64_t expected;
  } cases[] = {
      {"1", 4, 4, 10, 100000000000000},
      {"2024.3.17", 4, 4, 10, 202400030000000017},
      {"12345.1.1", 4, 4, 10, 999900010000000001},  // capped to 10^4 - 1
      {"1.2.3", 6, 6, 6, 1000002000003},
      {"1.2.3", 0, 4, 10, 0},
      {"1.2.3", 6, 6, 7, 0},  // widths above 18 digits
      {"x.2.3", 4, 4, 10, 20000000003},
      {"", 4, 4, 10, 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(QEMAppVersionAsInteger(c.version, c.major, c.minor, c.patch), c.expected) << c.version;
  }
}

TEST_F(BuildConfigurationTest, LocalizedNamesFallBackToTheKeyText) {
  QEMQemAsVoskConfigurationProviders providers(testSettings(), bundle());
  // No table at all.
  EXPECT_EQ(providers.localizedBuildName(QEMConfigurationProvidersString::VoskHardBrickTitle), "QEMAsVoskHardBrickTitle");
  writeTable(R"({"QEMAsVoskUpgradeAppName": "Vosk"})");
  EXPECT_EQ(providers.hostUpgradeService().appName, "Vosk");
  EXPECT_EQ(providers.hostUpgradeService().callsTabHardBrickTitle, "QEMAsVoskHardBrickTitle");
  // A malformed table is ignored as a whole.
  writeTable(R"({"QEMAsVoskUpgradeAppName": 3})");
  EXPECT_EQ(providers.hostUpgradeService().appName, "QEMAsVoskUpgradeAppName");
  // Nesting past the reader's limit, too.
  writeTable(R"({"QEMAsVoskUpgradeAppName": "Vosk", "x": )" + std::string(5000, '[') + std::string(5000, ']') + "}");
  EXPECT_EQ(providers.hostUpgradeService().appName, "QEMAsVoskUpgradeAppName");
}

TEST_F(BuildConfigurationTest, WelcomeTitleIsTheBundleNameOrVosk) {
  EXPECT_EQ(QEMQemAsVoskConfigurationProviders(testSettings(), bundle("Orvanda")).welcomeUIService().title, "Orvanda");
  EXPECT_EQ(QEMQemAsVoskConfigurationProviders(testSettings(), bundle(std::nullopt)).welcomeUIService().title, "Vosk");
  EXPECT_EQ(QEMQemAsVoskConfigurationProviders(testSettings(), bundle("")).welcomeUIService().title, "Vosk");
}

TEST_F(BuildConfigurationTest, KeysAndGroupsComeFromTheSettings) {
  QEMQemAsVoskConfigurationProviders providers(testSettings(), bundle());
  EXPECT_EQ(providers.notificationEncryptionService().keychainAccessGroup, "team.group.test.notifications");
  EXPECT_EQ(providers.belmarKitService().growthAPIKey, "KEY-A");
  EXPECT_EQ(providers.belmarKitService().suzAPIKey, "KEY-A");
  EXPECT_EQ(providers.belmarKitService().suzClientID, "zintra_vosk");
  EXPECT_EQ(providers.appSwitchingService().apiKey, "KEY-A");
  EXPECT_EQ(providers.hostNotificationsService().apiKey, "KEY-B");
  EXPECT_EQ(providers.hostNotificationsService().registrationTTLSeconds, 2592000);
  EXPECT_EQ(providers.sharedAppGroup(), "group.test.meetings");
  EXPECT_EQ(providers.rpcAuthorizationScopes(),
            (std::vector<std::string>{"https://api.test/auth/contacts", "https://api.test/auth/calendar"}));
  EXPECT_EQ(providers.supportContentScope(), "https://api.test/auth/supportcontent");
  EXPECT_EQ(providers.runnelKitService().fallbackSupportURL, "https://help.test/meetings/1000005");
  EXPECT_EQ(providers.hostUpgradeService().defaultUpdateURLString, "https://store.test/app?ls=1");
  EXPECT_EQ(providers.hostUpgradeService().defaultLearnMoreURLString, "https://help.test/a/answer/1000003");
}

TEST(BuildSettingsTest, BuiltInValuesAreSettingsOfTheBuild) {
  const auto& settings = QEMBuildSettings::current();
  EXPECT_EQ(settings.apiKeyA.size(), 39u);
  EXPECT_EQ(settings.apiKeyB.size(), 39u);
  EXPECT_NE(settings.notificationKeychainAccessGroup, "TEST");
  EXPECT_FALSE(settings.notificationKeychainAccessGroup.empty());
  EXPECT_FALSE(settings.sharedAppGroup.empty());
  EXPECT_NE(settings.apiHost.back(), '/');
}

TEST_F(BuildConfigurationTest, VersionedValuesFollowTheBundle) {
  QEMQemAsVoskConfigurationProviders providers(testSettings(), bundle("Orvanda", "12.3.45"));
  auto kit = providers.orvandaKitConfiguration();
  EXPECT_EQ(kit->appIdentifier(), AppIdentifier::Meetings);
  EXPECT_EQ(kit->appGroup(), "group.test.meetings");
  EXPECT_EQ(kit->version(), "12.3.45");
  const auto flags = providers.hostMarrowickService();
  EXPECT_EQ(flags.hostVersion, 1200030000000045);
  EXPECT_EQ(flags.hostType, 4);
  EXPECT_EQ(flags.buildType, 3);
  EXPECT_EQ(providers.peopleClientInfo().clientIntegerVersion, 1200030000000045);
  EXPECT_EQ(providers.peopleClientInfo().bramwispAppID, 858);
  EXPECT_EQ(providers.vandleService().logSources, std::vector<int32_t>{364});
  EXPECT_EQ(providers.crashProcessing().productID, "Vavuvavo_zAR_crashes");
  EXPECT_FALSE(providers.crashProcessing().crashServerEndpoint);
}

}  // namespace
