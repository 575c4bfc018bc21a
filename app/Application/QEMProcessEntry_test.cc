#include "app/Application/QEMProcessEntry.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <string>

#include "app/Application/QEMApplicationTestSupport.h"
#include "metrics/VDLCoreManager.h"
#include "metrics/VDLLaunchMarks.h"
#include "platform/dispatch/MainRunLoop.h"
#include "qem/QEMBreakpadHelper.h"
#include "qem/QEMMediaTime.h"
#include "qem/QEMTracer.h"
#include "qem/Services/CrashReport/ZintraBreakpadController.h"

namespace {

using qem_test::FakeFlags;
using qem_test::FakeHostRegistry;
using qem_test::journal;

// The real crash helper hands its first upload pass to the crash
// controller's serial queue; a test that ran it waits for that pass, so no
// work thread still logs when the process ends.
void WaitForCrashUploadPass() {
  std::atomic<bool> done{false};
  ZintraBreakpadController::sharedInstance()->uploadPendingReports([&] { done.store(true); });
  ASSERT_TRUE(platform::dispatch::MainRunLoop::runUntil([&] { return done.load(); }));
}

class ProcessEntryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    VDLCoreManager::sharedInstance().resetDenylist();
    VDLLaunchMarks::resetForTesting();
    QEMResetMainEntryTimeForTesting();
    QEMResetMainTracesStartedForTesting();
  }
  void TearDown() override {
    FakeFlags::crashpadMigration = false;
    QEMSetCrashSetUpOverride(std::nullopt);
  }
};

// The command line's choice wins over the flag, both ways.
TEST_F(ProcessEntryTest, CrashSetUpOverrideWinsOverTheFlag) {
  FakeHostRegistry registry(/*withCrashService=*/true);
  FakeFlags::crashpadMigration = false;
  QEMSetCrashSetUpOverride(true);
  QEMSetUpCrashHandling();
  EXPECT_EQ(journal(), (std::vector<std::string>{"setUpCrashHandlers", "startProcessingAndUploading"}));

  VDLCoreManager::sharedInstance().resetDenylist();
  journal().clear();
  FakeFlags::crashpadMigration = true;
  QEMSetCrashSetUpOverride(false);
  QEMSetUpCrashHandling();
  EXPECT_TRUE(journal().empty());
  WaitForCrashUploadPass();
  EXPECT_TRUE(VDLCoreManager::sharedInstance().isDenylisted("VDLCrashpadCrashContinuousCollectible"));
}

TEST_F(ProcessEntryTest, StartupServiceBranchKeepsTheOtherCollectibleOutBetweenInstallAndUpload) {
  FakeHostRegistry registry(/*withCrashService=*/true);
  FakeFlags::crashpadMigration = true;
  QEMSetUpCrashHandling();
  EXPECT_EQ(journal(), (std::vector<std::string>{"setUpCrashHandlers", "startProcessingAndUploading"}));
  EXPECT_TRUE(VDLCoreManager::sharedInstance().isDenylisted("VDLCrashContinuousCollectible"));
  EXPECT_FALSE(VDLCoreManager::sharedInstance().isDenylisted("VDLCrashpadCrashContinuousCollectible"));
}

TEST_F(ProcessEntryTest, StartupServiceBranchWithoutTheServiceStillDenylists) {
  FakeHostRegistry registry(/*withCrashService=*/false);
  FakeFlags::crashpadMigration = true;
  QEMSetUpCrashHandling();
  EXPECT_TRUE(journal().empty());
  EXPECT_TRUE(VDLCoreManager::sharedInstance().isDenylisted("VDLCrashContinuousCollectible"));
}

TEST_F(ProcessEntryTest, HelperBranchRegistersHandlersAndUploads) {
  FakeHostRegistry registry(/*withCrashService=*/true);
  FakeFlags::crashpadMigration = false;
  // The real helper runs here: its folder must be inside the test's home.
  const char* home = std::getenv("ORVANDA_HOME");
  ASSERT_NE(home, nullptr);
  const std::string folder = QEMBreakpadHelper::Dependencies::defaults().breakpadFolder.string();
  EXPECT_EQ(folder.rfind(home, 0), 0u) << folder;
  QEMSetUpCrashHandling();
  EXPECT_TRUE(journal().empty());
  EXPECT_TRUE(QEMBreakpadHelper::sharedHelper().handlersRegistered());
  EXPECT_TRUE(QEMBreakpadHelper::sharedHelper().uploading());
  WaitForCrashUploadPass();
  EXPECT_TRUE(VDLCoreManager::sharedInstance().isDenylisted("VDLCrashpadCrashContinuousCollectible"));
  EXPECT_FALSE(VDLCoreManager::sharedInstance().isDenylisted("VDLCrashContinuousCollectible"));
}

TEST_F(ProcessEntryTest, StartupTracesBeginAtMainEntryAndMarkTwoTurnsOfTheMainQueue) {
  platform::dispatch::MainRunLoop::runUntilIdle();
  QEMRecordMainEntryTime();
  auto tracer = QEMTracer::tracerWithName(kQEMPerformanceMonitoringTracer);
  const size_t instantsBefore = tracer->instants().size();
  QEMBeginStartupTraces();

  auto period = tracer->periods().back();
  EXPECT_EQ(period->name(), "Start");
  EXPECT_LE(period->startTime(), QEMCurrentMediaTime());
  EXPECT_NEAR(period->startTime(), QEMMainEntryTime(), 0.05);
  ASSERT_EQ(period->annotations().count("enterMainToFirstTraceDelay"), 1u);
  EXPECT_GE(period->annotations().at("enterMainToFirstTraceDelay"), 0.0);

  auto names = [&] {
    std::vector<std::string> out;
    auto all = tracer->instants();
    for (size_t i = instantsBefore; i < all.size(); ++i) out.push_back(all[i].name);
    return out;
  };
  EXPECT_EQ(names(), (std::vector<std::string>{"QEMPerformanceMonitoringStartMainTraces"}));
  platform::dispatch::MainRunLoop::pump();
  EXPECT_FALSE(QEMMainTracesStarted());
  platform::dispatch::MainRunLoop::pump();
  EXPECT_TRUE(QEMMainTracesStarted());
  EXPECT_EQ(names(), (std::vector<std::string>{"QEMPerformanceMonitoringStartMainTraces",
                                               "QEMPerformanceMonitoringStartMainTraces async",
                                               "QEMPerformanceMonitoringStartMainTraces double async"}));
}

TEST_F(ProcessEntryTest, EntryRunsItsStepsInOrderThenTheMainLoop) {
  FakeHostRegistry registry(/*withCrashService=*/true);
  FakeFlags::crashpadMigration = true;
  bool sawApplicationAndDelegate = false;
  int rc = QEMProcessEntryWithMainLoop(
      0, nullptr,
      [&](int, char**, const platform::app::ApplicationFactory& app, const platform::app::DelegateFactory& delegate) {
        journal().push_back("mainLoop");
        sawApplicationAndDelegate = app() != nullptr && delegate() != nullptr;
        return 7;
      });
  EXPECT_EQ(rc, 7);
  EXPECT_TRUE(sawApplicationAndDelegate);
  EXPECT_TRUE(VDLLaunchMarks::processStart().has_value());
  EXPECT_GT(QEMMainEntryTime(), 0.0);
  EXPECT_EQ(journal(), (std::vector<std::string>{"setUpCrashHandlers", "startProcessingAndUploading",
                                                 "debugLogging.created", "vandle.start", "mainLoop"}));
  platform::dispatch::MainRunLoop::runUntilIdle();
}

}  // namespace
