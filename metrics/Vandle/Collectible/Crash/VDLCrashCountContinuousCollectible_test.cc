#include "metrics/Vandle/Collectible/Crash/VDLCrashCountContinuousCollectible.h"

#include <gtest/gtest.h>

#include "metrics/Vandle/Collectible/Crash/VDLCrashCollectedMetric.h"
#include "metrics/Vandle/Collectible/Crash/VDLCrashCountTestSupport.h"
#include "platform/dispatch/Clock.h"
#include "platform/dispatch/MainRunLoop.h"
#include "platform/storage/ScopedTemporaryHome.h"
#include "platform/storage/UserDefaults.h"

namespace {

using namespace std::chrono_literals;
using metrics_vandle_collectible_crash::VDLCrashContinuousCollectible;
using platform::dispatch::MainRunLoop;
using vdl_crash_test::FakeBreakpad;
using vdl_crash_test::RecordingManager;
using vdl_crash_test::writeFileDated;

class CrashCountCollectibleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dumps = home.path() / "Breakpad";
    std::filesystem::create_directories(dumps);
    breakpad = std::make_shared<FakeBreakpad>(dumps);
    proxy = VDLBreakpadControllerProxy::initWithController(breakpad);
    collectible = VDLCrashContinuousCollectible::initWithManager(manager, proxy);
  }

  std::vector<RecordingManager::Transmission> crashCountTransmissions() {
    std::vector<RecordingManager::Transmission> found;
    for (auto& t : manager->transmissions()) {
      auto* metric = dynamic_cast<const VDLCrashCollectedMetric*>(t.metric.get());
      if (metric && metric->crashCount() > 0) found.push_back(t);
    }
    return found;
  }
  int64_t persistedCount() {
    auto data = platform::storage::UserDefaults::suite(VDLBreakpadControllerProxy::kSuiteName)->dictionaryForKey("CrashData");
    return data ? *data->at("CrashCount").asInteger() : -1;
  }

  platform::storage::ScopedTemporaryHome home;
  platform::dispatch::ScopedManualClock clock;
  std::filesystem::path dumps;
  std::shared_ptr<FakeBreakpad> breakpad;
  std::shared_ptr<VDLBreakpadControllerProxy> proxy;
  std::shared_ptr<RecordingManager> manager = std::make_shared<RecordingManager>();
  std::shared_ptr<VDLCrashContinuousCollectible> collectible;
};

TEST_F(CrashCountCollectibleTest, StartTransmitsOneStartSampleAndSchedulesOnce) {
  collectible->startCollecting();
  collectible->startCollecting();  // already started: only logged
  collectible->stopCollecting();
  collectible->startCollecting();

  EXPECT_EQ(manager->eventScheduler->callbackCount(VDLEventCodeApplicationDidLaunch), 1u);
  const auto sent = manager->transmissions();
  ASSERT_EQ(sent.size(), 2u);
  auto* metric = dynamic_cast<const VDLCrashCollectedMetric*>(sent[0].metric.get());
  ASSERT_TRUE(metric);
  EXPECT_EQ(metric->startSamples(), 1u);
  EXPECT_EQ(metric->crashCount(), 0u);
  EXPECT_EQ(metric->applicationState(), 1);
  EXPECT_EQ(metric->lowPowerMode(), 2);
  EXPECT_EQ(sent[0].eventContext->eventCode(), VDLEventCodeCollectibleInitialization);
}

TEST_F(CrashCountCollectibleTest, LaunchEventTransmitsTheCountOnceAndConsumesIt) {
  writeFileDated(dumps, "Config-a", clock->wallNow() - 2h);
  writeFileDated(dumps, "Config-b", clock->wallNow() - 1h);
  collectible->startCollecting();
  proxy->start(true);

  manager->eventScheduler->fireEvent(VDLEventCodeApplicationDidLaunch);
  manager->eventScheduler->fireEvent(VDLEventCodeApplicationDidLaunch);
  ASSERT_TRUE(MainRunLoop::runUntil([&] { return proxy->crashCountReported(); }));

  const auto sent = crashCountTransmissions();
  ASSERT_EQ(sent.size(), 1u);
  auto* metric = dynamic_cast<const VDLCrashCollectedMetric*>(sent[0].metric.get());
  EXPECT_EQ(metric->crashCount(), 2u);
  EXPECT_EQ(metric->startSamples(), 0u);
  EXPECT_EQ(sent[0].eventContext->eventCode(), VDLEventCodeApplicationDidLaunch);
  EXPECT_EQ(persistedCount(), 0);
}

TEST_F(CrashCountCollectibleTest, ZeroCountIsConsumedWithoutTransmitting) {
  collectible->startCollecting();
  proxy->start(true);
  manager->eventScheduler->fireEvent(VDLEventCodeApplicationDidLaunch);
  ASSERT_TRUE(MainRunLoop::runUntil([&] { return proxy->crashCountReported(); }));
  EXPECT_TRUE(crashCountTransmissions().empty());
  EXPECT_EQ(persistedCount(), 0);
}

TEST_F(CrashCountCollectibleTest, StoppedCollectibleLeavesTheCountForALaterLaunch) {
  writeFileDated(dumps, "Config-a", clock->wallNow() - 1h);
  collectible->startCollecting();
  manager->eventScheduler->fireEvent(VDLEventCodeApplicationDidLaunch);  // before the count exists
  collectible->stopCollecting();
  proxy->start(true);
  EXPECT_EQ(proxy->crashCount(), 1u);
  // Report blocks run one at a time: once this one ran, the collectible's did.
  bool later = false;
  proxy->reportCrashCountCompleteOnQueue(platform::dispatch::DispatchQueue::main(), [&later](uint64_t) {
    later = true;
    return false;
  });
  ASSERT_TRUE(MainRunLoop::runUntil([&] { return later; }));
  EXPECT_FALSE(proxy->crashCountReported());
  EXPECT_TRUE(crashCountTransmissions().empty());
  EXPECT_EQ(persistedCount(), 1);
}

TEST(CrashCollectedMetricTest, PropertiesEqualityAndHealthMessage) {
  VDLCrashCollectedMetric a(1, 2, nullptr, 3, 4);
  VDLCrashCollectedMetric b(1, 2, nullptr, 3, 4);
  VDLCrashCollectedMetric c(1, 2, nullptr, 3, 5);
  EXPECT_EQ(a.metricsProperties(), (std::map<std::string, std::string>{{"crashCount", "3"}, {"startSamples", "4"}}));
  EXPECT_TRUE(a.isEqual(&b));
  EXPECT_EQ(a.hash(), b.hash());
  EXPECT_FALSE(a.isEqual(&c));
  auto message = a.metricsSystemHealthMessageWithEventContext(std::make_shared<VDLEventContext>(int64_t{2}));
  EXPECT_EQ(message->crashMetric.crashCount, 3u);
  EXPECT_EQ(message->crashMetric.startSamples, 4u);
  EXPECT_NE(a.description().find("crashCount=3\n\tstartSamples=4"), std::string::npos);
}

TEST(CrashCountCollectibleInitTest, RequiresAProxy) {
  auto manager = std::make_shared<RecordingManager>();
  EXPECT_FALSE(VDLCrashContinuousCollectible::initWithManager(manager, nullptr));
}

}  // namespace
