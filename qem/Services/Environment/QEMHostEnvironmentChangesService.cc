#include "qem/Services/Environment/QEMHostEnvironmentChangesService.h"

#include "app/ServiceRegistry/SRLBindingsModule.h"

using platform::app::Application;

QEMHostEnvironmentChangesServiceDepsImpl::QEMHostEnvironmentChangesServiceDepsImpl(
    std::weak_ptr<SRLRegistry> registry) {
  appScopedAppAvailabilityServiceInjector = QEMRequiredInjector<QEMAppScopedAppAvailabilityService>(registry);
  ruqGuestEnvironmentChangesServiceInjector = QEMOptionalInjector<RUQGuestEnvironmentChangesService>(registry);
  vkmGuestEnvironmentChangesServiceInjector = QEMOptionalInjector<VKMGuestEnvironmentChangesService>(registry);
  performanceMonitoringServiceInjector = QEMOptionalInjector<QEMPerformanceMonitoringManagerService>(registry);
  crossPlatformServiceInjector = QEMOptionalInjector<QEMCrossPlatformService>(registry);
}

void QEMHostEnvironmentChangesServiceImpl::callGuestServiceInBlock(
    const std::function<void(QEMGuestEnvironmentChangesService&)>& block) {
  if (!block) return;
  auto availability = deps_.appScopedAppAvailabilityServiceInjector();
  if (!availability) return;
  if (availability->shouldRunStartupCodeForApp(QEMAppIdentifierChat)) {
    if (auto chat = deps_.ruqGuestEnvironmentChangesServiceInjector()) block(*chat);
  }
  if (availability->shouldRunStartupCodeForApp(QEMAppIdentifierMail)) {
    if (auto mail = deps_.vkmGuestEnvironmentChangesServiceInjector()) block(*mail);
  }
}

void QEMHostEnvironmentChangesServiceImpl::applicationProtectedDataDidBecomeAvailable(Application& application) {
  callGuestServiceInBlock(
      [&](QEMGuestEnvironmentChangesService& guest) { guest.applicationProtectedDataDidBecomeAvailable(application); });
}

void QEMHostEnvironmentChangesServiceImpl::applicationProtectedDataWillBecomeUnavailable(Application& application) {
  callGuestServiceInBlock([&](QEMGuestEnvironmentChangesService& guest) {
    guest.applicationProtectedDataWillBecomeUnavailable(application);
  });
}

void QEMHostEnvironmentChangesServiceImpl::applicationDidReceiveMemoryWarning(Application& application) {
  if (auto performance = deps_.performanceMonitoringServiceInjector()) {
    performance->qemApplicationDidReceiveMemoryWarning();
  }
  callGuestServiceInBlock(
      [&](QEMGuestEnvironmentChangesService& guest) { guest.applicationDidReceiveMemoryWarning(application); });
}

void QEMHostEnvironmentChangesServiceImpl::applicationSignificantTimeChange(Application& application) {
  if (auto crossPlatform = deps_.crossPlatformServiceInjector()) crossPlatform->updateTimeZone();
  callGuestServiceInBlock(
      [&](QEMGuestEnvironmentChangesService& guest) { guest.applicationSignificantTimeChange(application); });
}

void QEMAddEnvironmentBindings(SRLBindingsModuleBuilder& builder) {
  builder.bind<QEMHostEnvironmentChangesService, QEMHostEnvironmentChangesServiceImpl>();
  builder.bind<QEMHostExtensionPointService, QEMHostExtensionPointServiceImpl>();
}
