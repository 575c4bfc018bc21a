#include "qem/Services/CrashReport/CrashReportServiceImpl.h"

#include <gtest/gtest.h>

#include "platform/dispatch/MainRunLoop.h"
#include "qem/Libraries/Logging/QEMLogCapture.h"
#include "qem/Services/CrashReport/CrashTestFakes.h"
#include "qem/Services/CrashReport/VDLCrashMetricsManager.h"
#include "qem/Services/CrashReport/VDLCrashpadCrashCollectibles.h"

namespace {

using platform::dispatch::MainRunLoop;

// A metric extension whose host extension cannot be had.
class BrokenMetricExtension : public VDLMetricExtension {
 public:
  std::shared_ptr<VDLExtensionMessage> getExtension(const VDLExtensionDescriptor&) override { return nullptr; }
};

class CrashReportServiceTest : public ::testing::Test {
 protected:
  std::shared_ptr<CrashReportServiceImpl> makeService(std::shared_ptr<VDLMetricExtension> extension = nullptr) {
    CrashReportServiceDeps deps;
    deps.crashpadServiceInjector = [this] { return crashpad_; };
    deps.crashpadPrivateServiceInjector = [this] { return crashpad_; };
    deps.foregroundAccountServiceInjector = [this] { return accounts_; };
    deps.appAvailabilityServiceInjector = [this](const EUKAccountIDRef& id) -> std::shared_ptr<QEMAppAvailabilityService> {
      if (id && id->identifier() == "a") return availabilityA_;
      if (id && id->identifier() == "b") return availabilityB_;
      return nullptr;
    };
    deps.accountHelperInjector = [this] { return helper_; };
    deps.metricsManagerInjector = [this] { return manager_; };
    deps.metricExtension = std::move(extension);
    return std::make_shared<CrashReportServiceImpl>(std::move(deps));
  }

  // The crash metadata of the last push, decoded from the extension.
  VDLSCrashMetadata lastMetadata(const std::shared_ptr<CrashReportServiceImpl>& service) {
    auto qem = std::dynamic_pointer_cast<VDLSQemExtension>(
        service->metricExtension()->getExtension(VDLSQemExtensionDescriptor()));
    return qem->crashMetadata();
  }

  size_t pushCount() {
    std::lock_guard lock(crashpad_->mutex);
    return crashpad_->pushes.size();
  }

  std::shared_ptr<FakeCrashpadService> crashpad_ = std::make_shared<FakeCrashpadService>();
  std::shared_ptr<FakeForegroundAccounts> accounts_ = std::make_shared<FakeForegroundAccounts>();
  std::shared_ptr<FakeAppAvailability> availabilityA_ =
      std::make_shared<FakeAppAvailability>(std::vector<int64_t>{QEMAppIdentifierMeetings});
  std::shared_ptr<FakeAppAvailability> availabilityB_ =
      std::make_shared<FakeAppAvailability>(std::vector<int64_t>{QEMAppIdentifierMail, QEMAppIdentifierChat});
  std::shared_ptr<FakeAccountHelper> helper_ = std::make_shared<FakeAccountHelper>();
  std::shared_ptr<VDLCrashMetricsManager> manager_ = VDLCrashMetricsManager::create();
};

TEST_F(CrashReportServiceTest, NoForegroundAccountGivesEmptyMetadataAndNoChannel) {
  auto service = makeService();
  service->setUpCrashHandlers();
  EXPECT_EQ(crashpad_->startCalls, 1);
  auto metadata = lastMetadata(service);
  EXPECT_EQ(metadata.qemBottomBarTabEnablement, (VDLSCrashMetadata_QemBottomBarTabEnablement{false, false, false}));
  EXPECT_EQ(metadata.foregroundAccountType, std::optional<int64_t>(0));
  EXPECT_EQ(service->appAvailabilityValueUpdatedChannel(), nullptr);
  EXPECT_EQ(pushCount(), 2u);
  EXPECT_EQ(crashpad_->pushes.back(), service->metricExtension()->serialize());
}

TEST_F(CrashReportServiceTest, ForegroundChangeResubscribesAndOldAccountIsIgnored) {
  accounts_->current = EUKTumoAccountID::accountIDWithTumoID("a");
  auto service = makeService();
  service->setUpCrashHandlers();
  EXPECT_EQ(lastMetadata(service).qemBottomBarTabEnablement,
            (VDLSCrashMetadata_QemBottomBarTabEnablement{false, false, true}));
  EXPECT_EQ(lastMetadata(service).foregroundAccountType, std::optional<int64_t>(QEMUserTypeConsumer));

  accounts_->change(EUKTumoAccountID::accountIDWithTumoID("b"));
  EXPECT_EQ(lastMetadata(service).qemBottomBarTabEnablement,
            (VDLSCrashMetadata_QemBottomBarTabEnablement{true, true, false}));
  const size_t pushes = pushCount();
  // The first account's channel is gone with the change.
  availabilityA_->changeEnabledApps({});
  MainRunLoop::runUntilIdle();
  EXPECT_EQ(pushCount(), pushes);
  // The current account's changes arrive on the main thread.
  availabilityB_->changeEnabledApps({QEMAppIdentifierMeetings});
  MainRunLoop::runUntilIdle();
  EXPECT_EQ(pushCount(), pushes + 1);
  EXPECT_EQ(lastMetadata(service).qemBottomBarTabEnablement,
            (VDLSCrashMetadata_QemBottomBarTabEnablement{false, false, true}));
}

TEST_F(CrashReportServiceTest, SettersStoreValuesUnchangedAndUnknownUserTypeIsZero) {
  accounts_->current = EUKTumoAccountID::accountIDWithTumoID("a");
  helper_->type = 9;
  auto service = makeService();
  QEMLogCapture logs;
  service->setUpCrashHandlers();
  EXPECT_EQ(logs.count("Invalid enum case for QEMUserType: 9.", EUKLogLevelError), 1u);
  EXPECT_EQ(lastMetadata(service).foregroundAccountType, std::optional<int64_t>(0));

  service->setSelectedBottomBarTab(7);
  service->setCurrentGroupSizeBucket("11-20");
  service->setLargestLoadedGroupSizeBucket("101+");
  auto metadata = lastMetadata(service);
  EXPECT_EQ(metadata.selectedQemTab, std::optional<int64_t>(7));
  EXPECT_EQ(metadata.currentGroupSizeBucket, std::optional<std::string>("11-20"));
  EXPECT_EQ(metadata.largestLoadedGroupSizeBucket, std::optional<std::string>("101+"));
  EXPECT_EQ(crashpad_->pushes.back(), service->metricExtension()->serialize());
}

TEST_F(CrashReportServiceTest, RejectedPushIsLoggedAndTheNextPushCarriesEverything) {
  auto service = makeService();
  crashpad_->pushError = Error(kVDLCrashReportingErrorDomain, VDLCrashReportingErrorTooLarge);
  QEMLogCapture logs;
  service->setSelectedBottomBarTab(2);
  EXPECT_EQ(logs.count("Setting the metric extension on the CrashpadService failed: ", EUKLogLevelError), 1u);
  crashpad_->pushError.reset();
  service->setCurrentGroupSizeBucket("2");
  auto metadata = lastMetadata(service);
  EXPECT_EQ(metadata.selectedQemTab, std::optional<int64_t>(2));
  EXPECT_EQ(crashpad_->pushes.back(), service->metricExtension()->serialize());
}

TEST_F(CrashReportServiceTest, MissingHostExtensionMakesEveryUpdateANoOpWithOneErrorLine) {
  accounts_->current = EUKTumoAccountID::accountIDWithTumoID("a");
  auto service = makeService(std::make_shared<BrokenMetricExtension>());
  QEMLogCapture logs;
  service->setUpCrashHandlers();
  service->setSelectedBottomBarTab(1);
  service->setCurrentGroupSizeBucket("x");
  EXPECT_EQ(pushCount(), 0u);
  EXPECT_EQ(logs.count("Getting VDLSQemExtension from VDLSMetricExtension should never fail.", EUKLogLevelError), 1u);
}

TEST_F(CrashReportServiceTest, StartProcessingGrantsConsentAndCollectsCrashReports) {
  std::shared_ptr<VDLCrashpadCrashInstantCollectible> made;
  manager_->registerInstantCollectibleType(5, [&](std::weak_ptr<VDLCollectibleManager> owner) {
    made = VDLCrashpadCrashInstantCollectible::initWithManager(owner, crashpad_);
    return made;
  });
  auto service = makeService();
  service->startProcessingAndUploading();
  EXPECT_EQ(crashpad_->consents, std::vector<bool>{true});
  ASSERT_TRUE(made);
  EXPECT_EQ(crashpad_->processCalls, 1);
}

}  // namespace
