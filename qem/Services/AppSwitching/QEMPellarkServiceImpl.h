#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "app/ServiceRegistry/SRLBindings.h"
#include "qem/Services/AppSwitching/PellarkComponents.h"
#include "qem/Services/AppSwitching/QEMPellarkServices.h"
#include "qem/Services/HostDependencies/OIVAccountsInterfaces.h"
#include "qem/Services/HostDependencies/QEMInjector.h"
#include "qem/Services/HostDependencies/SSOServiceInterfaces.h"

struct QEMPellarkServiceDependencies {
  QEMInjector<OIVAccountsService> accountsServiceInjector;
  QEMInjector<SSOService> SSOServiceInjector;
  // The SDK.
  std::shared_ptr<PellarkComponents> components;
};

// Prepares the app-switching SDK once per process and gives it the host's
// current and signed-in identities.
class QEMPellarkServiceImpl : public QEMPellarkService,
                              public QEMPellarkProtectedService,
                              public std::enable_shared_from_this<QEMPellarkServiceImpl> {
 public:
  QEMPellarkServiceImpl(QEMPellarkServiceDependencies deps, std::shared_ptr<const QEMPellarkServiceOptions> options)
      : deps_(std::move(deps)), options_(std::move(options)) {}

  void performStartupSetup() override { performSetup(); }
  void ensureInitialized() override { performSetup(); }
  std::shared_ptr<const QEMPellarkServiceOptions> options() const override { return options_; }

  // The identity of the foreground account, or null.
  SSOIdentityRef currentIdentity() const;
  // The identities of the active accounts that have one, in account order.
  std::vector<SSOIdentityRef> signedInIdentities() const;

 private:
  void performSetup();

  const QEMPellarkServiceDependencies deps_;
  const std::shared_ptr<const QEMPellarkServiceOptions> options_;
  std::recursive_mutex monitor_;
  bool setupPerformed_ = false;
};

SRL_CONFIGURED_IMPLEMENTATION(QEMPellarkServiceImpl, QEMPellarkServiceOptions, true, SRLScopeTypeApplication,
                              SRLLifetimeMemoized, QEMPellarkService, QEMPellarkProtectedService) {
  auto options = QEMRequireImplOptions(context.configuration(), "QEMPellarkServiceImpl");
  if (!options) return nullptr;
  auto registry = context.registry().weak_from_this();
  return std::make_shared<QEMPellarkServiceImpl>(
      QEMPellarkServiceDependencies{QEMRequiredInjector<OIVAccountsService>(registry),
                                    QEMRequiredInjector<SSOService>(registry), PellarkComponents::shared()},
      options);
}

class SRLBindingsModuleBuilder;
// Binds the app-switching service with the build's API key.
void QEMAddAppSwitchingBindings(SRLBindingsModuleBuilder& builder);
