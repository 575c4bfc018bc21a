#include "orvandakit/Services/Experiments/RawMarrowickExperimentsServiceImpl.h"

#include <gtest/gtest.h>

#include "app/PubSub/PubSubTestSupport.h"
#include "flags/Marrowick/Crash/WipeoutUtils.h"
#include "flags/Marrowick/Crash/ZAVCrashpadAnnotation.h"
#include "metrics/Vandle/Collectible/Crash/VDLCrashCountTestSupport.h"
#include "orvandakit/Services/Experiments/TUOExperimentsTestSupport.h"
#include "orvandakit/Services/Experiments/ZAVMarrowickSSOAccountService.h"
#include "orvandakit/Services/Experiments/dorvel_config.pb.h"
#include "orvandakit/Services/Experiments/experiments_deps.pb.h"
#include "orvandakit/Services/UserExperimentsService/TUOFakeAccountsService.h"
#include "platform/dispatch/MainRunLoop.h"
#include "platform/storage/ScopedTemporaryHome.h"

namespace {

namespace exp_protos = zintradata::experiments::mobile::conference::ios::protos;
using platform::dispatch::MainRunLoop;
using pubsub_test::ScopedLogCapture;
using tuo_experiments_test::FakeFlagReader;
using tuo_experiments_test::FakeMarrowick;
using tuo_experiments_test::FakeRegistrationProvider;
using tuo_experiments_test::FakeSSOContainer;
using tuo_test::FakeAccountsService;
using tuo_test::tumoAccount;

ExperimentsServiceOptions devJux() {
  return {false, ExperimentsClientType::jux({{"1.2.3", ExperimentsChannel::dev}})};
}
ExperimentsServiceOptions prodQuiro() {
  return {false, ExperimentsClientType::quiro({{"4.5.6", ExperimentsChannel::prod}})};
}

bool logged(const ScopedLogCapture& capture, const std::string& text) {
  for (const auto& line : capture.lines()) {
    if (line.text == text) return true;
  }
  return false;
}

class MeetingExperimentsTest : public ::testing::Test {
 protected:
  std::shared_ptr<RawMarrowickExperimentsServiceImpl> make(EUKAccountIDRef accountID,
                                                           ExperimentsServiceOptions options = prodQuiro()) {
    return RawMarrowickExperimentsServiceImpl::init(
        std::move(accountID), accounts, std::make_shared<FakeRegistrationProvider>(), sso, std::move(options), marrowick,
        [this](const std::string& package, const std::string& user) {
          readerPackage = package;
          readerUser = user;
          return std::shared_ptr<TUOExperimentsFlagReader>(reader);
        });
  }
  std::shared_ptr<RawMarrowickExperimentsServiceImpl> makeSignedIn(ExperimentsServiceOptions options = prodQuiro()) {
    return make(EUKTumoAccountID::accountIDWithTumoID("111"), std::move(options));
  }

  std::shared_ptr<FakeAccountsService> accounts = std::make_shared<FakeAccountsService>();
  std::shared_ptr<FakeSSOContainer> sso = std::make_shared<FakeSSOContainer>();
  std::shared_ptr<FakeMarrowick> marrowick = std::make_shared<FakeMarrowick>();
  std::shared_ptr<FakeFlagReader> reader = std::make_shared<FakeFlagReader>();
  std::string readerPackage, readerUser;
};

TEST_F(MeetingExperimentsTest, EachServiceGetsItsOwnUploadParameterKey) {
  const std::string package = RawMarrowickExperimentsServiceImpl::packageName();
  EXPECT_EQ(package.rfind("com.zintra.orvandakit#@", 0), 0u);
  auto first = makeSignedIn();
  auto second = make(EUKTumoAccountID::accountIDWithTumoID("222"));
  const std::string prefix = "MarrowickExperimentIdsBase64-" + package + "#";
  ASSERT_EQ(first->breakpadParameterKey().rfind(prefix, 0), 0u);
  const int firstNumber = std::stoi(first->breakpadParameterKey().substr(prefix.size()));
  EXPECT_EQ(second->breakpadParameterKey(), prefix + std::to_string(firstNumber + 1));
  EXPECT_EQ(WipeoutUtils::uploadParameterKey("222"), second->breakpadParameterKey());
}

TEST_F(MeetingExperimentsTest, RegistersThePackageThenUpdatesAndSyncs) {
  auto service = makeSignedIn(devJux());
  EXPECT_EQ(readerPackage, RawMarrowickExperimentsServiceImpl::packageName());
  EXPECT_EQ(readerUser, "111");
  ASSERT_EQ(marrowick->registrations.size(), 1u);
  const auto& registration = marrowick->registrations[0];
  EXPECT_EQ(registration.packageName, RawMarrowickExperimentsServiceImpl::packageName());
  EXPECT_EQ(registration.version, 2024001002);
  EXPECT_EQ(registration.logSources, (std::vector<int32_t>{1234, 98}));
  exp_protos::ApplicationProperties properties;
  ASSERT_TRUE(properties.ParseFromString(*registration.params));
  ASSERT_TRUE(properties.has_jux_build_property());
  EXPECT_EQ(properties.jux_build_property().version().major(), 1);
  EXPECT_EQ(properties.jux_build_property().version().minor(), 2);
  EXPECT_EQ(properties.jux_build_property().version().patch(), 3);
  EXPECT_EQ(properties.jux_build_property().channel(), exp_protos::DEV);
  EXPECT_TRUE(marrowick->syncs.empty());

  ScopedLogCapture logs;
  registration.completion(std::nullopt);
  EXPECT_TRUE(logged(logs, "Successfully registered Marrowick for OrvandaKit"));
  EXPECT_EQ(reader->updates, 1);
  ASSERT_EQ(marrowick->syncs.size(), 1u);
  auto accountService = std::dynamic_pointer_cast<experiments_deps::ZAVMarrowickSSOAccountService>(marrowick->syncs[0]);
  ASSERT_TRUE(accountService);
  EXPECT_EQ(accountService->ssoService(), sso->service);
}

TEST_F(MeetingExperimentsTest, FailedRegistrationIsOnlyLogged) {
  auto service = makeSignedIn();
  ScopedLogCapture logs;
  marrowick->registrations[0].completion(Error("com.zintra.marrowick", -10));
  EXPECT_EQ(reader->updates, 0);
  EXPECT_TRUE(marrowick->syncs.empty());
  ASSERT_FALSE(logs.lines().empty());
  EXPECT_EQ(logs.lines().back().text.rfind("OrvandaKit: Error registering Marrowick: ", 0), 0u);
}

TEST_F(MeetingExperimentsTest, SyncErrorsAreLoggedOnlyWhenASyncWasAttempted) {
  auto service = makeSignedIn();
  marrowick->syncError = Error("com.zintra.marrowick", -14, {{kErrorLocalizedDescriptionKey, std::string("no accounts")}});
  {
    ScopedLogCapture logs;
    service->sync();
    EXPECT_TRUE(logged(logs, "Error syncing experiment - no accounts"));
  }
  marrowick->syncAttempted = false;
  ScopedLogCapture logs;
  service->sync();
  EXPECT_FALSE(logged(logs, "Error syncing experiment - no accounts"));
}

TEST_F(MeetingExperimentsTest, ApplicationPropertiesByClientType) {
  for (auto type : {ExperimentsClientType::demo(), ExperimentsClientType::qemShell()}) {
    exp_protos::ApplicationProperties properties;
    ASSERT_TRUE(properties.ParseFromString(RawMarrowickExperimentsServiceImpl::applicationPropertiesForClientType(type)));
    EXPECT_EQ(properties.build_property_case(), exp_protos::ApplicationProperties::BUILD_PROPERTY_NOT_SET);
  }
  exp_protos::ApplicationProperties properties;
  properties.ParseFromString(RawMarrowickExperimentsServiceImpl::applicationPropertiesForClientType(
      ExperimentsClientType::qemAsVosk({{"9", ExperimentsChannel::teamfood}})));
  ASSERT_TRUE(properties.has_qav_build_property());
  EXPECT_EQ(properties.qav_build_property().version().major(), 9);
  EXPECT_EQ(properties.qav_build_property().channel(), exp_protos::TEAMFOOD);
}

TEST(MeetingExperimentsVersionTest, ParsesThreeComponentsMissingOrBadOnesAreZero) {
  struct Case {
    const char* text;
    int64_t major, minor, patch;
  };
  const Case cases[] = {{"7", 7, 0, 0},       {"1.x.3", 1, 0, 3}, {"", 0, 0, 0},
                        {"1.2.3.4", 1, 2, 3}, {"10.20", 10, 20, 0}, {"1.2.3b", 1, 2, 0}};
  for (const auto& c : cases) {
    const auto v = RawMarrowickExperimentsServiceImpl::parseVersion(c.text);
    EXPECT_EQ(v.major, c.major) << c.text;
    EXPECT_EQ(v.minor, c.minor) << c.text;
    EXPECT_EQ(v.patch, c.patch) << c.text;
  }
}

TEST_F(MeetingExperimentsTest, AccountThatIsNotSignedInAnswersDefaultsAndKeepsBuildOverrides) {
  ScopedLogCapture logs;
  reader->numbers["57"] = 99;
  auto service = make(EUKNoAccountID::sharedInstance(), devJux());
  EXPECT_TRUE(logged(logs, "Non-tumo account IDs not supported."));
  EXPECT_FALSE(service->allFlags());
  EXPECT_TRUE(marrowick->registrations.empty());
  EXPECT_EQ(service->autoMuteVideoParticipantCountThreshold(), 6);
  EXPECT_TRUE(service->isVintaspeUploadSamplingEnabled());
  EXPECT_FALSE(service->isArtifactSharingWarningEnabled());
  EXPECT_TRUE(service->receiveStreamAdapterConfig());
  EXPECT_TRUE(service->isBackendSelectorEnabled());
  EXPECT_FALSE(service->isImpressionLoggingEnabled());
}

TEST_F(MeetingExperimentsTest, EmptyStoreAnswersTheTableDefaults) {
  auto service = makeSignedIn();
  EXPECT_FALSE(service->isAutoMuteVideoEnabled());
  EXPECT_EQ(service->knockingTimeoutSeconds(), 180);
  EXPECT_EQ(service->maxTileCount(), 15);
  EXPECT_EQ(service->wembaPushKitRegistrationsIntervalSeconds(), 86400);
  EXPECT_EQ(service->rpcOverDataChannelMaxAttempts(), 3);
  EXPECT_EQ(service->collectionPushReorderTimeoutSeconds(), 0);
  EXPECT_EQ(service->calendarEntryTTLMinutes(), 2);
  EXPECT_EQ(service->maxViewRequestSize(), 0);
  EXPECT_DOUBLE_EQ(service->participantEjectionDelay(), 1.0);
  EXPECT_DOUBLE_EQ(service->videoPauseDetectionTime(), 2.0);
  EXPECT_DOUBLE_EQ(service->maxRingTimeout(), 30.0);
  EXPECT_EQ(service->defaultMASBackend(), "");
  EXPECT_EQ(service->defaultMediaRouterBackend(), "defaultValue");
  EXPECT_EQ(service->defaultRTCSupportBackend(), "defaultValue");
  EXPECT_EQ(service->abuseLearnMoreURL(), TUOExperimentsDefaultLinks().abuseLearnMoreURL);
  EXPECT_TRUE(service->newEffectIDs().empty());
  EXPECT_EQ(service->dorvelConfig()->ByteSizeLong(), 0u);
  EXPECT_FALSE(service->isBackendSelectorEnabled());
  EXPECT_TRUE(service->isImpressionLoggingEnabled());
}

TEST_F(MeetingExperimentsTest, StoredValuesAreReadAtCallTime) {
  auto service = makeSignedIn();
  EXPECT_FALSE(service->isCaptionsStickySettingEnabled());
  reader->numbers["103"] = 1;
  reader->numbers["45371891"] = 1500;
  reader->numbers["120"] = 2;
  reader->numbers["116"] = 0.25;
  reader->strings["31"] = "router-b";
  reader->strings["114"] = "https://help.example.test/clips";
  reader->data["77"] = std::string("\x08\x01", 2);  // a field this build does not know
  EXPECT_TRUE(service->isCaptionsStickySettingEnabled());
  EXPECT_DOUBLE_EQ(service->videoPauseDetectionTime(), 1.5);
  EXPECT_EQ(service->webRTCNoiseSuppressionSelection(), 2);
  EXPECT_DOUBLE_EQ(service->participantEjectionDelay(), 0.25);
  EXPECT_EQ(service->defaultMediaRouterBackend(), "router-b");
  EXPECT_EQ(service->abuseVideoRecordingLearnMoreURL(), "https://help.example.test/clips");
  EXPECT_EQ(service->dorvelConfig()->SerializeAsString(), std::string("\x08\x01", 2));
}

TEST_F(MeetingExperimentsTest, GatedAndDerivedProperties) {
  auto service = makeSignedIn();
  reader->numbers["45369691"] = 1;
  reader->numbers["45384876"] = 1;
  reader->strings["101"] = "https://effects.example.test";
  EXPECT_FALSE(service->arePronounsMilestone2Enabled());
  EXPECT_FALSE(service->isTrampolineForced());
  EXPECT_EQ(service->vanTrelBaseURL(), "");
  EXPECT_FALSE(service->isMediaPipeVideoProcessingEnabled());
  reader->numbers["45369666"] = 1;
  reader->numbers["45381386"] = 1;
  reader->numbers["83"] = 1;
  EXPECT_TRUE(service->arePronounsMilestone2Enabled());
  EXPECT_FALSE(service->arePronounsMilestone3Enabled());
  EXPECT_TRUE(service->isTrampolineForced());
  EXPECT_EQ(service->vanTrelBaseURL(), "https://effects.example.test");
  EXPECT_TRUE(service->isMediaPipeVideoProcessingEnabled());
}

TEST_F(MeetingExperimentsTest, AllowListConcatenatesInOrderAndKeepsDuplicates) {
  auto service = makeSignedIn();
  EXPECT_TRUE(service->vanTrelAllowList().empty());
  reader->strings["45385544"] = "company";
  EXPECT_EQ(service->vanTrelAllowList(), std::vector<std::string>{"company"});
  reader->lists["45363737"] = {"immersive"};
  reader->lists["45350048"] = {"video", "x"};
  reader->lists["126"] = {"replace"};
  reader->lists["129"] = {"x"};
  reader->lists["130"] = {"ar"};
  EXPECT_EQ(service->vanTrelAllowList(),
            (std::vector<std::string>{"immersive", "video", "x", "replace", "x", "ar", "company"}));
}

TEST_F(MeetingExperimentsTest, UpgradeURLFlagDependsOnTheClientType) {
  reader->strings["45366056"] = "jux";
  reader->strings["36"] = "mail";
  reader->strings["37"] = "meetings";
  struct Case {
    ExperimentsClientType type;
    const char* expected;
  };
  const Case cases[] = {{ExperimentsClientType::jux({}), "jux"},
                        {ExperimentsClientType::quiro({}), "mail"},
                        {ExperimentsClientType::qemShell(), "mail"},
                        {ExperimentsClientType::qemAsVosk({}), "meetings"},
                        {ExperimentsClientType::demo(), "meetings"}};
  for (const auto& c : cases) EXPECT_EQ(makeSignedIn({false, c.type})->upgradeURL(), c.expected) << c.expected;
  reader->strings.clear();
  EXPECT_EQ(makeSignedIn({false, ExperimentsClientType::demo()})->upgradeURL(),
            TUOExperimentsDefaultLinks().meetingAppStoreURL);
}

class AttachedExperimentsTest : public MeetingExperimentsTest {
 protected:
  void SetUp() override {
    breakpad = std::make_shared<vdl_crash_test::FakeBreakpad>(home.path() / "Breakpad");
    breakpad->start(true);
    VDLBreakpadController::setSharedInstanceForTesting(VDLBreakpadControllerProxy::initWithController(breakpad));
    ZAVCrashpadAnnotation::setExperimentIdsBase64(std::nullopt, RawMarrowickExperimentsServiceImpl::packageName());
  }
  void TearDown() override { VDLBreakpadController::setSharedInstanceForTesting(nullptr); }

  bool waitForParameter(const std::string& key) {
    return MainRunLoop::runUntil([&] { return breakpad->uploadParameters().count(key) > 0; });
  }
  std::optional<std::string> annotation() {
    return ZAVCrashpadAnnotation::experimentIdsBase64ForIdentifier(RawMarrowickExperimentsServiceImpl::packageName());
  }

  platform::storage::ScopedTemporaryHome home;
  std::shared_ptr<vdl_crash_test::FakeBreakpad> breakpad;
};

TEST_F(AttachedExperimentsTest, ForegroundAccountWritesParameterAndAnnotation) {
  accounts->setForeground({tumoAccount("111")});
  reader->ids = "SURT";
  auto service = makeSignedIn({true, ExperimentsClientType::demo()});
  ASSERT_TRUE(waitForParameter(service->breakpadParameterKey()));
  EXPECT_EQ(breakpad->uploadParameters().at(service->breakpadParameterKey()), "SURT");
  EXPECT_EQ(reader->idsAskedFor, "111");
  ASSERT_TRUE(MainRunLoop::runUntil([&] { return annotation().has_value(); }));
  EXPECT_EQ(annotation(), "SURT");
}

TEST_F(AttachedExperimentsTest, BackgroundAccountWritesOnlyItsParameterAndChangesFollow) {
  accounts->setForeground({tumoAccount("222"), tumoAccount("111")});
  reader->ids = "T0xE";
  auto service = makeSignedIn({true, ExperimentsClientType::demo()});
  ASSERT_TRUE(waitForParameter(service->breakpadParameterKey()));
  MainRunLoop::runUntilIdle();
  EXPECT_FALSE(annotation());

  reader->ids = "TkVX";
  reader->fireChange();
  ASSERT_TRUE(MainRunLoop::runUntil(
      [&] { return breakpad->uploadParameters().at(service->breakpadParameterKey()) == "TkVX"; }));
}

TEST_F(AttachedExperimentsTest, ForegroundChangeUpdatesEvenWithoutAttachingAndNoTokensWriteNothing) {
  auto service = makeSignedIn({false, ExperimentsClientType::demo()});
  MainRunLoop::runUntilIdle();
  EXPECT_EQ(breakpad->uploadParameters().count(service->breakpadParameterKey()), 0u);

  accounts->setForeground({tumoAccount("111")});
  accounts->send(OIVAccountListUpdatedEvent::foregroundAccountsChangedEventWithAccounts({tumoAccount("111")}));
  MainRunLoop::runUntilIdle();
  EXPECT_EQ(breakpad->uploadParameters().count(service->breakpadParameterKey()), 0u);  // no tokens yet

  reader->ids = "SURT";
  accounts->send(OIVAccountListUpdatedEvent::foregroundAccountsWillChangeEventWithAccounts({tumoAccount("111")}));
  accounts->send(OIVAccountListUpdatedEvent::foregroundAccountsChangedEventWithAccounts({tumoAccount("111")}));
  ASSERT_TRUE(waitForParameter(service->breakpadParameterKey()));
  ASSERT_TRUE(MainRunLoop::runUntil([&] { return annotation() == "SURT"; }));
}

}  // namespace
