#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "app/Logging/EUKLogMultiplexer.h"
#include "app/Logging/EUKLogTestSupport.h"
#include "app/Util/EUKReachability.h"
#include "platform/dispatch/MainRunLoop.h"
#include "platform/network/FakeReachabilitySource.h"
#include "platform/network/ReachabilityFlags.h"
#include "tolvaneskit/System/BOJPathMonitorNetworkStateManager.h"
#include "tolvaneskit/System/BOJReachabilityNetworkStateManager.h"
#include "tolvaneskit/System/BOJStatisticsProviders.h"

namespace {

using platform::dispatch::MainRunLoop;
namespace net = platform::network;

class FakeTelephony : public BOJTelephonyNetworkInfo {
 public:
  std::optional<std::string> currentRadioAccessTechnology() override {
    std::lock_guard lock(mutex);
    return radio;
  }
  std::mutex mutex;
  std::optional<std::string> radio;
};

// Delivers paths by hand, on the queue the manager asked for.
class FakePathMonitor : public BOJNetworkPathMonitor {
 public:
  void start(platform::dispatch::QueuePtr q, std::function<void(const BOJNetworkPath&)> h) override {
    queue = std::move(q);
    handler = std::move(h);
  }
  void cancel() override { cancelled = true; }
  void deliver(BOJNetworkPath path) {
    queue->async([this, path] { handler(path); });
    MainRunLoop::runUntilIdle();
  }
  platform::dispatch::QueuePtr queue;
  std::function<void(const BOJNetworkPath&)> handler;
  bool cancelled = false;
};

// Records the manager's change events.
class NetworkEventRecorder : public PSObject {
 public:
  static std::shared_ptr<NetworkEventRecorder> subscribe(BOJNetworkStateManager& manager) {
    auto r = std::make_shared<NetworkEventRecorder>();
    std::weak_ptr<NetworkEventRecorder> weak = r;
    manager.addSubscriber(r, BOJNetworkStateChangedEvent::staticEventClass(),
                          [weak](const std::shared_ptr<PSObject>&, const PSEventRef& e) {
                            auto self = weak.lock();
                            auto* event = dynamic_cast<const BOJNetworkStateChangedEvent*>(e.get());
                            if (self && event) self->states.push_back(event->state());
                          },
                          platform::dispatch::DispatchQueue::main());
    return r;
  }
  std::vector<BOJNetworkState> states;
};

std::vector<std::string> logLinesContaining(const RecordingSyncLogger& logger, const std::string& needle) {
  std::vector<std::string> out;
  for (const auto& m : logger.messages()) {
    const std::string text = m->formattedString().value_or("");
    if (text.find(needle) != std::string::npos) out.push_back(text);
  }
  return out;
}

TEST(BOJNetworkTypeHelperTest, RadioTechnologiesMapToCodes) {
  namespace rat = BOJRadioAccessTechnology;
  const std::pair<std::optional<std::string>, int32_t> cases[] = {
      {rat::kGPRS, 6},          {rat::kEdge, 6},          {rat::kWCDMA, 7},         {rat::kHSDPA, 7},
      {rat::kHSUPA, 7},         {rat::kCDMA1x, 6},        {rat::kCDMAEVDORev0, 7},  {rat::kCDMAEVDORevA, 7},
      {rat::kCDMAEVDORevB, 7},  {rat::kEHRPD, 7},         {rat::kLTE, 8},           {rat::kNRNSA, 13},
      {rat::kNR, 13},           {std::nullopt, 0},        {"6G", 0},                {"", 0},
  };
  for (const auto& [radio, code] : cases) {
    SCOPED_TRACE(radio.value_or("(none)"));
    EXPECT_EQ(BOJNetworkTypeHelper::interpretNetworkTypeForRadioType(radio), code);
  }
  auto logger = std::make_shared<RecordingSyncLogger>();
  EUKLogMultiplexer::sharedInstance()->addSyncLogger(logger);
  BOJNetworkTypeHelper::interpretNetworkTypeForRadioType(std::nullopt);
  BOJNetworkTypeHelper::interpretNetworkTypeForRadioType("6G");
  EUKLogMultiplexer::sharedInstance()->removeSyncLogger(logger);
  EXPECT_EQ(logLinesContaining(*logger, "No radio type provided.").size(), 1u);
  EXPECT_EQ(logLinesContaining(*logger, "Encountered unknown radio type: 6G").size(), 1u);
}

TEST(BOJPathMonitorNetworkStateManagerTest, PathChangesGiveCodesAndEvents) {
  using S = BOJNetworkPath::Status;
  auto telephony = std::make_shared<FakeTelephony>();
  auto monitor = std::make_shared<FakePathMonitor>();
  auto manager = BOJPathMonitorNetworkStateManager::create(telephony, monitor);
  auto events = NetworkEventRecorder::subscribe(*manager);
  EXPECT_EQ(manager->state(), BOJNetworkState{}) << "nothing known before the first path";

  struct Step {
    const char* name;
    BOJNetworkPath path;
    std::optional<std::string> radio;
    BOJNetworkState expected;  // radio, network, last, reachable, low data
  };
  const Step steps[] = {
      {"wi-fi", {S::kSatisfied, false, false}, BOJRadioAccessTechnology::kLTE, {2, 2, 2, true, false}},
      {"hotspot is cellular", {S::kSatisfied, true, false}, BOJRadioAccessTechnology::kLTE, {8, 5, 5, true, false}},
      {"cellular without radio", {S::kSatisfied, true, false}, std::nullopt, {0, 5, 5, true, false}},
      {"lost keeps last", {S::kUnsatisfied, true, false}, BOJRadioAccessTechnology::kNR, {0, 0, 5, false, false}},
      {"satisfiable is not yet there", {S::kSatisfiable, false, false}, std::nullopt, {0, 0, 5, false, false}},
      {"low-data wi-fi", {S::kSatisfied, false, true}, std::nullopt, {2, 2, 2, true, true}},
      {"5G", {S::kSatisfied, true, false}, BOJRadioAccessTechnology::kNR, {13, 5, 5, true, false}},
      {"invalid", {S::kInvalid, false, false}, std::nullopt, {0, 0, 5, false, false}},
  };
  size_t n = 0;
  for (const Step& s : steps) {
    SCOPED_TRACE(s.name);
    {
      std::lock_guard lock(telephony->mutex);
      telephony->radio = s.radio;
    }
    monitor->deliver(s.path);
    EXPECT_EQ(manager->state(), s.expected);
    EXPECT_EQ(manager->currentRadioType(), s.expected.radioType);
    ASSERT_EQ(events->states.size(), ++n);
    EXPECT_EQ(events->states.back(), s.expected);
  }

  {
    BOJNetworkStateProvider provider(manager);
    monitor->deliver({S::kSatisfied, false, true});
    EXPECT_EQ(provider.radio_type(), 2);
    EXPECT_TRUE(provider.is_low_data_mode());
    EXPECT_EQ(provider.reserved(), std::nullopt);
  }

  manager.reset();
  EXPECT_TRUE(monitor->cancelled);
}

TEST(BOJPathMonitorNetworkStateManagerTest, FollowsTheHostReachability) {
  auto source = std::make_shared<net::FakeReachabilitySource>();
  source->setFlags(net::kReachabilityReachable);
  auto manager = BOJPathMonitorNetworkStateManager::create(nullptr, std::make_shared<BOJReachabilityPathMonitor>(source));
  auto events = NetworkEventRecorder::subscribe(*manager);
  MainRunLoop::runUntilIdle();
  EXPECT_EQ(manager->networkType(), kNetworkWifi) << "the first path comes without a change";

  source->change(net::kReachabilityReachable | net::kReachabilityIsWWAN);
  MainRunLoop::runUntilIdle();
  EXPECT_EQ(manager->networkType(), kNetworkCellular);
  EXPECT_EQ(manager->radioType(), kNetworkNone) << "Linux has no radio technology";

  source->change(0);
  MainRunLoop::runUntilIdle();
  EXPECT_EQ(manager->state(), (BOJNetworkState{0, 0, 5, false, false}));
  EXPECT_EQ(events->states.size(), 3u);

  manager.reset();
  source->change(net::kReachabilityReachable);
  MainRunLoop::runUntilIdle();
  EXPECT_EQ(events->states.size(), 3u);
}

TEST(BOJReachabilityPathMonitorTest, FlagsMapToPaths) {
  using S = BOJNetworkPath::Status;
  const std::pair<std::optional<uint32_t>, BOJNetworkPath> cases[] = {
      {std::nullopt, {S::kInvalid, false, false}},
      {0u, {S::kUnsatisfied, false, false}},
      {net::kReachabilityIsWWAN, {S::kUnsatisfied, false, false}},
      {net::kReachabilityReachable, {S::kSatisfied, false, false}},
      {net::kReachabilityReachable | net::kReachabilityIsWWAN, {S::kSatisfied, true, false}},
      {net::kReachabilityReachable | net::kReachabilityConnectionRequired, {S::kSatisfiable, false, false}},
  };
  for (const auto& [flags, path] : cases) {
    SCOPED_TRACE(flags.value_or(0xffffffff));
    EXPECT_EQ(BOJReachabilityPathMonitor::pathForFlags(flags), path);
  }
}

// The values are written on the main queue and read by the signalling
// thread; a reader must never see a half-applied change.
TEST(BOJPathMonitorNetworkStateManagerTest, ConcurrentReadersSeeWholeStates) {
  using S = BOJNetworkPath::Status;
  auto manager = BOJPathMonitorNetworkStateManager::create(nullptr, std::make_shared<FakePathMonitor>());
  manager->networkPathDidChange({S::kSatisfied, false, true});
  std::atomic<bool> done{false};
  std::atomic<int> torn{0};
  std::thread reader([&] {
    while (!done) {
      const BOJNetworkState s = manager->state();
      if (s.isInternetConnectionReachable != (s.networkType != 0) || s.lastNetworkType == 0 ||
          s.isCurrentNetworkPathLowDataMode != (s.networkType == 2)) {
        ++torn;
      }
    }
  });
  for (int i = 0; i < 20000; ++i) {
    manager->networkPathDidChange(i % 2 == 0 ? BOJNetworkPath{S::kUnsatisfied, false, false}
                                             : BOJNetworkPath{S::kSatisfied, false, true});
  }
  done = true;
  reader.join();
  EXPECT_EQ(torn.load(), 0);
}

TEST(BOJReachabilityNetworkStateManagerTest, ZeroUntilStartedThenFollowsChanges) {
  auto source = std::make_shared<net::FakeReachabilitySource>();
  source->setFlags(net::kReachabilityReachable | net::kReachabilityIsWWAN);
  auto telephony = std::make_shared<FakeTelephony>();
  telephony->radio = BOJRadioAccessTechnology::kHSDPA;
  auto manager = BOJReachabilityNetworkStateManager::create(EUKReachability::create(source), telephony);
  auto events = NetworkEventRecorder::subscribe(*manager);
  EXPECT_EQ(manager->state(), BOJNetworkState{});
  EXPECT_EQ(manager->currentNetworkType(), 0);

  ASSERT_TRUE(MainRunLoop::runUntil([&] { return manager->isReady(); }));
  MainRunLoop::runUntilIdle();
  EXPECT_EQ(manager->state(), (BOJNetworkState{7, 5, 5, true, false}));

  source->change(net::kReachabilityReachable);
  MainRunLoop::runUntilIdle();
  EXPECT_EQ(manager->state(), (BOJNetworkState{2, 2, 2, true, false}));
  source->change(0);
  MainRunLoop::runUntilIdle();
  EXPECT_EQ(manager->state(), (BOJNetworkState{0, 0, 2, false, false}));
  EXPECT_FALSE(manager->isCurrentNetworkPathLowDataMode());
  ASSERT_FALSE(events->states.empty());
  EXPECT_EQ(events->states.back(), manager->state());
}

}  // namespace
