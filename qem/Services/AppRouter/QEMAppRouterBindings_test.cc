#include "qem/Services/AppRouter/QEMAppRouterBindings.h"

#include <gtest/gtest.h>

#include "app/ServiceRegistry/SRLBindings.h"
#include "app/ServiceRegistry/SRLBindingsModule.h"
#include "app/ServiceRegistry/SRLRegistry.h"
#include "platform/dispatch/MainRunLoop.h"
#include "qem/Services/AppRouter/QEMAppRouterGuestManagerImpl.h"
#include "qem/Services/AppRouter/QEMAppRouterServiceImpl.h"
#include "qem/Services/AppRouter/QEMAppRouterTestFakes.h"

namespace bound {

using namespace qem_router_test;

inline std::shared_ptr<Journal>& journal() {
  static auto* shared = new std::shared_ptr<Journal>(std::make_shared<Journal>());
  return *shared;
}

class Accounts : public FakeAccounts {
 public:
  Accounts() : FakeAccounts(journal()) {
    addAccount("u1", "one@example.com", true);
    setForeground("u1");
  }
};
class Navigation : public FakeNavigation {
 public:
  Navigation() : FakeNavigation(journal()) {}
};
class Registration : public FakeRegistration {
 public:
  Registration() : FakeRegistration("meeting", journal()) { urls = {{"meet.zintra.com/", 4}}; }
};
class StartUp : public FakeStartUp {
 public:
  StartUp() : FakeStartUp(journal()) {}
};
class AppScoped : public FakeAppScopedAvailability {
 public:
  AppScoped() : FakeAppScopedAvailability(journal()) {}
};

}  // namespace bound

SRL_IMPLEMENTATION(bound::Accounts, SRLScopeTypeApplication, SRLLifetimeMemoized, qem_router_deps::OIVAccountsService,
                   qem_router_deps::OIVAccountsProtectedService) {
  return std::make_shared<bound::Accounts>();
}
SRL_IMPLEMENTATION(bound::Navigation, SRLScopeTypeApplication, SRLLifetimeMemoized, qem_router_deps::QEMNavigationService) {
  return std::make_shared<bound::Navigation>();
}
SRL_IMPLEMENTATION(bound::Registration, SRLScopeTypeApplication, SRLLifetimeMemoized,
                   QEMAppRouterGuestRegistrationService) {
  return std::make_shared<bound::Registration>();
}
SRL_IMPLEMENTATION(bound::StartUp, SRLScopeTypeApplication, SRLLifetimeMemoized, qem_router_deps::QEMHostAppStartUpService) {
  return std::make_shared<bound::StartUp>();
}
SRL_IMPLEMENTATION(bound::AppScoped, SRLScopeTypeApplication, SRLLifetimeMemoized, QEMAppScopedAppAvailabilityService) {
  return std::make_shared<bound::AppScoped>();
}
SRL_IMPLEMENTATION(qem_router_test::FakeAvailability, SRLScopeTypeAccount, SRLLifetimeMemoized, QEMAppAvailabilityService) {
  return std::make_shared<qem_router_test::FakeAvailability>();
}
SRL_IMPLEMENTATION(qem_router_test::FakeDeviceStable, SRLScopeTypeApplication, SRLLifetimeMemoized,
                   qem_router_deps::QEMDeviceStable) {
  return std::make_shared<qem_router_test::FakeDeviceStable>();
}

namespace {

TEST(QEMAppRouterBindingsTest, TheBoundRouterRoutesToTheBoundRegistration) {
  SRLBindingsModuleBuilder builder;
  QEMAddAppRouterBindings(builder);
  builder.bind<qem_router_deps::OIVAccountsService, bound::Accounts>();
  builder.bind<qem_router_deps::OIVAccountsProtectedService, bound::Accounts>();
  builder.bind<qem_router_deps::QEMNavigationService, bound::Navigation>();
  builder.bind<QEMAppRouterGuestRegistrationService, bound::Registration>();
  builder.bind<qem_router_deps::QEMHostAppStartUpService, bound::StartUp>();
  builder.bind<QEMAppScopedAppAvailabilityService, bound::AppScoped>();
  builder.bind<QEMAppAvailabilityService, qem_router_test::FakeAvailability>();
  builder.bind<qem_router_deps::QEMDeviceStable, qem_router_test::FakeDeviceStable>();
  builder.declareUnbound<qem_router_deps::QEMPerformanceMonitoringManagerService>();
  builder.declareUnbound<qem_router_deps::QEMHostTabBarNavigationService>();
  builder.declareUnbound<qem_router_deps::QEMFirstUserExperienceService>();
  auto registry = SRLRegistry::create();
  registry->internalRegisterBindings({builder.build()});
  auto previous = SRLRegistry::setSharedInstance(registry);

  auto router = SRLService<QEMAppRouterService>();
  ASSERT_TRUE(std::dynamic_pointer_cast<QEMAppRouterServiceImpl>(router));
  EXPECT_EQ(router, SRLService<QEMAppRouterService>());
  EXPECT_TRUE(std::dynamic_pointer_cast<QEMAppRouterGuestManagerImpl>(SRLService<QEMAppRouterGuestManager>()));

  std::vector<QEMLinkRouterRequestFulfillmentStatus> statuses;
  EXPECT_TRUE(router->requestOpenURL(platform::app::URL{"https://meet.zintra.com/abc"},
                                     [&](QEMLinkRouterRequestFulfillmentStatus status,
                                         const std::optional<platform::app::Error>&) { statuses.push_back(status); }));
  EXPECT_EQ(statuses, (std::vector<QEMLinkRouterRequestFulfillmentStatus>{
                          QEMLinkRouterRequestFulfillmentStatusFulfilledByGuest}));
  EXPECT_EQ(bound::journal()->back(), "meeting.open:https://meet.zintra.com/abc type=2");
  EXPECT_FALSE(router->requestOpenURL(platform::app::URL{"https://elsewhere.com/"}, nullptr));

  platform::dispatch::MainRunLoop::runUntilIdle();
  SRLRegistry::setSharedInstance(previous);
}

}  // namespace
