#include "qem/Services/CrashReport/VDLCrashpadCrashCollectibles.h"

#include <gtest/gtest.h>

#include "qem/Libraries/Logging/QEMLogCapture.h"
#include "qem/Services/CrashReport/CrashTestFakes.h"
#include "qem/Services/CrashReport/VDLCrashMetricsManager.h"

namespace {

std::shared_ptr<const VDLCrashProcessingConfiguration> configuration(bool uploadAtLaunch, int64_t handlerScheduling) {
  auto scheduling = uploadAtLaunch ? VDLCrashProcessingScheduling::appDidFinishLaunching()
                                   : VDLCrashProcessingScheduling::manualProcessing();
  return VDLCrashProcessingConfigurationBuilder::builder()
      .setProductID("product")
      .setCrashProcessingBehavior(VDLCrashProcessingBehavior::writeAndUploadCrashesWithCrashServerConfiguration(
          VDLCrashServerConfiguration::enabledWithEndpoint(std::nullopt), scheduling))
      .setCrashHandlerScheduling(handlerScheduling)
      .build();
}

VDLIosCrashReport reportWithID(std::string id) {
  VDLIosCrashReport report;
  report.reportID = std::move(id);
  report.signal = 11;
  report.signalName = "SIGSEGV";
  return report;
}

class CrashCollectiblesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    manager_->setTransmissionObserver(
        [this](const std::shared_ptr<const VDLCollectedMetric>& metric, const VDLEventContextRef& context) {
          std::lock_guard lock(mutex_);
          transmitted_.emplace_back(std::dynamic_pointer_cast<const VDLCrashpadCrashCollectedMetric>(metric), context);
        });
  }

  std::vector<std::pair<std::shared_ptr<const VDLCrashpadCrashCollectedMetric>, VDLEventContextRef>> transmitted() {
    std::lock_guard lock(mutex_);
    return transmitted_;
  }

  std::shared_ptr<VDLCrashMetricsManager> manager_ = VDLCrashMetricsManager::create();
  std::mutex mutex_;
  std::vector<std::pair<std::shared_ptr<const VDLCrashpadCrashCollectedMetric>, VDLEventContextRef>> transmitted_;
};

TEST_F(CrashCollectiblesTest, StartCollectingSendsOneStartSampleAndRefusesASecondStart) {
  auto service = std::make_shared<FakeCrashpadService>(configuration(false, 0));
  auto collectible = VDLCrashpadCrashContinuousCollectible::initWithManager(manager_, service);
  EXPECT_EQ(service->startCalls, 0);
  QEMLogCapture logs;
  collectible->startCollecting();
  collectible->startCollecting();
  EXPECT_EQ(logs.count("VDLCrashpadCrashContinuousCollectible already started.", EUKLogLevelFault), 1u);
  EXPECT_EQ(manager_->eventScheduler()->callbackCount(VDLEventCodeApplicationBecameActive), 1u);
  // Manual processing: nothing waits for the launch.
  EXPECT_EQ(manager_->eventScheduler()->callbackCount(VDLEventCodeApplicationDidLaunch), 0u);
  auto sent = transmitted();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].first->startSamples(), 1u);
  EXPECT_EQ(sent[0].second->eventCode(), std::optional<int64_t>(VDLEventCodeCollectibleInitialization));
  auto message = sent[0].first->metricsSystemHealthMessageWithEventContext(sent[0].second);
  EXPECT_EQ(message->crashMetric, (VDLCrashMetric{true, std::nullopt, 1, std::nullopt}));
  EXPECT_FALSE(message->crashReport.has_value());
}

TEST_F(CrashCollectiblesTest, BecomingActiveThreeTimesSendsOneLaunchSample) {
  auto service = std::make_shared<FakeCrashpadService>(configuration(false, 0));
  auto collectible = VDLCrashpadCrashContinuousCollectible::initWithManager(manager_, service);
  collectible->startCollecting();
  for (int i = 0; i < 3; ++i) manager_->eventScheduler()->fireEvent(VDLEventCodeApplicationBecameActive);
  auto sent = transmitted();
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(sent[1].first->launchSamples(), 1u);
  EXPECT_EQ(sent[1].second->eventCode(), std::optional<int64_t>(VDLEventCodeFirstForeground));
}

TEST_F(CrashCollectiblesTest, LaunchSchedulingCollectsOnLaunchOnlyWhileStartedAndRunning) {
  auto service = std::make_shared<FakeCrashpadService>(configuration(true, 1));
  service->reports = {reportWithID("a")};
  auto collectible = VDLCrashpadCrashContinuousCollectible::initWithManager(manager_, service);
  // Scheduling 1 starts the handler with the collectible.
  EXPECT_EQ(service->startCalls, 1);
  collectible->startCollecting();
  EXPECT_EQ(manager_->eventScheduler()->callbackCount(VDLEventCodeApplicationDidLaunch), 1u);
  manager_->eventScheduler()->fireEvent(VDLEventCodeApplicationDidLaunch);
  collectible->crashInstantCollectible()->crashReportingQueue()->sync([] {});
  EXPECT_EQ(service->processCalls, 1);

  service->isStarted = false;
  QEMLogCapture logs;
  manager_->eventScheduler()->fireEvent(VDLEventCodeApplicationDidLaunch);
  EXPECT_EQ(logs.count("Can't collect crash reports as Crashpad isn't started.", EUKLogLevelError), 1u);
  EXPECT_EQ(service->processCalls, 1);

  // Stopped with the handler running again: only the collectible's own state
  // keeps the callback, still registered, from collecting.
  service->isStarted = true;
  collectible->stopCollecting();
  manager_->eventScheduler()->fireEvent(VDLEventCodeApplicationDidLaunch);
  collectible->crashInstantCollectible()->crashReportingQueue()->sync([] {});
  EXPECT_EQ(service->processCalls, 1);
  EXPECT_EQ(logs.count("Can't collect crash reports as Crashpad isn't started.", EUKLogLevelError), 1u);
}

TEST_F(CrashCollectiblesTest, InstantCollectionSendsOneMetricPerReport) {
  auto service = std::make_shared<FakeCrashpadService>();
  service->reports = {reportWithID("a"), reportWithID("b")};
  std::shared_ptr<VDLCrashpadCrashInstantCollectible> made;
  manager_->registerInstantCollectibleType(5, [&](std::weak_ptr<VDLCollectibleManager> owner) {
    made = VDLCrashpadCrashInstantCollectible::initWithManager(owner, service);
    return made;
  });
  manager_->collectType(5, VandleName::safeName("Crash reporting"));
  ASSERT_TRUE(made);
  made->crashReportingQueue()->sync([] {});
  auto sent = transmitted();
  ASSERT_EQ(sent.size(), 2u);
  for (size_t i = 0; i < 2; ++i) {
    auto message = sent[i].first->metricsSystemHealthMessageWithEventContext(sent[i].second);
    EXPECT_TRUE(message->crashMetric.isUsingCrashpad);
    EXPECT_EQ(message->crashMetric.crashCount, std::optional<uint64_t>(1));
    ASSERT_TRUE(message->crashReport.has_value());
    EXPECT_EQ(message->crashReport->reportID, i == 0 ? "a" : "b");
    EXPECT_EQ(sent[i].second->name(), std::optional<std::string>("Crash reporting"));
  }
}

TEST_F(CrashCollectiblesTest, ReadFailureIsLoggedAndDirectTransmissionRefused) {
  auto service = std::make_shared<FakeCrashpadService>();
  service->processError = Error("d", 9);
  auto collectible = VDLCrashpadCrashInstantCollectible::initWithManager(manager_, service);
  QEMLogCapture logs;
  collectible->collectWithEventContext(std::make_shared<VDLEventContext>(std::string("x")));
  collectible->crashReportingQueue()->sync([] {});
  EXPECT_EQ(logs.count("Error reading crash reports: ", EUKLogLevelError), 1u);
  EXPECT_TRUE(collectible->metricsProperties().empty());
  EXPECT_EQ(collectible->metricsSystemHealthMessageWithEventContext(nullptr), nullptr);
  EXPECT_EQ(logs.count("VDLCrashpadCrashInstantCollectible should not be directly transmitted.", EUKLogLevelFault),
            2u);
  collectible->transmitCrashReport(nullptr, nullptr);
  EXPECT_TRUE(transmitted().empty());
}

TEST(VDLCrashpadCrashCollectedMetricTest, EqualityHashAndDescription) {
  auto a = VDLCrashpadCrashCollectedMetric::withStartSamples(1, 2, nullptr, 1);
  auto b = VDLCrashpadCrashCollectedMetric::withStartSamples(1, 2, nullptr, 1);
  auto c = VDLCrashpadCrashCollectedMetric::withLaunchSamples(1, 2, nullptr, 1);
  auto d = VDLCrashpadCrashCollectedMetric::withCrashReport(1, 2, nullptr, reportWithID("r"));
  EXPECT_TRUE(a->isEqual(b.get()));
  EXPECT_EQ(a->hash(), b->hash());
  EXPECT_FALSE(a->isEqual(c.get()));
  EXPECT_FALSE(a->isEqual(d.get()));
  EXPECT_FALSE(a->isEqual(nullptr));
  const std::string text = d->description();
  EXPECT_EQ(text.rfind("<VDLCrashpadCrashCollectedMetric:0x", 0), 0u);
  EXPECT_NE(text.find("\n\tmetricExtension=none\n\tcrashReport=set\n\tstartSamples=0\n\tlaunchSamples=0\n>"),
            std::string::npos);
}

}  // namespace
