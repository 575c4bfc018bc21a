#pragma once

// The platform's environment notifications (protected data, memory
// warnings, time changes) and the extension-point question.

#include <memory>
#include <string>

#include "app/ServiceRegistry/SRLBindings.h"
#include "platform/app/Application.h"
#include "qem/QEMHostServices.h"
#include "qem/Services/AppConfiguration/QEMAppAvailabilityService.h"
#include "qem/Services/HostDependencies/QEMHostNeighbourServices.h"
#include "qem/Services/HostDependencies/QEMInjector.h"

// What a guest implements to receive the four environment notifications.
class QEMGuestEnvironmentChangesService {
 public:
  virtual ~QEMGuestEnvironmentChangesService() = default;
  virtual void applicationProtectedDataDidBecomeAvailable(platform::app::Application& application) = 0;
  virtual void applicationProtectedDataWillBecomeUnavailable(platform::app::Application& application) = 0;
  virtual void applicationDidReceiveMemoryWarning(platform::app::Application& application) = 0;
  virtual void applicationSignificantTimeChange(platform::app::Application& application) = 0;
};

// The chat guest's (2) and the mail guest's (1).
class RUQGuestEnvironmentChangesService : public QEMGuestEnvironmentChangesService {};
class VKMGuestEnvironmentChangesService : public QEMGuestEnvironmentChangesService {};

class QEMHostEnvironmentChangesService : public QEMGuestEnvironmentChangesService {};

class QEMHostExtensionPointService {
 public:
  virtual ~QEMHostExtensionPointService() = default;
  virtual bool shouldAllowExtensionPointIdentifier(platform::app::Application& application,
                                                   const std::string& extensionPointIdentifier) = 0;
};

SRL_API(RUQGuestEnvironmentChangesService, SRLScopeTypeApplication);
SRL_API(VKMGuestEnvironmentChangesService, SRLScopeTypeApplication);
SRL_API(QEMHostEnvironmentChangesService, SRLScopeTypeApplication);
SRL_API(QEMHostExtensionPointService, SRLScopeTypeApplication);

struct QEMHostEnvironmentChangesServiceDeps {
  QEMInjector<QEMAppScopedAppAvailabilityService> appScopedAppAvailabilityServiceInjector;
  QEMInjector<RUQGuestEnvironmentChangesService> ruqGuestEnvironmentChangesServiceInjector;
  QEMInjector<VKMGuestEnvironmentChangesService> vkmGuestEnvironmentChangesServiceInjector;
  QEMInjector<QEMPerformanceMonitoringManagerService> performanceMonitoringServiceInjector;
  QEMInjector<QEMCrossPlatformService> crossPlatformServiceInjector;
};

// Registry-backed: the availability service required, the rest optional.
class QEMHostEnvironmentChangesServiceDepsImpl : public QEMHostEnvironmentChangesServiceDeps {
 public:
  explicit QEMHostEnvironmentChangesServiceDepsImpl(std::weak_ptr<SRLRegistry> registry);
};

// Does the host's own reaction, then tells the allowed guests that have an
// environment service: the chat guest before the mail guest.
class QEMHostEnvironmentChangesServiceImpl : public QEMHostEnvironmentChangesService {
 public:
  explicit QEMHostEnvironmentChangesServiceImpl(QEMHostEnvironmentChangesServiceDeps deps) : deps_(std::move(deps)) {}

  void applicationProtectedDataDidBecomeAvailable(platform::app::Application& application) override;
  void applicationProtectedDataWillBecomeUnavailable(platform::app::Application& application) override;
  void applicationDidReceiveMemoryWarning(platform::app::Application& application) override;
  void applicationSignificantTimeChange(platform::app::Application& application) override;

 private:
  void callGuestServiceInBlock(const std::function<void(QEMGuestEnvironmentChangesService&)>& block);

  const QEMHostEnvironmentChangesServiceDeps deps_;
};

// Allows every extension point, custom keyboards included.
class QEMHostExtensionPointServiceImpl : public QEMHostExtensionPointService {
 public:
  bool shouldAllowExtensionPointIdentifier(platform::app::Application&, const std::string&) override { return true; }
};

SRL_IMPLEMENTATION(QEMHostEnvironmentChangesServiceImpl, SRLScopeTypeApplication, SRLLifetimeMemoized,
                   QEMHostEnvironmentChangesService) {
  return std::make_shared<QEMHostEnvironmentChangesServiceImpl>(
      QEMHostEnvironmentChangesServiceDepsImpl(context.registry().weak_from_this()));
}

SRL_IMPLEMENTATION(QEMHostExtensionPointServiceImpl, SRLScopeTypeApplication, SRLLifetimeMemoized,
                   QEMHostExtensionPointService) {
  return std::make_shared<QEMHostExtensionPointServiceImpl>();
}

class SRLBindingsModuleBuilder;
// Binds both host services.
void QEMAddEnvironmentBindings(SRLBindingsModuleBuilder& builder);
