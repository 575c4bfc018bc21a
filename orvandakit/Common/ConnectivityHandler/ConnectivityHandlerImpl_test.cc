#include "orvandakit/Common/ConnectivityHandler/ConnectivityHandlerImpl.h"

#include <gtest/gtest.h>

#include "app/Logging/EUKLogMultiplexer.h"
#include "app/Logging/EUKLogTestSupport.h"
#include "app/ServiceRegistry/SRLBindingsModule.h"
#include "app/ServiceRegistry/SRLRegistry.h"
#include "platform/dispatch/MainRunLoop.h"
#include "platform/network/FakeReachabilitySource.h"
#include "platform/network/ReachabilityFlags.h"

namespace {

using platform::dispatch::MainRunLoop;
using platform::network::kReachabilityReachable;

class Listener : public PSObject {
 public:
  std::vector<bool> received;
};

class FakeTelephony : public platform::device::TelephonyNetworkInfo {
 public:
  std::vector<platform::device::CellularProvider> providers;
  std::vector<platform::device::CellularProvider> serviceSubscriberCellularProviders() const override {
    return providers;
  }
};

class ConnectivityHandlerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    MainRunLoop::markMainThread();
    EUKLogMultiplexer::sharedInstance()->addSyncLogger(logs);
  }
  void TearDown() override {
    handler.reset();
    MainRunLoop::runUntilIdle();
    EUKLogMultiplexer::sharedInstance()->removeSyncLogger(logs);
  }

  void make(uint32_t initialFlags, bool settle = true) {
    source->setFlags(initialFlags);
    handler = ConnectivityHandlerImpl::create(EUKReachability::create(source), device());
    handler->PSObject::addSubscriber<ReachabilityStatusChangedEvent>(
        listener, [](Listener& me, const ReachabilityStatusChangedEvent& e) { me.received.push_back(e.isInternetAvailable()); },
        nullptr);
    if (settle) {
      ASSERT_TRUE(MainRunLoop::runUntil([&] { return handler->reachabilityIsValid(); }));
    }
  }
  ConnectivityDeviceFacts device() {
    ConnectivityDeviceFacts facts;
    facts.isPhone = [this] { return isPhone; };
    facts.canOpenURL = [](const std::string&) { return true; };
    facts.telephony = telephony;
    return facts;
  }
  std::vector<std::string> lines(const std::string& prefix) const {
    std::vector<std::string> out;
    for (const auto& m : logs->messages()) {
      if (m->formattedString() && m->formattedString()->rfind(prefix, 0) == 0) out.push_back(*m->formattedString());
    }
    return out;
  }

  std::shared_ptr<RecordingSyncLogger> logs = std::make_shared<RecordingSyncLogger>();
  std::shared_ptr<platform::network::FakeReachabilitySource> source =
      std::make_shared<platform::network::FakeReachabilitySource>();
  std::shared_ptr<FakeTelephony> telephony = std::make_shared<FakeTelephony>();
  bool isPhone = true;
  std::shared_ptr<Listener> listener = std::make_shared<Listener>();
  std::shared_ptr<ConnectivityHandlerImpl> handler;
};

TEST_F(ConnectivityHandlerTest, FirstStatusReachableChangesNothingVisible) {
  make(kReachabilityReachable);
  MainRunLoop::runUntilIdle();
  EXPECT_TRUE(handler->isInternetAvailable());
  EXPECT_TRUE(listener->received.empty());
  EXPECT_TRUE(lines("ConnectivityHandler:").empty());
}

TEST_F(ConnectivityHandlerTest, FirstStatusUnreachableLogsAndPublishesOnce) {
  make(0);
  MainRunLoop::runUntilIdle();
  EXPECT_FALSE(handler->isInternetAvailable());
  EXPECT_EQ(listener->received, std::vector<bool>{false});
  EXPECT_EQ(lines("ConnectivityHandler:"),
            std::vector<std::string>{"ConnectivityHandler: IsInternetAvailable changed to: false."});
}

TEST_F(ConnectivityHandlerTest, FlappingNetworkPublishesEachRealChangeOnly) {
  make(kReachabilityReachable);
  for (uint32_t flags : {0u, 0u, kReachabilityReachable, kReachabilityReachable, 0u}) {
    source->change(flags);
    MainRunLoop::runUntilIdle();
  }
  // A change notice from elsewhere, with a payload of the wrong type, only
  // re-reads the monitor.
  platform::storage::NotificationCenter::defaultCenter().post(
      kEUKReachabilityChangedNotification, std::make_shared<int>(7),
      {{kEUKReachabilityPreviousValueKey, std::string("not flags")}});
  MainRunLoop::runUntilIdle();
  EXPECT_EQ(listener->received, (std::vector<bool>{false, true, false}));
  EXPECT_EQ(lines("ConnectivityHandler:").size(), 3u);
  EXPECT_FALSE(handler->isInternetAvailable());
}

TEST_F(ConnectivityHandlerTest, ForegroundRefreshesOnlyAfterTheFirstStatus) {
  make(0, /*settle=*/false);
  // Before the monitor answers: the answer stays true whatever the flags say.
  handler->willEnterForeground();
  EXPECT_TRUE(handler->isInternetAvailable());
  ASSERT_TRUE(MainRunLoop::runUntil([&] { return handler->reachabilityIsValid(); }));
  EXPECT_FALSE(handler->isInternetAvailable());

  // Afterwards a return to the foreground re-reads the monitor; the answer
  // already matches it, so nothing more is published.
  platform::storage::NotificationCenter::defaultCenter().post(
      platform::storage::kApplicationWillEnterForegroundNotification);
  MainRunLoop::runUntilIdle();
  EXPECT_FALSE(handler->isInternetAvailable());
  EXPECT_EQ(listener->received, std::vector<bool>{false});
}

TEST_F(ConnectivityHandlerTest, ReleaseStopsListening) {
  make(kReachabilityReachable);
  std::weak_ptr<ConnectivityHandlerImpl> weak = handler;
  handler.reset();
  EXPECT_TRUE(weak.expired());
  source->change(0);
  MainRunLoop::runUntilIdle();
  EXPECT_TRUE(listener->received.empty());
}

TEST_F(ConnectivityHandlerTest, TelephoneCheckCases) {
  using platform::device::CellularProvider;
  struct Case {
    const char* name;
    bool phone;
    std::optional<std::string> url;
    std::vector<CellularProvider> providers;
    bool expected;
    const char* logLine;  // nullptr: no log line
  };
  const std::vector<CellularProvider> carrier = {{std::string("410")}};
  const Case cases[] = {
      {"nil url", true, std::nullopt, carrier, false, "PSTN URL is empty or nil."},
      {"empty url", true, std::string(), carrier, false, "PSTN URL is empty or nil."},
      {"tablet", false, std::string("tel:+15550100"), carrier, false, "Can't make PSTN call on device."},
      {"sms scheme", true, std::string("sms:+15550100"), carrier, false,
       "Invalid URL scheme, expected tel but got: sms"},
      {"no scheme", true, std::string("+15550100"), carrier, false, "Invalid URL scheme, expected tel but got: nil"},
      {"upper-case scheme", true, std::string("TEL:+15550100"), carrier, false,
       "Invalid URL scheme, expected tel but got: TEL"},
      {"no providers", true, std::string("tel:+15550100"), {}, false, nullptr},
      {"only no-service code", true, std::string("tel:+15550100"), {{std::string("65535")}}, false, nullptr},
      {"empty and absent codes", true, std::string("tel:+15550100"), {{std::string()}, {std::nullopt}}, false,
       nullptr},
      {"one usable provider", true, std::string("tel:+15550100"), {{std::string("65535")}, {std::string("260")}},
       true, nullptr},
  };
  make(kReachabilityReachable);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    isPhone = c.phone;
    telephony->providers = c.providers;
    const size_t before = logs->count();
    EXPECT_EQ(handler->isPstnConnectionPossible(c.url), c.expected);
    const auto all = logs->messages();
    ASSERT_EQ(all.size() - before, c.logLine ? 1u : 0u);
    if (c.logLine) {
      EXPECT_EQ(all.back()->formattedString(), std::optional<std::string>(c.logLine));
      EXPECT_EQ(all.back()->level(), EUKLogLevelInfo);
    }
  }
}

TEST_F(ConnectivityHandlerTest, RegistryMakesOneHandlerForTheApplication) {
  SRLBindingsModuleBuilder builder;
  TUOAddConnectivityHandlerBindings(builder);
  auto registry = SRLRegistry::create();
  registry->internalRegisterBindings({builder.build()});
  auto first = std::static_pointer_cast<ConnectivityHandler>(registry->internalService(&SRLAPIRecord<ConnectivityHandler>, {}));
  ASSERT_TRUE(std::dynamic_pointer_cast<ConnectivityHandlerImpl>(first));
  EXPECT_EQ(first, std::static_pointer_cast<ConnectivityHandler>(registry->internalService(&SRLAPIRecord<ConnectivityHandler>, {})));
  EXPECT_TRUE(first->isInternetAvailable());
}

TEST(ConnectivityDeviceFactsTest, LinuxHasNoCellularProviders) {
  EXPECT_TRUE(platform::device::TelephonyNetworkInfo::system()->serviceSubscriberCellularProviders().empty());
}

}  // namespace
