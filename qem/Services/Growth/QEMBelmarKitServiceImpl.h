#pragma once

#include <memory>
#include <mutex>
#include <string>

#include "app/ServiceRegistry/SRLBindings.h"
#include "qem/Services/Growth/QEMGrowthNeighbourServices.h"
#include "qem/Services/HostDependencies/OIVAccountsInterfaces.h"
#include "qem/Services/HostDependencies/QEMInjector.h"

class QEMBelmarKitServiceOptions {
 public:
  QEMBelmarKitServiceOptions(std::string growthAPIKey, std::string SUZClientID, std::string SUZAPIKey)
      : growthAPIKey_(std::move(growthAPIKey)), SUZClientID_(std::move(SUZClientID)), SUZAPIKey_(std::move(SUZAPIKey)) {}
  const std::string& growthAPIKey() const { return growthAPIKey_; }
  const std::string& SUZClientID() const { return SUZClientID_; }
  const std::string& SUZAPIKey() const { return SUZAPIKey_; }

 private:
  std::string growthAPIKey_;
  std::string SUZClientID_;
  std::string SUZAPIKey_;
};

class QEMBelmarKitService {
 public:
  virtual ~QEMBelmarKitService() = default;
  // The meeting guest calls it once while it initialises.
  virtual void performStartupSetup() = 0;
};

class QEMBelmarKitProtectedService {
 public:
  virtual ~QEMBelmarKitProtectedService() = default;
  virtual void ensureInitialized() = 0;
  virtual bool isMessageAllowed() = 0;
  virtual std::shared_ptr<const QEMBelmarKitServiceOptions> options() const = 0;
};

SRL_API(QEMBelmarKitService, SRLScopeTypeApplication);
SRL_API(QEMBelmarKitProtectedService, SRLScopeTypeApplication);

struct QEMBelmarKitServiceDependencies {
  QEMInjector<OIVAccountsService> accountsServiceInjector;
  QEMInjector<SUZInAppService> inAppServiceInjector;
  QEMInjector<SSOService> SSOServiceInjector;
  QEMMultiBoundInjector<QEMGuestBelmarKitService> guestBelmarKitServicesInjector;
};

// The host side of growth messaging: starts in-app messaging, configures the
// library and answers its questions by asking every guest app.
class QEMBelmarKitServiceImpl : public QEMBelmarKitService,
                                public QEMBelmarKitProtectedService,
                                public SUZInAppActionHandler,
                                public SUZInAppConfigurationService,
                                public SUZInAppMessagePermissionProvider,
                                public SUZSharedConfigurationService {
 public:
  QEMBelmarKitServiceImpl(QEMBelmarKitServiceDependencies deps, std::shared_ptr<const QEMBelmarKitServiceOptions> options)
      : deps_(std::move(deps)), options_(std::move(options)) {}

  void performStartupSetup() override;
  void ensureInitialized() override;
  // False as soon as one guest says no; true without guests.
  bool isMessageAllowed() override;
  std::shared_ptr<const QEMBelmarKitServiceOptions> options() const override { return options_; }
  void handleActionURL(const std::optional<platform::app::URL>& url, const std::optional<Error>& error) override;
  std::shared_ptr<SUZInAppConfiguration> configuration() const override;
  int64_t messagePermissionRequested(int64_t messagePriority) override;
  std::shared_ptr<SUZSharedConfiguration> sharedConfiguration() const override;

  bool setupPerformed() const;

 private:
  void performSetup();

  const QEMBelmarKitServiceDependencies deps_;
  const std::shared_ptr<const QEMBelmarKitServiceOptions> options_;
  mutable std::recursive_mutex monitor_;
  bool setupPerformed_ = false;
};

SRL_CONFIGURED_IMPLEMENTATION(QEMBelmarKitServiceImpl, QEMBelmarKitServiceOptions, true, SRLScopeTypeApplication,
                              SRLLifetimeMemoized, QEMBelmarKitService, QEMBelmarKitProtectedService,
                              SUZInAppActionHandler, SUZInAppConfigurationService, SUZInAppMessagePermissionProvider,
                              SUZSharedConfigurationService) {
  auto options = QEMRequireImplOptions(context.configuration(), "QEMBelmarKitServiceImpl");
  if (!options) return nullptr;
  auto registry = context.registry().weak_from_this();
  return std::make_shared<QEMBelmarKitServiceImpl>(
      QEMBelmarKitServiceDependencies{QEMRequiredInjector<OIVAccountsService>(registry),
                                      // The in-app messaging library is not bound in every build;
                                      // setup then has nothing to start.
                                      QEMOptionalInjector<SUZInAppService>(registry),
                                      QEMRequiredInjector<SSOService>(registry),
                                      QEMMultiBoundRegistryInjector<QEMGuestBelmarKitService>(registry)},
      options);
}
