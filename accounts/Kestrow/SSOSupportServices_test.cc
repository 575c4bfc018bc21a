#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "accounts/Kestrow/KestrowTestFakes.h"
#include "accounts/Kestrow/PUZConfigurator.h"
#include "accounts/Kestrow/SSOFlagServices.h"
#include "accounts/Kestrow/SSOLoggingServices.h"
#include "accounts/Kestrow/SSOServiceContainerImpl.h"
#include "app/ServiceRegistry/SRLRegistryTestSupport.h"
#include "platform/dispatch/Clock.h"

using namespace accounts_kestrow_deps;
using kestrow_test::FakeSSOService;

namespace {

TEST(SSOServiceContainerTest, KeepsTheFirstServiceAndReportsMisuse) {
  srl_test::ReportCapture reports;
  SSOServiceContainerImpl container;

  EXPECT_EQ(container.ssoService(), nullptr);
  EXPECT_TRUE(reports.contains("Please call |setSSOService:| first."));

  container.setSSOService(nullptr);
  EXPECT_TRUE(reports.contains("|ssoService| must not be nil"));

  auto first = std::make_shared<FakeSSOService>();
  auto second = std::make_shared<FakeSSOService>();
  container.setSSOService(first);
  reports.clear();
  container.setSSOService(first);  // the same instance again: nothing happens
  EXPECT_EQ(reports.count(), 0u);

  container.setSSOService(second);
  ASSERT_EQ(reports.count(), 1u);
  auto message = reports.messages().front();
  EXPECT_THAT(message, testing::HasSubstr("There should be only one instance of SSOService"));
  char firstAddress[32], secondAddress[32];
  std::snprintf(firstAddress, sizeof firstAddress, "%p", static_cast<void*>(first.get()));
  std::snprintf(secondAddress, sizeof secondAddress, "%p", static_cast<void*>(second.get()));
  EXPECT_THAT(message, testing::HasSubstr(firstAddress));
  EXPECT_THAT(message, testing::HasSubstr(secondAddress));
  EXPECT_EQ(container.ssoService(), first);
}

TEST(SSOConfigurationServiceTest, CopiesTheIdentityKitConfigurationOnce) {
  auto configuration = std::make_shared<PUZConfiguration>("client-1", "group.test", true, nullptr);
  configuration->setEnablePerlwood(true);
  configuration->setEnableSafariVC(true);
  configuration->setAppExtension(true);
  configuration->setSharedContainerForProfileEnabled(true);
  configuration->setEnableIdentitiesRequiringReauth(true);
  auto configurator = std::make_shared<PUZConfiguratorImpl>(configuration);

  SSOConfigurationServiceWithPUZConfigurator service(configurator);
  const auto& sso = service.configuration();
  EXPECT_EQ(sso.clientID, "client-1");
  EXPECT_EQ(sso.supportedAccountServices, std::vector<std::string>{SSOConfiguration::kChildAccountServiceName});
  EXPECT_TRUE(sso.requiresSignIn);
  EXPECT_TRUE(sso.enableSafariVC);
  EXPECT_TRUE(sso.appExtension);
  EXPECT_TRUE(sso.sharedContainerForProfileEnabled);
  EXPECT_TRUE(sso.enableIdentitiesRequiringReauth);
  EXPECT_FALSE(sso.enableMDM);
  EXPECT_TRUE(sso.applicationIdentifier.empty());

  auto changed = std::make_shared<PUZConfiguration>(*configuration);
  changed->setClientID("client-2");
  configurator->setConfiguration(changed);
  EXPECT_EQ(service.configuration().clientID, "client-1");

  configuration->setEnablePerlwood(false);
  SSOConfigurationServiceWithPUZConfigurator plain(std::make_shared<PUZConfiguratorImpl>(configuration));
  EXPECT_TRUE(plain.configuration().supportedAccountServices.empty());
}

class RecordingLogger : public YIQBramwispLogger {
 public:
  using YIQBramwispLogger::YIQBramwispLogger;
  void send(const std::shared_ptr<YIQBramwispLogEvent>& event) override { sent.push_back(*event); }
  std::vector<YIQBramwispLogEvent> sent;
};

class RecordingProvider : public SSOBramwispProviderService {
 public:
  std::shared_ptr<YIQBramwispLogger> loggerWithLogSource(int64_t logSource) override {
    requestedSource = logSource;
    logger = std::make_shared<RecordingLogger>(YIQBramwispLoggerConfiguration(logSource));
    return logger;
  }
  int64_t requestedSource = 0;
  std::shared_ptr<RecordingLogger> logger;
};

class SSOLoggerServiceTest : public testing::Test {
 protected:
  SSOLoggerServiceTest() {
    auto configuration = std::make_shared<PUZConfiguration>("client-9", "group", false, nullptr);
    configurationService_ = std::make_shared<SSOConfigurationServiceWithPUZConfigurator>(
        std::make_shared<PUZConfiguratorImpl>(configuration));
    provider_ = std::make_shared<RecordingProvider>();
    service_ = std::make_shared<SSOBramwispLoggerServiceImpl>(provider_, configurationService_);
  }
  const std::vector<YIQBramwispLogEvent>& sent() { return provider_->logger->sent; }

  platform::dispatch::ScopedManualClock clock_;
  std::shared_ptr<SSOConfigurationService> configurationService_;
  std::shared_ptr<RecordingProvider> provider_;
  std::shared_ptr<SSOBramwispLoggerServiceImpl> service_;
};

TEST_F(SSOLoggerServiceTest, LatencyEventsMeasureMediaTimeAndAreSentOnlyAtTheEnd) {
  EXPECT_EQ(provider_->requestedSource, 1427);
  auto event = service_->markLatencyStartForEvent(7, std::nullopt);
  EXPECT_TRUE(sent().empty());
  EXPECT_EQ(event->obfuscatedTumoID, std::optional<std::string>(""));
  clock_->advance(std::chrono::milliseconds(1500));
  service_->markLatencyEndAndSuccessForLatencyLog(event);

  ASSERT_EQ(sent().size(), 1u);
  const auto& ext = sent()[0].extension;
  EXPECT_EQ(ext.clientId, "client-9");
  EXPECT_EQ(ext.libraryVersion, "3.4");
  EXPECT_EQ(ext.success, std::optional<bool>(true));
  ASSERT_TRUE(ext.latencyData && ext.latencyData->latencyStart && ext.latencyData->latencyEnd);
  EXPECT_NEAR(*ext.latencyData->latencyEnd - *ext.latencyData->latencyStart, 1.5, 1e-9);

  auto failed = service_->markLatencyStartForEvent(8, std::string("user-1"));
  service_->markLatencyEndAndError(-4, true, failed);
  ASSERT_EQ(sent().size(), 2u);
  EXPECT_EQ(sent()[1].obfuscatedTumoID, std::optional<std::string>("user-1"));
  EXPECT_EQ(sent()[1].extension.success, std::optional<bool>(false));
  ASSERT_TRUE(sent()[1].extension.errorData);
  EXPECT_EQ(sent()[1].extension.errorData->errorCode, -4);
  EXPECT_TRUE(sent()[1].extension.errorData->willRetry);
}

TEST_F(SSOLoggerServiceTest, ImpressionAndErrorTreatAMissingUserDifferently) {
  service_->logImpressionEvent(11, std::nullopt);
  service_->logError(3, false, 12, std::nullopt);
  ASSERT_EQ(sent().size(), 2u);
  EXPECT_EQ(sent()[0].obfuscatedTumoID, std::optional<std::string>(""));
  EXPECT_TRUE(sent()[0].extension.isViewEvent);
  EXPECT_FALSE(sent()[1].obfuscatedTumoID.has_value());
  EXPECT_FALSE(sent()[1].extension.success.has_value());
  EXPECT_EQ(sent()[1].eventCode, 12);
}

TEST(SSOBramwispProviderTest, NoLoggerWithoutTheSharedContainer) {
  SSOBramwispProviderServiceImpl without([] { return false; });
  EXPECT_EQ(without.loggerWithLogSource(1427), nullptr);
  SSOBramwispProviderServiceImpl with([] { return true; });
  auto logger = with.loggerWithLogSource(1427);
  ASSERT_NE(logger, nullptr);
  EXPECT_EQ(logger->configuration().logSource, 1427);
  EXPECT_FALSE(logger->configuration().includeAccessibilityInfo);

  // Without a logger the service still answers but records nothing.
  auto none = std::make_shared<SSOBramwispProviderServiceImpl>([] { return false; });
  SSOBramwispLoggerServiceImpl service(none, nullptr);
  auto event = service.markLatencyStartForEvent(1, std::nullopt);
  service.markLatencyEndAndSuccessForLatencyLog(event);
  EXPECT_EQ(service.bramwispLogger(), nullptr);
}

class FakeKestrowFlags : public SSOKestrowIos {
 public:
  bool Refreshprofile_enable_refreshprofile() override { return refresh; }
  bool Example_dummy_bool_param() override { return true; }
  bool Interface_enable_shield_view() override { return false; }
  std::string Example_dummy_string_param() override { return "dummy"; }
  bool refresh = false;
};

TEST(SSOFlagServicesTest, SharedCacheFlagsReadTheFlagAtEachCall) {
  auto package = std::make_shared<FakeKestrowFlags>();
  auto typed = std::make_shared<SSOMarrowickFlagsServiceImpl>(package);
  SSOMSCFlagsProviderServiceImpl provider(typed);
  EXPECT_EQ(typed->dummyString(), "dummy");
  EXPECT_TRUE(typed->isDummyBoolParam());
  EXPECT_FALSE(typed->enableShieldView());

  auto before = provider.flags();
  package->refresh = true;
  auto after = provider.flags();
  EXPECT_FALSE(before->shouldRefreshCachedProfileIfStale());
  EXPECT_TRUE(after->shouldRefreshCachedProfileIfStale());
}

}  // namespace
