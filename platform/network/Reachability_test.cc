#include <arpa/inet.h>

#include <gtest/gtest.h>

#include "platform/dispatch/MainRunLoop.h"
#include "platform/network/FakeReachabilitySource.h"
#include "platform/network/NetworkSnapshot.h"
#include "platform/network/ReachabilityEvaluation.h"
#include "platform/network/ReachabilityFlags.h"
#include "platform/network/ReachabilityTarget.h"
#include "platform/network/SystemReachabilitySource.h"

namespace platform::network {
namespace {

using dispatch::DispatchQueue;
using dispatch::MainRunLoop;

uint32_t ip(const char* text) {
  in_addr a{};
  EXPECT_EQ(1, inet_pton(AF_INET, text, &a)) << text;
  return ntohl(a.s_addr);
}

NetworkInterface iface(std::string name, const char* address, const char* mask, bool up = true) {
  NetworkInterface i;
  i.name = std::move(name);
  i.up = i.running = up;
  i.loopback = i.name == "lo";
  if (address) i.ipv4.push_back({ip(address), ip(mask)});
  return i;
}

TEST(NetworkSnapshotTest, ParsesDefaultRoutesFromProcTables) {
  const char* v4 =
      "Iface\tDestination\tGateway \tFlags\tRefCnt\tUse\tMetric\tMask\t\tMTU\tWindow\tIRTT\n"
      "eth0\t00000000\t0101A8C0\t0003\t0\t0\t100\t00000000\t0\t0\t0\n"
      "eth0\t0001A8C0\t00000000\t0001\t0\t0\t100\t00FFFFFF\t0\t0\t0\n"
      "wwan0\t00000000\t00000000\t0201\t0\t0\t0\t00000000\t0\t0\t0\n"  // reject route
      "wlan0\t00000000\t0101A8C0\t0002\t0\t0\t600\t00000000\t0\t0\t0\n"  // not up
      "garbage line\n";
  EXPECT_EQ(std::vector<std::string>{"eth0"}, parseIpv4DefaultRoutes(v4));
  std::string zero(32, '0');
  std::string v6 = zero + " 00 " + zero + " 00 fe800000000000000000000000000001 00000400 00000001 00000000 00000003 wlan0\n" +
                   zero + " 00 " + zero + " 00 " + zero + " ffffffff 00000001 00000000 00200200 lo\n" +
                   "fe800000000000000000000000000000 40 " + zero + " 00 " + zero + " 00000100 00000001 00000000 00000001 eth0\n";
  EXPECT_EQ(std::vector<std::string>{"wlan0"}, parseIpv6DefaultRoutes(v6));
}

TEST(ReachabilityEvaluationTest, FlagsFollowInterfacesAndRoutes) {
  NetworkSnapshot wired;
  wired.interfaces = {iface("lo", "127.0.0.1", "255.0.0.0"), iface("eth0", "192.168.1.5", "255.255.255.0")};
  wired.routesKnown = true;
  wired.defaultRouteInterfaces = {"eth0"};
  NetworkSnapshot cellular = wired;
  cellular.interfaces[1].name = "wwan0";
  cellular.defaultRouteInterfaces = {"wwan0"};
  NetworkSnapshot noRoute = wired;
  noRoute.defaultRouteInterfaces.clear();
  NetworkSnapshot unknownRoutes = wired;
  unknownRoutes.routesKnown = false;
  unknownRoutes.defaultRouteInterfaces.clear();
  NetworkSnapshot down = wired;
  down.interfaces[1].running = false;

  constexpr uint32_t R = kReachabilityReachable, L = kReachabilityIsLocalAddress, D = kReachabilityIsDirect,
                     W = kReachabilityIsWWAN;
  auto any = ReachabilityEndpoint::anyAddress();
  auto host = *ReachabilityEndpoint::host("meet.example.com");
  struct Case {
    const char* what;
    const NetworkSnapshot& snapshot;
    ReachabilityEndpoint endpoint;
    uint32_t flags;
  } cases[] = {
      {"internet, wired", wired, any, R},
      {"internet, cellular", cellular, any, R | W},
      {"internet, no default route", noRoute, any, 0},
      {"internet, routes unknown", unknownRoutes, any, R},
      {"internet, interface down", down, any, 0},
      {"host name", wired, host, R},
      {"host name offline", down, host, 0},
      {"localhost", down, *ReachabilityEndpoint::host("localhost"), R | L | D},
      {"loopback address", down, ReachabilityEndpoint::address(ip("127.0.0.1")), R | L | D},
      {"own address", wired, ReachabilityEndpoint::address(ip("192.168.1.5")), R | L | D},
      {"same subnet", wired, ReachabilityEndpoint::address(ip("192.168.1.77")), R | D},
      {"other address", wired, ReachabilityEndpoint::address(ip("8.8.8.8")), R},
      {"link-local, wired", wired, ReachabilityEndpoint::address(ip("169.254.0.0")), R | D},
      {"link-local, cellular only", cellular, ReachabilityEndpoint::address(ip("169.254.0.0")), 0},
  };
  for (const auto& c : cases) EXPECT_EQ(c.flags, evaluateReachability(c.snapshot, c.endpoint)) << c.what;
}

TEST(ReachabilityEvaluationTest, HostNamesAreValidated) {
  for (const char* good : {"example.com", "a-b.example.com.", "localhost", "x_y.internal"}) {
    EXPECT_TRUE(ReachabilityEndpoint::host(good)) << good;
  }
  const std::string longLabel(64, 'a');
  for (const std::string& bad : {std::string(""), std::string("."), std::string("-a.com"), std::string("a-.com"),
                                 std::string("a..b"), std::string("has space.com"), std::string("a/b"), longLabel}) {
    EXPECT_FALSE(ReachabilityEndpoint::host(bad)) << bad;
  }
  auto literal = ReachabilityEndpoint::host("10.0.0.1");
  ASSERT_TRUE(literal);
  EXPECT_TRUE(literal->hostName.empty());
  EXPECT_EQ(ip("10.0.0.1"), literal->ipv4);
}

class ReachabilityTargetTest : public ::testing::Test {
 protected:
  void SetUp() override { MainRunLoop::markMainThread(); }
  std::shared_ptr<FakeReachabilitySource> source = std::make_shared<FakeReachabilitySource>();
};

TEST_F(ReachabilityTargetTest, DeliversChangedFlagsOnItsQueue) {
  source->setFlags(kReachabilityReachable);
  auto target = ReachabilityTarget::withAddress(0, 0, source);
  std::vector<uint32_t> seen;
  target->setCallback([&](uint32_t flags) {
    EXPECT_TRUE(DispatchQueue::main()->isCurrent());
    seen.push_back(flags);
  });
  ASSERT_TRUE(target->schedule(DispatchQueue::main()));
  source->announceChange();  // same flags as when scheduled: nothing
  source->change(0);
  EXPECT_TRUE(seen.empty());
  MainRunLoop::runUntilIdle();
  EXPECT_EQ(std::vector<uint32_t>{0}, seen);
  source->change(0);
  source->change(kReachabilityReachable | kReachabilityIsWWAN);
  MainRunLoop::runUntilIdle();
  EXPECT_EQ((std::vector<uint32_t>{0, kReachabilityReachable | kReachabilityIsWWAN}), seen);
}

TEST_F(ReachabilityTargetTest, UnscheduleStopsDeliveryIncludingQueuedChanges) {
  auto target = ReachabilityTarget::withHostName("example.com", source);
  ASSERT_TRUE(target);
  int calls = 0;
  target->setCallback([&](uint32_t) { ++calls; });
  ASSERT_TRUE(target->schedule(DispatchQueue::main()));
  EXPECT_EQ(1u, source->observerCount());
  source->change(kReachabilityReachable);
  EXPECT_TRUE(target->unschedule());
  EXPECT_FALSE(target->unschedule());
  EXPECT_EQ(0u, source->observerCount());
  MainRunLoop::runUntilIdle();
  EXPECT_EQ(0, calls);
}

TEST_F(ReachabilityTargetTest, ReportsSourceFailures) {
  EXPECT_FALSE(ReachabilityTarget::withHostName("not a host", source));
  auto target = ReachabilityTarget::withAddress(0, 0, source);
  source->setFailsToRead(true);
  EXPECT_FALSE(target->flags());
  source->setFailsToObserve(true);
  EXPECT_FALSE(target->schedule(DispatchQueue::main()));
  EXPECT_FALSE(target->isScheduled());
  source->setFailsToRead(false);
  source->setFlagsForHost("a.example", kReachabilityReachable);
  EXPECT_EQ(kReachabilityReachable, ReachabilityTarget::withHostName("a.example", source)->flags());
}

TEST_F(ReachabilityTargetTest, TargetDestroyedWhileScheduledStopsObserving) {
  auto target = ReachabilityTarget::withAddress(0, 0, source);
  target->setCallback([](uint32_t) {});
  ASSERT_TRUE(target->schedule(DispatchQueue::main()));
  source->change(kReachabilityReachable);
  target.reset();
  EXPECT_EQ(0u, source->observerCount());
  MainRunLoop::runUntilIdle();
}

TEST(SystemReachabilitySourceTest, ReadsHostAndStartsAndStopsWatcher) {
  for (bool polling : {false, true}) {
    auto source = SystemReachabilitySource::create(polling);
    auto loopback = source->flags(ReachabilityEndpoint::address(0x7f000001));
    ASSERT_TRUE(loopback);
    if (*loopback) {
      EXPECT_EQ(kReachabilityReachable | kReachabilityIsLocalAddress | kReachabilityIsDirect, *loopback);
    }
    auto token = source->observeChanges([] {});
    ASSERT_TRUE(token);
    if (polling) {
      EXPECT_FALSE(source->usingNetlink());
    }
    auto second = source->observeChanges([] {});
    token.reset();
    second.reset();  // the last observer stops the watcher thread
    EXPECT_FALSE(source->usingNetlink());
  }
}

TEST(DefaultReachabilitySourceTest, TestsCanReplaceIt) {
  auto fake = std::make_shared<FakeReachabilitySource>();
  setDefaultReachabilitySourceForTesting(fake);
  EXPECT_EQ(fake, defaultReachabilitySource());
  fake->setFlags(kReachabilityReachable);
  EXPECT_EQ(kReachabilityReachable, ReachabilityTarget::withAddress(0)->flags());
  setDefaultReachabilitySourceForTesting(nullptr);
  EXPECT_NE(fake, defaultReachabilitySource());
}

}  // namespace
}  // namespace platform::network
