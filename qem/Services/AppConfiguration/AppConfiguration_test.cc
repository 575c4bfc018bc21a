#include <gtest/gtest.h>

#include <vector>

#include "app/PubSub/PHSBlockChannel.h"
#include "platform/dispatch/MainRunLoop.h"
#include "qem/Services/AppConfiguration/QEMAppAvailabilityServiceQavForcedImpl.h"
#include "qem/Services/AppConfiguration/QEMAppConfigurationBindings.h"
#include "qem/Services/AppConfiguration/QEMAppConfigurationService.h"
#include "qem/Services/AppConfiguration/QEMAppScopedAppAvailabilityQavForcedServiceImpl.h"
#include "qem/Services/BuildConfiguration/QEMBuildSettings.h"
#include "qem/Services/HostDependencies/QEMHostTestSupport.h"

namespace app_configuration_test {

class FakeUpgradeService : public QEMHostUpgradeService {
 public:
  platform::ui::ViewController::Ptr hardBrickingVCForTab(int64_t, bool) override { return nullptr; }
  bool shouldForceUpdateAppFromExperiment() const override { return false; }
  bool shouldForceUpgradeCallsFromExperiment() const override { return callsBricked; }
  void subscribeToForceUpdateValueChanges(std::shared_ptr<PHSChannel> channel) override {
    channels.push_back(std::move(channel));
  }
  void changeValue(bool bricked) {
    callsBricked = bricked;
    for (auto& channel : channels) channel->send(PHSMessage());
  }

  bool callsBricked = false;
  std::vector<std::shared_ptr<PHSChannel>> channels;
};

}  // namespace app_configuration_test

using app_configuration_test::FakeUpgradeService;

SRL_IMPLEMENTATION(FakeUpgradeService, SRLScopeTypeApplication, SRLLifetimeMemoized, QEMHostUpgradeService) {
  return std::make_shared<FakeUpgradeService>();
}

namespace {

using platform::dispatch::MainRunLoop;

auto account(const std::string& id) { return EUKTumoAccountID::accountIDWithTumoID(id); }

TEST(AppAvailabilityTest, OnlyTheMeetingGuestRunsAndItsTabIsBrickedOnlyWhenForced) {
  auto upgrade = std::make_shared<FakeUpgradeService>();
  auto service = QEMAppAvailabilityServiceQavForcedImpl::initWithAccountID(account("1"), upgrade);
  struct Case {
    int64_t feature, app;
    bool unbricked, bricked;
  } cases[] = {
      {1, 3, true, true}, {2, 3, false, true}, {5, 3, true, true}, {0, 3, true, true},
      {1, 1, false, false}, {2, 2, false, false}, {1, 4, false, false},
  };
  for (bool bricked : {false, true}) {
    upgrade->callsBricked = bricked;
    service->upgradeServiceDidUpdate({});
    for (const auto& c : cases) {
      EXPECT_EQ(service->isFeatureEnabledForApp(c.feature, c.app), bricked ? c.bricked : c.unbricked)
          << "feature " << c.feature << " app " << c.app << " bricked " << bricked;
    }
  }
  for (int64_t app : {0, 1, 2, 4}) EXPECT_FALSE(service->shouldRunStartupForApp(app));
  EXPECT_TRUE(service->shouldRunStartupForApp(3));
  EXPECT_FALSE(service->isVoskTabUIToggleAvailable());
  EXPECT_EQ(service->qemConfigurationForLogging(), 7);
  EXPECT_TRUE(service->accountID()->isEqual(*account("1")));
}

TEST(AppAvailabilityTest, AnUpgradeChangeIsBroadcastOnceToEverySubscriber) {
  auto upgrade = std::make_shared<FakeUpgradeService>();
  auto service = QEMAppAvailabilityServiceQavForcedImpl::initWithAccountID(account("1"), upgrade);
  ASSERT_EQ(upgrade->channels.size(), 1u);
  std::vector<std::string> received;
  auto channelFor = [&](std::string name) {
    return PHSBlockChannel::createForMainThread([&received, name](const PHSMessage& message) {
      auto sent = std::any_cast<std::shared_ptr<QEMAppAvailabilityService>>(message);
      received.push_back(name + (sent->isFeatureEnabledForApp(2, 3) ? ":bricked" : ":open"));
    });
  };
  auto first = channelFor("first");
  auto second = channelFor("second");
  service->subscribeToAppAvailabilityValueUpdates(first);
  service->subscribeToAppAvailabilityValueUpdates(second);
  MainRunLoop::runUntilIdle();

  upgrade->changeValue(true);
  // Delivered through the main queue, never inline.
  EXPECT_TRUE(received.empty());
  MainRunLoop::runUntilIdle();
  EXPECT_EQ(received, (std::vector<std::string>{"first:bricked", "second:bricked"}));

  upgrade->changeValue(true);
  MainRunLoop::runUntilIdle();
  EXPECT_EQ(received.size(), 2u);
}

TEST(AppAvailabilityTest, TheApplicationScopeAllowsOnlyTheMeetingGuestAndNeverCalls) {
  QEMAppScopedAppAvailabilityQavForcedServiceImpl service;
  EXPECT_FALSE(service.shouldRunStartupCodeForApp(1));
  EXPECT_FALSE(service.shouldRunStartupCodeForApp(2));
  EXPECT_TRUE(service.shouldRunStartupCodeForApp(3));
  int calls = 0;
  auto channel = PHSBlockChannel::createForMainThread([&](const PHSMessage&) { ++calls; });
  service.subscribeToAppAvailabilityValueUpdates(channel);
  service.temporarilyAllowStartUpForApp(1);
  MainRunLoop::runUntilIdle();
  EXPECT_EQ(calls, 0);
  EXPECT_FALSE(service.shouldRunStartupCodeForApp(1));
}

TEST(AppConfigurationTest, TheBindingsHandOutTheSharedAppGroup) {
  auto registry = qem_host_test::makeRegistry([](SRLBindingsModuleBuilder& builder) {
    QEMAddAppConfigurationBindings(builder);
    builder.bind<QEMHostUpgradeService, FakeUpgradeService>();
  });
  const std::string group = QEMBuildSettings::current().sharedAppGroup;
  EXPECT_EQ(qem_host_test::lookup<QEMAppConfigurationService>(registry)->appGroup(), group);
  EXPECT_EQ(qem_host_test::lookup<OIVAccountsStorageAppGroupProvider>(registry)->appGroupName(), group);
  auto perAccount = qem_host_test::lookup<QEMAppAvailabilityService>(
      registry, SRLScopeTagSetCreateWithOneTag(account("7")));
  ASSERT_NE(perAccount, nullptr);
  EXPECT_TRUE(perAccount->accountID()->isEqual(*account("7")));
  EXPECT_TRUE(qem_host_test::lookup<QEMAppScopedAppAvailabilityService>(registry)->shouldRunStartupCodeForApp(3));
}

TEST(AppConfigurationTest, WithoutOptionsTheConfigurationServiceIsNotMade) {
  qem_host_test::LogCapture logs;
  auto registry = qem_host_test::makeRegistry([](SRLBindingsModuleBuilder& builder) {
    builder.bind<QEMAppConfigurationService, QEMAppConfigurationServiceImpl>();
  });
  EXPECT_EQ(qem_host_test::optionalLookup<QEMAppConfigurationService>(registry), nullptr);
  EXPECT_EQ(logs.count(4, "|impl_options| cannot be nil, required by implementation class QEMAppConfigurationServiceImpl"),
            1u);
}

}  // namespace
