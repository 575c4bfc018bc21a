#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "app/ServiceRegistry/SRLBindings.h"
#include "platform/ui/NavigationController.h"
#include "qem/Services/Authorization/QEMHostAuthorizationScopesService.h"
#include "qem/Services/Growth/QEMGrowthNeighbourServices.h"
#include "qem/Services/HostDependencies/OIVAccountsInterfaces.h"
#include "qem/Services/HostDependencies/QEMInjector.h"

class QEMRunnelKitServiceImplOptions {
 public:
  using FallbackSupportURL = std::function<std::string(const std::string& context)>;
  explicit QEMRunnelKitServiceImplOptions(FallbackSupportURL fallbackSupportURL)
      : fallbackSupportURL_(std::move(fallbackSupportURL)) {}
  // The fallback support page for a help context.
  const FallbackSupportURL& fallbackSupportURL() const { return fallbackSupportURL_; }

 private:
  FallbackSupportURL fallbackSupportURL_;
};

class QEMRunnelKitService {
 public:
  virtual ~QEMRunnelKitService() = default;
  // The help centre for |accountID| (none: without an authorised fetcher).
  virtual platform::ui::ViewController::Ptr runnelKitViewControllerWithAccountID(
      const EUKAccountIDRef& accountID, const std::string& context,
      const std::optional<std::string>& fallbackSupportURL) = 0;
};

SRL_API(QEMRunnelKitService, SRLScopeTypeApplication);

struct QEMRunnelKitServiceImplDeps {
  QEMInjector<OIVAccountsService> accountsServiceInjector;
  QEMAccountInjector<PUZAuthorizationService> authorizationServiceInjector;
  QEMInjector<BOJRunnelKitService> runnelKitServiceInjector;
  QEMInjector<QEMHostAuthorizationScopesService> hostAuthorizationScopesServiceInjector;
};

// Builds the help centre's screen for an account.
class QEMRunnelKitServiceImpl : public QEMRunnelKitService {
 public:
  QEMRunnelKitServiceImpl(QEMRunnelKitServiceImplDeps deps, std::shared_ptr<const QEMRunnelKitServiceImplOptions> options)
      : deps_(std::move(deps)), options_(std::move(options)) {}

  platform::ui::ViewController::Ptr runnelKitViewControllerWithAccountID(
      const EUKAccountIDRef& accountID, const std::string& context,
      const std::optional<std::string>& fallbackSupportURL) override;

  std::shared_ptr<BOJAPIHelpConfig> configWithAccountID(const EUKAccountIDRef& accountID, const std::string& context,
                                                        const std::optional<std::string>& fallbackSupportURL);
  std::shared_ptr<QEMSessionFetcherService> createAutenticatedFetcherWithAccountID(const EUKAccountIDRef& accountID);
  // The navigation controller last built.
  std::shared_ptr<platform::ui::NavigationController> helpController() const;

 private:
  const QEMRunnelKitServiceImplDeps deps_;
  const std::shared_ptr<const QEMRunnelKitServiceImplOptions> options_;
  mutable std::mutex mutex_;
  std::shared_ptr<platform::ui::NavigationController> helpController_;
};

SRL_CONFIGURED_IMPLEMENTATION(QEMRunnelKitServiceImpl, QEMRunnelKitServiceImplOptions, true, SRLScopeTypeApplication,
                              SRLLifetimeMemoized, QEMRunnelKitService) {
  auto options = QEMRequireImplOptions(context.configuration(), "QEMRunnelKitServiceImpl");
  if (!options) return nullptr;
  auto registry = context.registry().weak_from_this();
  return std::make_shared<QEMRunnelKitServiceImpl>(
      QEMRunnelKitServiceImplDeps{QEMRequiredInjector<OIVAccountsService>(registry),
                                  QEMRequiredAccountInjector<PUZAuthorizationService>(registry),
                                  QEMRequiredInjector<BOJRunnelKitService>(registry),
                                  QEMRequiredInjector<QEMHostAuthorizationScopesService>(registry)},
      options);
}
