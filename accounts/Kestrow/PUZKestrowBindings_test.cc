#include <gtest/gtest.h>

#include "accounts/Kestrow/KestrowTestFakes.h"
#include "accounts/Kestrow/PUZAccountFlowServices.h"
#include "accounts/Kestrow/PUZConfigurator.h"
#include "accounts/Kestrow/PUZKestrowBindings.h"
#include "accounts/Kestrow/SSOLoggingServices.h"
#include "accounts/Kestrow/SSOServiceContainerImpl.h"
#include "app/ServiceRegistry/SRLBindings.h"
#include "app/ServiceRegistry/SRLBindingsModule.h"
#include "app/ServiceRegistry/SRLRegistryTestSupport.h"

using namespace accounts_kestrow_deps;

namespace {

class FakeSSOServiceImpl : public kestrow_test::FakeSSOService {};

}  // namespace

SRL_IMPLEMENTATION(FakeSSOServiceImpl, SRLScopeTypeApplication, SRLLifetimeMemoized, SSOService) {
  return std::make_shared<FakeSSOServiceImpl>();
}

namespace {

std::shared_ptr<SRLRegistry> makeRegistry(bool withOptions) {
  SRLBindingsModuleBuilder builder;
  PUZAddKestrowBindings(builder);
  builder.bind<SSOService, FakeSSOServiceImpl>();
  if (withOptions) {
    PUZAddConfiguratorOptions(builder, [] {
      return std::make_shared<PUZConfiguration>("client-b", "group.b", true, nullptr);
    });
  }
  auto registry = SRLRegistry::create();
  registry->internalRegisterBindings({builder.build()});
  return registry;
}

template <typename API>
std::shared_ptr<API> lookup(SRLRegistry& registry) {
  return std::static_pointer_cast<API>(registry.internalService(&SRLAPIRecord<API>, {}));
}

TEST(PUZKestrowBindingsTest, TheConfiguratorNeedsItsOptions) {
  {
    srl_test::ReportCapture reports;
    auto registry = makeRegistry(false);
    EXPECT_EQ(lookup<PUZConfigurator>(*registry), nullptr);
    EXPECT_TRUE(reports.contains(
        "|impl_options| cannot be nil, required by implementation class `PUZConfiguratorImpl`"));
  }
  auto registry = makeRegistry(true);
  auto configurator = lookup<PUZConfigurator>(*registry);
  ASSERT_NE(configurator, nullptr);
  EXPECT_EQ(configurator->configuration()->clientID(), "client-b");
  EXPECT_EQ(lookup<SSOConfigurationService>(*registry)->configuration().clientID, "client-b");
}

TEST(PUZKestrowBindingsTest, LifetimesAndTheContainer) {
  auto registry = makeRegistry(true);
  // The logger service is made anew on every lookup; the others are kept.
  EXPECT_NE(lookup<SSOLoggerService>(*registry), lookup<SSOLoggerService>(*registry));
  EXPECT_EQ(lookup<PUZConfigurator>(*registry), lookup<PUZConfigurator>(*registry));
  auto container = lookup<SSOServiceContainer>(*registry);
  ASSERT_NE(container, nullptr);
  EXPECT_EQ(container->ssoService(), lookup<SSOService>(*registry));
  EXPECT_NE(lookup<PUZRemoveAccountUIService>(*registry), nullptr);
  EXPECT_NE(lookup<PUZAddAccountUIService>(*registry), nullptr);
}

}  // namespace
