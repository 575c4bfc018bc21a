#pragma once

// The collaborators of the first-run service of one account. Each injector
// looks its service up in the registry on every call (the service always
// uses the injectors); each lazy value resolves its injector once.

#include <functional>
#include <memory>
#include <mutex>

#include "app/ServiceRegistry/SRLBindings.h"
#include "app/Util/EUKAccountID.h"
#include "orvandakit/Common/UI/ColorScheme/ColorScheme.h"
#include "orvandakit/Services/DeviceExperimentsService/TUODeviceExperimentsService.h"
#include "orvandakit/Services/ImpressionService/ImpressionService.h"
#include "orvandakit/Services/PermissionManager/API/PermissionManager.h"
#include "orvandakit/Services/VisualElementLoggingService/API/VisualElementLoggingService.h"
#include "orvandakit/UI/FirstRun/FirstUserExperienceCollaborators.h"

// A value resolved from its injector on first use and kept.
template <typename T>
class FirstUserExperienceLazy {
 public:
  explicit FirstUserExperienceLazy(std::function<std::shared_ptr<T>()> injector) : injector_(std::move(injector)) {}
  std::shared_ptr<T> get() const {
    std::call_once(once_, [this] { value_ = injector_(); });
    return value_;
  }

 private:
  std::function<std::shared_ptr<T>()> injector_;
  mutable std::once_flag once_;
  mutable std::shared_ptr<T> value_;
};

class FirstUserExperienceServiceDependencies {
 public:
  template <typename T>
  using Injector = std::function<std::shared_ptr<T>()>;

  virtual ~FirstUserExperienceServiceDependencies() = default;
  virtual const EUKAccountIDRef& accountID() const = 0;

  virtual std::shared_ptr<ColorScheme> lazyColorScheme() const = 0;
  virtual std::shared_ptr<UNUserNotificationCenter> lazyCurrentUNUserNotificationCenter() const = 0;
  virtual std::shared_ptr<TUODeviceExperimentsService> lazyDeviceExperimentsService() const = 0;
  virtual std::shared_ptr<EmailOptInManager> lazyEmailOptInManager() const = 0;
  virtual std::shared_ptr<ImpressionService> lazyImpressionService() const = 0;
  virtual std::shared_ptr<PermissionManager> lazyPermissionManager() const = 0;
  virtual std::shared_ptr<VisualElementLoggingService> lazyVisualElementLoggingService() const = 0;

  virtual const Injector<ColorScheme>& colorSchemeInjector() const = 0;
  virtual const Injector<UNUserNotificationCenter>& currentUNUserNotificationCenterInjector() const = 0;
  virtual const Injector<TUODeviceExperimentsService>& deviceExperimentsServiceInjector() const = 0;
  virtual const Injector<EmailOptInManager>& emailOptInManagerInjector() const = 0;
  virtual const Injector<ImpressionService>& impressionServiceInjector() const = 0;
  virtual const Injector<PermissionManager>& permissionManagerInjector() const = 0;
  virtual const Injector<VisualElementLoggingService>& visualElementLoggingServiceInjector() const = 0;
};

SRL_API(FirstUserExperienceServiceDependencies, SRLScopeTypeAccount);

class FirstUserExperienceServiceDependenciesImpl final : public FirstUserExperienceServiceDependencies {
 public:
  struct Injectors {
    Injector<ColorScheme> colorScheme;
    Injector<UNUserNotificationCenter> currentUNUserNotificationCenter;
    Injector<TUODeviceExperimentsService> deviceExperimentsService;
    Injector<EmailOptInManager> emailOptInManager;
    Injector<ImpressionService> impressionService;
    Injector<PermissionManager> permissionManager;
    Injector<VisualElementLoggingService> visualElementLoggingService;
  };
  // Stops the process when |accountID| is null.
  FirstUserExperienceServiceDependenciesImpl(EUKAccountIDRef accountID, Injectors injectors);

  const EUKAccountIDRef& accountID() const override { return accountID_; }
  std::shared_ptr<ColorScheme> lazyColorScheme() const override { return lazyColorScheme_.get(); }
  std::shared_ptr<UNUserNotificationCenter> lazyCurrentUNUserNotificationCenter() const override {
    return lazyNotificationCenter_.get();
  }
  std::shared_ptr<TUODeviceExperimentsService> lazyDeviceExperimentsService() const override {
    return lazyDeviceExperiments_.get();
  }
  std::shared_ptr<EmailOptInManager> lazyEmailOptInManager() const override { return lazyEmailOptIn_.get(); }
  std::shared_ptr<ImpressionService> lazyImpressionService() const override { return lazyImpressions_.get(); }
  std::shared_ptr<PermissionManager> lazyPermissionManager() const override { return lazyPermissions_.get(); }
  std::shared_ptr<VisualElementLoggingService> lazyVisualElementLoggingService() const override {
    return lazyVisualElements_.get();
  }

  const Injector<ColorScheme>& colorSchemeInjector() const override { return injectors_.colorScheme; }
  const Injector<UNUserNotificationCenter>& currentUNUserNotificationCenterInjector() const override {
    return injectors_.currentUNUserNotificationCenter;
  }
  const Injector<TUODeviceExperimentsService>& deviceExperimentsServiceInjector() const override {
    return injectors_.deviceExperimentsService;
  }
  const Injector<EmailOptInManager>& emailOptInManagerInjector() const override {
    return injectors_.emailOptInManager;
  }
  const Injector<ImpressionService>& impressionServiceInjector() const override {
    return injectors_.impressionService;
  }
  const Injector<PermissionManager>& permissionManagerInjector() const override {
    return injectors_.permissionManager;
  }
  const Injector<VisualElementLoggingService>& visualElementLoggingServiceInjector() const override {
    return injectors_.visualElementLoggingService;
  }

 private:
  const EUKAccountIDRef accountID_;
  const Injectors injectors_;
  FirstUserExperienceLazy<ColorScheme> lazyColorScheme_{injectors_.colorScheme};
  FirstUserExperienceLazy<UNUserNotificationCenter> lazyNotificationCenter_{injectors_.currentUNUserNotificationCenter};
  FirstUserExperienceLazy<TUODeviceExperimentsService> lazyDeviceExperiments_{injectors_.deviceExperimentsService};
  FirstUserExperienceLazy<EmailOptInManager> lazyEmailOptIn_{injectors_.emailOptInManager};
  FirstUserExperienceLazy<ImpressionService> lazyImpressions_{injectors_.impressionService};
  FirstUserExperienceLazy<PermissionManager> lazyPermissions_{injectors_.permissionManager};
  FirstUserExperienceLazy<VisualElementLoggingService> lazyVisualElements_{injectors_.visualElementLoggingService};
};

// Account-scoped and memoised; the scope's tag 0 must be an account id.
std::shared_ptr<FirstUserExperienceServiceDependenciesImpl> FirstUserExperienceServiceDependenciesImplMake(
    SRLRegistry& registry, const SRLScopeTagRef& tag0);

SRL_IMPLEMENTATION(FirstUserExperienceServiceDependenciesImpl, SRLScopeTypeAccount, SRLLifetimeMemoized,
                   FirstUserExperienceServiceDependencies) {
  return FirstUserExperienceServiceDependenciesImplMake(context.registry(), SRLScopeTagSetTagForIndex(context.tags(), 0));
}
