#include <gtest/gtest.h>

#include "app/ServiceRegistry/SRLBindingsModule.h"
#include "app/ServiceRegistry/SRLRegistry.h"
#include "flags/Marrowick/Crash/ZAVCrashpadAnnotation.h"
#include "metrics/Vandle/Collectible/Crash/VDLCrashCountTestSupport.h"
#include "orvandakit/Services/Experiments/MarrowickManagerImpl.h"
#include "orvandakit/Services/Experiments/RawMarrowickExperimentsServiceImpl.h"
#include "orvandakit/Services/Experiments/TUOExperimentsTestSupport.h"
#include "orvandakit/Services/UserExperimentsService/TUOFakeAccountsService.h"
#include "platform/storage/ScopedTemporaryHome.h"

namespace experiments_bindings_test {
class Accounts : public tuo_test::FakeAccountsService {};
class Provider : public tuo_experiments_test::FakeRegistrationProvider {
 public:
  bool shouldAnnotateCrashReports() const override { return allowed; }
  bool allowed = true;
};
class SSO : public tuo_experiments_test::FakeSSOContainer {};
}  // namespace experiments_bindings_test

SRL_IMPLEMENTATION(experiments_bindings_test::Accounts, SRLScopeTypeApplication, SRLLifetimeMemoized, OIVAccountsService) {
  return std::make_shared<experiments_bindings_test::Accounts>();
}
SRL_IMPLEMENTATION(experiments_bindings_test::Provider, SRLScopeTypeApplication, SRLLifetimeMemoized,
                   experiments_deps::MarrowickRegistrationProvider) {
  return std::make_shared<experiments_bindings_test::Provider>();
}
SRL_IMPLEMENTATION(experiments_bindings_test::SSO, SRLScopeTypeApplication, SRLLifetimeMemoized,
                   accounts_kestrow_deps::SSOServiceContainer) {
  return std::make_shared<experiments_bindings_test::SSO>();
}

namespace {

TEST(ExperimentsBindingsTest, ServiceIsMadePerAccountWithTheBoundOptions) {
  SRLBindingsModuleBuilder builder;
  TUOAddExperimentsBindings(builder, {false, ExperimentsClientType::demo()});
  builder.bind<OIVAccountsService, experiments_bindings_test::Accounts>();
  builder.bind<experiments_deps::MarrowickRegistrationProvider, experiments_bindings_test::Provider>();
  builder.bind<accounts_kestrow_deps::SSOServiceContainer, experiments_bindings_test::SSO>();
  auto registry = SRLRegistry::create();
  registry->internalRegisterBindings({builder.build()});
  auto previous = SRLRegistry::setSharedInstance(registry);

  // The no-account id registers nothing, so nothing reaches the flag store.
  auto service = SRLService<TUOExperimentsService>(EUKNoAccountID::sharedInstance());
  ASSERT_TRUE(service);
  EXPECT_EQ(service, SRLService<TUOExperimentsService>(EUKNoAccountID::sharedInstance()));
  auto impl = std::dynamic_pointer_cast<RawMarrowickExperimentsServiceImpl>(service);
  ASSERT_TRUE(impl);
  EXPECT_TRUE(std::holds_alternative<ExperimentsClientType::Demo>(impl->options().clientType.value));
  EXPECT_TRUE(service->isBackendSelectorEnabled());

  SRLRegistry::setSharedInstance(previous);
}

class Package : public device_experiments_deps::MarrowickFlagPackage {
 public:
  std::string experimentIDsString() const override { return ids; }
  std::string package() const override { return "com.zintra.orvandakit.device.stable#app"; }
  std::string ids = "REVW";
};

TEST(MarrowickManagerTest, AnnotatesOnlyWhenAllowedAndThereAreIds) {
  platform::storage::ScopedTemporaryHome home;
  auto breakpad = std::make_shared<vdl_crash_test::FakeBreakpad>(home.path() / "Breakpad");
  breakpad->start(true);
  VDLBreakpadController::setSharedInstanceForTesting(VDLBreakpadControllerProxy::initWithController(breakpad));
  auto provider = std::make_shared<experiments_bindings_test::Provider>();
  experiments_deps::MarrowickManagerImpl manager(provider);
  auto package = std::make_shared<Package>();
  const std::string key = "MarrowickExperimentIdsBase64-com.zintra.orvandakit.device.stable#app";

  provider->allowed = false;
  manager.annotateBreakpadReports(package);
  manager.annotateCrashpadReports(package);
  EXPECT_TRUE(breakpad->uploadParameters().empty());
  EXPECT_FALSE(ZAVCrashpadAnnotation::experimentIdsBase64ForIdentifier(package->package()));

  provider->allowed = true;
  package->ids = "";
  manager.annotateBreakpadReports(package);
  EXPECT_TRUE(breakpad->uploadParameters().empty());

  package->ids = "REVW";
  manager.annotateBreakpadReports(package);
  manager.annotateCrashpadReports(package);
  EXPECT_EQ(breakpad->uploadParameters().at(key), "REVW");
  EXPECT_EQ(ZAVCrashpadAnnotation::experimentIdsBase64ForIdentifier(package->package()), "REVW");
  VDLBreakpadController::setSharedInstanceForTesting(nullptr);
}

}  // namespace
