#include "orvandakit/Services/FirstRunExperience/FirstUserExperienceServiceImpl.h"

#include <gtest/gtest.h>

#include "app/PubSub/PHSBlockChannel.h"
#include "app/ServiceRegistry/SRLBindingsModule.h"
#include "app/ServiceRegistry/SRLRegistry.h"
#include "orvandakit/Common/UI/AlertSpinnerViewController/AlertSpinnerTestSupport.h"
#include "orvandakit/Common/UI/ColorScheme/ColorSchemeImpl.h"
#include "orvandakit/Resources/Strings/testing/EnglishTableForTests.h"
#include "orvandakit/UI/FirstRun/FirstRunTestSupport.h"
#include "orvandakit/UI/FirstRun/FirstUserExperienceViewController.h"

namespace first_run_service_test {

class FakeDeviceExperiments final : public TUODeviceExperimentsService {
 public:
#define TUO_DEVICE_DECLARE(type, property) \
  type property() override { return type{}; }
#define TUO_DEVICE_FLAG(type, property, packageProperty, flagName, packageDefault) TUO_DEVICE_DECLARE(type, property)
#define TUO_DEVICE_CHANNEL1_FLAG(type, property, packageProperty, flagName, packageDefault) \
  TUO_DEVICE_DECLARE(type, property)
#define TUO_DEVICE_FIXED(type, property, value) TUO_DEVICE_DECLARE(type, property)
#define TUO_DEVICE_RULE(type, property) TUO_DEVICE_DECLARE(type, property)
#include "orvandakit/Services/DeviceExperimentsService/TUODeviceExperimentsTable.inc"
#undef TUO_DEVICE_DECLARE
};

// The application's notification centre, journaling into its own list.
class NotificationCenter final : public UNUserNotificationCenter {
 public:
  void getNotificationSettings(SettingsCompletion completion) override { completion(AuthorizationStatus::denied); }
  void requestAuthorization(uint32_t, AuthorizationCompletion completion) override { completion(false); }
};

}  // namespace first_run_service_test

SRL_IMPLEMENTATION(first_run_test::FakePermissions, SRLScopeTypeApplication, SRLLifetimeMemoized, PermissionManager) {
  return std::make_shared<first_run_test::FakePermissions>();
}
SRL_IMPLEMENTATION(first_run_service_test::NotificationCenter, SRLScopeTypeApplication, SRLLifetimeMemoized,
                   UNUserNotificationCenter) {
  return std::make_shared<first_run_service_test::NotificationCenter>();
}
SRL_IMPLEMENTATION(first_run_test::FakeEmailOptIn, SRLScopeTypeAccount, SRLLifetimeMemoized, EmailOptInManager) {
  return std::make_shared<first_run_test::FakeEmailOptIn>();
}
SRL_IMPLEMENTATION(first_run_test::RecordingImpressionService, SRLScopeTypeAccount, SRLLifetimeMemoized,
                   ImpressionService) {
  return std::make_shared<first_run_test::RecordingImpressionService>();
}
SRL_IMPLEMENTATION(first_run_test::RecordingElements, SRLScopeTypeApplication, SRLLifetimeMemoized,
                   VisualElementLoggingService) {
  return std::make_shared<first_run_test::RecordingElements>();
}
SRL_IMPLEMENTATION(first_run_service_test::FakeDeviceExperiments, SRLScopeTypeApplication, SRLLifetimeMemoized,
                   TUODeviceExperimentsService) {
  return std::make_shared<first_run_service_test::FakeDeviceExperiments>();
}
SRL_IMPLEMENTATION(alert_spinner_test::HostColorScheme, SRLScopeTypeApplication, SRLLifetimeMemoized, QEMColorScheme) {
  return std::make_shared<alert_spinner_test::HostColorScheme>();
}

namespace {

using first_run_test::FakePermissions;

class FirstRunServiceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SRLBindingsModuleBuilder builder;
    FirstUserExperienceAddBindings(builder);
    TUOAddColorSchemeBindings(builder);
    builder.bind<QEMColorScheme, alert_spinner_test::HostColorScheme>();
    builder.bind<PermissionManager, FakePermissions>();
    builder.bind<UNUserNotificationCenter, first_run_service_test::NotificationCenter>();
    builder.bind<EmailOptInManager, first_run_test::FakeEmailOptIn>();
    builder.bind<ImpressionService, first_run_test::RecordingImpressionService>();
    builder.bind<VisualElementLoggingService, first_run_test::RecordingElements>();
    builder.bind<TUODeviceExperimentsService, first_run_service_test::FakeDeviceExperiments>();
    registry->internalRegisterBindings({builder.build()});
  }
  std::shared_ptr<QEMFirstUserExperienceService> service(const EUKAccountIDRef& account) {
    return std::static_pointer_cast<QEMFirstUserExperienceService>(
        registry->internalService(&SRLAPIRecord<QEMFirstUserExperienceService>, SRLScopeTagSetCreateWithOneTag(account)));
  }
  std::shared_ptr<FakePermissions> permissions() {
    return std::static_pointer_cast<FakePermissions>(registry->internalService(&SRLAPIRecord<PermissionManager>, {}));
  }

  std::shared_ptr<SRLRegistry> registry = SRLRegistry::create();
  EUKAccountIDRef first = EUKTumoAccountID::accountIDWithTumoID("first");
  EUKAccountIDRef second = EUKTumoAccountID::accountIDWithTumoID("second");
};

// Due while either answer is unknown; nothing is stored, so it stays due
// until both are answered.
TEST_F(FirstRunServiceTest, DueWhileCameraOrMicrophoneIsUndetermined) {
  struct Case {
    int64_t camera, microphone;
    bool due;
  };
  const Case cases[] = {
      {0, 0, true}, {0, 3, true}, {3, 0, true}, {3, 2, false}, {1, 3, false}, {2, 2, false}, {1, 1, false},
  };
  auto fue = service(first);
  for (const auto& c : cases) {
    permissions()->statuses = {{PermissionResourceType::camera, c.camera},
                               {PermissionResourceType::microphone, c.microphone}};
    EXPECT_EQ(fue->shouldShowFirstUserExperience(), c.due) << c.camera << "/" << c.microphone;
    EXPECT_EQ(fue->shouldShowFirstUserExperience(), c.due) << "asked again";
  }
}

TEST_F(FirstRunServiceTest, DisablingIsPerAccountAndForTheLifeOfTheScopeOnly) {
  auto fue = service(first);
  EXPECT_EQ(service(first), fue) << "one instance per account";
  EXPECT_FALSE(fue->firstUserExperienceExternallyDisabled());
  fue->disableFirstUserExperience();
  EXPECT_TRUE(fue->firstUserExperienceExternallyDisabled());
  EXPECT_FALSE(fue->shouldShowFirstUserExperience());
  EXPECT_TRUE(service(second)->shouldShowFirstUserExperience()) << "the other account still asks the permissions";

  // A new process: a new registry, and the flag is false again.
  registry = SRLRegistry::create();
  SetUp();
  EXPECT_TRUE(service(first)->shouldShowFirstUserExperience());
}

TEST_F(FirstRunServiceTest, BuildsTheScreenWithFreshLookupsAndItsChannel) {
  auto fue = service(first);
  int signals = 0;
  auto channel = PHSBlockChannel::channelWithBlockMainThread([&](const PHSMessage&) { ++signals; });
  auto controller =
      std::dynamic_pointer_cast<FirstUserExperienceViewController>(fue->firstUserExperienceViewControllerUsingChannel(channel));
  ASSERT_TRUE(controller);
  EXPECT_EQ(controller->accountID(), first);
  EXPECT_NE(controller, fue->firstUserExperienceViewControllerUsingChannel(channel)) << "a new screen each time";
  // Everything already answered: Continue goes straight to the channel.
  permissions()->statuses = {{PermissionResourceType::camera, 3}, {PermissionResourceType::microphone, 3}};
  controller->firstUserExperienceViewDidTapContinue(*controller->firstUserExperienceView());
  EXPECT_EQ(signals, 1);

  auto dependencies = std::static_pointer_cast<FirstUserExperienceServiceDependencies>(registry->internalService(
      &SRLAPIRecord<FirstUserExperienceServiceDependencies>, SRLScopeTagSetCreateWithOneTag(first)));
  EXPECT_EQ(dependencies->accountID(), first);
  EXPECT_EQ(dependencies->lazyPermissionManager(), permissions());
  EXPECT_EQ(dependencies->emailOptInManagerInjector()(), dependencies->lazyEmailOptInManager());
}

TEST(FirstRunServiceDeathTest, ConstructionWithoutAnAccountStops) {
  auto registry = SRLRegistry::create();
  EXPECT_DEATH(FirstUserExperienceServiceImplMake(*registry, {}),
               "accountID is required to construct FirstUserExperienceServiceImpl");
  EXPECT_DEATH(FirstUserExperienceServiceDependenciesImplMake(*registry, nullptr),
               "accountID is required to construct FirstUserExperienceServiceDependenciesImpl");
}

}  // namespace
