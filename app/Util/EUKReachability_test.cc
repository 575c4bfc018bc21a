#include "app/Util/EUKReachability.h"

#include <gtest/gtest.h>

#include "app/Logging/EUKLogMultiplexer.h"
#include "app/Logging/EUKLogTestSupport.h"
#include "app/Util/Reachability.h"
#include "platform/dispatch/MainRunLoop.h"
#include "platform/network/FakeReachabilitySource.h"
#include "platform/network/ReachabilityFlags.h"

namespace {
namespace network = platform::network;
using platform::dispatch::MainRunLoop;
using platform::storage::Notification;
using platform::storage::NotificationCenter;

constexpr uint32_t kReachable = network::kReachabilityReachable;

class ReachabilityTest : public ::testing::Test {
 protected:
  void SetUp() override {
    MainRunLoop::markMainThread();
    EUKLogMultiplexer::sharedInstance()->addSyncLogger(logs);
  }
  void TearDown() override {
    MainRunLoop::runUntilIdle();
    EUKLogMultiplexer::sharedInstance()->removeSyncLogger(logs);
  }

  // Records the change notifications |object| posts.
  platform::storage::NotificationObserverToken record(const char* name, const void* object,
                                                      std::vector<Notification>& into) {
    return NotificationCenter::defaultCenter().addObserver(name, object, nullptr,
                                                           [&into](const Notification& n) { into.push_back(n); });
  }
  bool logged(const std::string& text) {
    for (const auto& m : logs->messages()) {
      if (m->formattedString() == text) return true;
    }
    return false;
  }
  // Starts |r| and waits for the initial flag read to land.
  void startAndSettle(const EUKReachability::Ptr& r) {
    bool done = false;
    r->startWithCompletionHandler([&] { done = true; });
    ASSERT_TRUE(MainRunLoop::runUntil([&] { return done; }));
  }

  std::shared_ptr<network::FakeReachabilitySource> source = std::make_shared<network::FakeReachabilitySource>();
  std::shared_ptr<RecordingSyncLogger> logs = std::make_shared<RecordingSyncLogger>();
};

TEST_F(ReachabilityTest, FirstCallbackAfterStartAlwaysPostsThenOnlyChanges) {
  source->setFlags(kReachable);
  auto r = EUKReachability::create(source);
  std::vector<Notification> posted;
  auto token = record(kEUKReachabilityChangedNotification, r.get(), posted);
  r->start();
  EXPECT_TRUE(r->monitoring());
  EXPECT_TRUE(r->isReachable());
  r->callbackWithFlags(kReachable);
  EXPECT_EQ(1u, posted.size());
  r->callbackWithFlags(kReachable);
  EXPECT_EQ(1u, posted.size());
  EXPECT_EQ(r, std::static_pointer_cast<EUKReachability>(posted[0].object));
  EXPECT_TRUE(EUKReachability::wasPreviouslyReachable(posted[0]));
}

TEST_F(ReachabilityTest, ChangeFromTheNetworkReachesObserversOnMainQueue) {
  source->setFlags(kReachable | network::kReachabilityIsWWAN);
  auto r = EUKReachability::create(source);
  std::vector<Notification> posted;
  auto token = record(kEUKReachabilityChangedNotification, r.get(), posted);
  startAndSettle(r);
  EXPECT_TRUE(r->isCellularNetwork());
  source->change(0);
  EXPECT_TRUE(posted.empty());
  MainRunLoop::runUntilIdle();
  ASSERT_EQ(1u, posted.size());
  EXPECT_FALSE(r->isReachable());
  EXPECT_TRUE(EUKReachability::wasPreviouslyReachable(posted[0]));
  source->change(kReachable);
  MainRunLoop::runUntilIdle();
  ASSERT_EQ(2u, posted.size());
  EXPECT_FALSE(EUKReachability::wasPreviouslyReachable(posted[1]));
  EXPECT_FALSE(EUKReachability::wasPreviouslyReachable(Notification{}));
}

TEST_F(ReachabilityTest, StartTwiceChangesNothingAndStopResetsFirstPost) {
  source->setFlags(kReachable);
  auto r = EUKReachability::create(source);
  std::vector<Notification> posted;
  auto token = record(kEUKReachabilityChangedNotification, r.get(), posted);
  startAndSettle(r);
  r->start();
  EXPECT_EQ(1u, source->observerCount());
  r->callbackWithFlags(kReachable);
  r->stop();
  EXPECT_FALSE(r->monitoring());
  EXPECT_EQ(0u, source->observerCount());
  r->stop();
  startAndSettle(r);
  r->callbackWithFlags(kReachable);
  EXPECT_EQ(2u, posted.size());
}

TEST_F(ReachabilityTest, FlagQueriesReadTheirBits) {
  auto r = EUKReachability::create(source);
  struct Case {
    uint32_t flag;
    bool (EUKReachability::*query)() const;
  } cases[] = {
      {0x2, &EUKReachability::isReachable},          {0x4, &EUKReachability::isConnectionRequired},
      {0x8, &EUKReachability::isConnectionOnTraffic}, {0x20, &EUKReachability::isConnectionOnDemand},
      {0x10, &EUKReachability::isInterventionRequired}, {0x40000, &EUKReachability::isCellularNetwork},
      {0x20000, &EUKReachability::isDirect},
  };
  for (const auto& c : cases) {
    r->callbackWithFlags(c.flag);
    for (const auto& other : cases) EXPECT_EQ(&other == &c, (r.get()->*other.query)()) << std::hex << other.flag;
  }
}

TEST_F(ReachabilityTest, FailuresAreLoggedAndLeaveItIdle) {
  auto noTarget = EUKReachability::initWithHostName("bad host name", source);
  EXPECT_EQ("bad host name", noTarget->hostName());
  noTarget->start();
  EXPECT_TRUE(logged("Unable to get reachability flags"));
  EXPECT_FALSE(noTarget->monitoring());
  EXPECT_FALSE(noTarget->isReachable());

  source->setFailsToObserve(true);
  auto unschedulable = EUKReachability::initWithHostName(std::nullopt, source);
  startAndSettle(unschedulable);
  EXPECT_TRUE(logged("Unable to schedule reachability in runloop"));
  EXPECT_FALSE(unschedulable->monitoring());

  source->setFailsToObserve(false);
  source->setFailsToRead(true);
  auto unreadable = EUKReachability::create(source);
  startAndSettle(unreadable);
  EXPECT_TRUE(logged("Unable to get initial reachability flags"));
  EXPECT_TRUE(unreadable->monitoring());
}

TEST_F(ReachabilityTest, InitialReadDoesNotOverwriteAPostedChange) {
  source->setFlags(kReachable);
  auto r = EUKReachability::create(source);
  bool done = false;
  r->startWithCompletionHandler([&] { done = true; });
  r->callbackWithFlags(0);  // arrives before the initial read lands
  ASSERT_TRUE(MainRunLoop::runUntil([&] { return done; }));
  EXPECT_FALSE(r->isReachable());
}

TEST_F(ReachabilityTest, DestroyingMonitoringObjectStopsIt) {
  auto r = EUKReachability::initWithHostName("meet.example.com", source);
  startAndSettle(r);
  EXPECT_EQ(1u, source->observerCount());
  r.reset();
  EXPECT_EQ(0u, source->observerCount());
}

TEST_F(ReachabilityTest, NetworkStatusFollowsFlags) {
  auto r = Reachability::reachabilityForInternetConnection(source);
  struct Case {
    uint32_t flags;
    NetworkStatus status;
  } cases[] = {
      {0, NotReachable},         {0x4, NotReachable},     {0x2, ReachableViaWiFi},
      {0x2 | 0x4 | 0x8, ReachableViaWiFi}, {0x2 | 0x4 | 0x20, ReachableViaWiFi},
      {0x2 | 0x4 | 0x8 | 0x10, NotReachable}, {0x2 | 0x4, NotReachable}, {0x2 | 0x40000 | 0x4, ReachableViaWWAN},
  };
  for (const auto& c : cases) EXPECT_EQ(c.status, r->networkStatusForFlags(c.flags)) << std::hex << c.flags;
  EXPECT_EQ(NotReachable, r->localWiFiStatusForFlags(0x2));
  EXPECT_EQ(ReachableViaWiFi, r->localWiFiStatusForFlags(0x2 | 0x20000));
  EXPECT_EQ("Reachability Flag Status: WR tcCiDld networkStatusForFlags\n",
            ReachabilityFlagStatusLine(0x7003f, "networkStatusForFlags"));
  EXPECT_EQ("Reachability Flag Status: -R ------- localWiFiStatusForFlags\n",
            ReachabilityFlagStatusLine(0x2, "localWiFiStatusForFlags"));
}

TEST_F(ReachabilityTest, PlainWrapperReportsStatusAndNotifies) {
  EXPECT_FALSE(Reachability::reachabilityWithHostName("not valid!", source));
  auto wifi = Reachability::reachabilityForLocalWiFi(source);
  source->setFlags(kReachable | network::kReachabilityIsDirect | network::kReachabilityConnectionRequired);
  EXPECT_EQ(ReachableViaWiFi, wifi->currentReachabilityStatus());
  EXPECT_TRUE(wifi->connectionRequired());
  source->setFailsToRead(true);
  EXPECT_EQ(NotReachable, wifi->currentReachabilityStatus());
  EXPECT_FALSE(wifi->connectionRequired());
  source->setFailsToRead(false);

  std::vector<Notification> posted;
  auto token = record(kNetworkReachabilityChangedNotification, wifi.get(), posted);
  ASSERT_TRUE(wifi->startNotifier());
  source->change(0);
  MainRunLoop::runUntilIdle();
  EXPECT_EQ(1u, posted.size());
  wifi->stopNotifier();
  source->change(kReachable);
  MainRunLoop::runUntilIdle();
  EXPECT_EQ(1u, posted.size());
}

}  // namespace
