#include <gtest/gtest.h>

#include "app/PubSub/PSObject.h"
#include "app/ServiceRegistry/SRLBindings.h"
#include "app/ServiceRegistry/SRLBindingsModule.h"
#include "app/ServiceRegistry/SRLRegistry.h"
#include "app/ServiceRegistry/SRLRegistryTestSupport.h"
#include "app/Util/EUKAccountID.h"
#include "orvandakit/Services/SmallServices/SmallServiceLookups.h"
#include "platform/dispatch/MainRunLoop.h"
#include "qem/Services/Calling/Entities/QEMCallingService.h"

namespace small_services_test {

class Handler : public ConnectivityHandlerBase, public PSObject {
 public:
  Handler() : ConnectivityHandlerBase(true) {}
  bool isPstnConnectionPossible(const std::optional<std::string>& url) const override { return url.has_value(); }
  using ConnectivityHandlerBase::setInternetAvailable;
};

class DataSource : public PSTNDataSource {
 public:
  void validateCacheForLocatrixs(std::function<void(const PSTNRegionalConfigs&)> completion) override {
    completion({});
  }
  void regionalConfigs(std::function<void(const PSTNRegionalConfigs&)> completion) override { completion({}); }
};

}  // namespace small_services_test

SRL_IMPLEMENTATION(small_services_test::Handler, SRLScopeTypeApplication, SRLLifetimeMemoized, ConnectivityHandler) {
  return std::make_shared<small_services_test::Handler>();
}
SRL_IMPLEMENTATION(small_services_test::DataSource, SRLScopeTypeAccount, SRLLifetimeMemoized, PSTNDataSource) {
  return std::make_shared<small_services_test::DataSource>();
}

namespace {

using small_services_test::Handler;

class Listener : public PSObject {
 public:
  std::vector<bool> received;
};

TEST(ConnectivityHandlerTest, PublishesOnlyChangesOfReachability) {
  auto handler = std::make_shared<Handler>();
  auto listener = std::make_shared<Listener>();
  handler->PSObject::addSubscriber<ReachabilityStatusChangedEvent>(
      listener, [](Listener& me, const ReachabilityStatusChangedEvent& e) { me.received.push_back(e.isInternetAvailable()); },
      nullptr);
  handler->setInternetAvailable(true);  // unchanged
  handler->setInternetAvailable(false);
  handler->setInternetAvailable(false);
  platform::dispatch::MainRunLoop::runUntilIdle();
  EXPECT_EQ(listener->received, std::vector<bool>{false});
  EXPECT_FALSE(handler->isInternetAvailable());
}

TEST(LogUploadOperationStatusTest, RawValues) {
  struct Case {
    int64_t raw;
    std::optional<LogUploadOperationStatus> status;
  };
  for (const Case& c : {Case{0, LogUploadOperationStatus::uploadCancelled},
                        Case{1, LogUploadOperationStatus::maxNumberRetriesExceeded},
                        Case{3, LogUploadOperationStatus::uploadSuccessful}, Case{4, std::nullopt},
                        Case{-1, std::nullopt}}) {
    EXPECT_EQ(LogUploadOperationStatusFromRawValue(c.raw), c.status) << c.raw;
  }
}

class SmallServiceLookupsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SRLBindingsModuleBuilder builder;
    builder.bind<ConnectivityHandler, Handler>();
    builder.bind<PSTNDataSource, small_services_test::DataSource>();
    registry_ = SRLRegistry::create();
    registry_->internalRegisterBindings({builder.build()});
    previous_ = SRLRegistry::setSharedInstance(registry_);
  }
  void TearDown() override { SRLRegistry::setSharedInstance(previous_); }

  std::shared_ptr<SRLRegistry> registry_;
  std::shared_ptr<SRLRegistry> previous_;
};

TEST_F(SmallServiceLookupsTest, BoundServicesAreFoundInTheirScopes) {
  auto account = EUKTumoAccountID::accountIDWithTumoID("alice");
  auto source = SRLRegistryResolvePSTNDataSource(account);
  ASSERT_TRUE(source);
  EXPECT_EQ(source, SRLRegistryResolvePSTNDataSource(EUKTumoAccountID::accountIDWithTumoID("alice")));
  EXPECT_NE(source, SRLRegistryResolvePSTNDataSource(EUKTumoAccountID::accountIDWithTumoID("bob")));
  auto handler = SRLRegistryResolveConnectivityHandler();
  ASSERT_TRUE(handler);
  EXPECT_FALSE(handler->isPstnConnectionPossible(std::nullopt));
  EXPECT_EQ(SRLRegistryResolveCSEOIDCService(), nullptr);
}

TEST_F(SmallServiceLookupsTest, CallingServiceWithoutAccountIsReportedAndAnswersNothing) {
  srl_test::ReportCapture reports;
  EXPECT_EQ(SRLRegistryResolveQEMCallingService(nullptr), nullptr);
  EXPECT_TRUE(reports.contains("Parameters provided to Service Registry provider/injector functions must not be nil!"));
}

}  // namespace
