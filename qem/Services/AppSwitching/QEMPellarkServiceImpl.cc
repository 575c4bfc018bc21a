#include "qem/Services/AppSwitching/QEMPellarkServiceImpl.h"

#include "app/Logging/EUKLog.h"
#include "app/ServiceRegistry/SRLBindingsModule.h"
#include "qem/Libraries/Logging/QEMLogMetadata.h"
#include "qem/Services/BuildConfiguration/QEMQemAsVoskConfigurationProviders.h"

void QEMPellarkServiceImpl::performSetup() {
  std::lock_guard lock(monitor_);
  if (setupPerformed_) return;
  if (deps_.components) {
    // The SDK keeps both blocks, and with them this service, for the process.
    auto self = shared_from_this();
    deps_.components->setupComponents(
        {"AppSwitching"}, options_ ? options_->apiKey() : std::string(),
        deps_.SSOServiceInjector ? deps_.SSOServiceInjector() : nullptr, [self] { return self->currentIdentity(); },
        [self] { return self->signedInIdentities(); });
  }
  setupPerformed_ = true;
}

SSOIdentityRef QEMPellarkServiceImpl::currentIdentity() const {
  auto accounts = deps_.accountsServiceInjector ? deps_.accountsServiceInjector() : nullptr;
  const auto foreground = accounts ? accounts->foregroundAccounts() : std::vector<OIVAccountRef>();
  if (foreground.empty() || !foreground.front() || !foreground.front()->accountId()) return nullptr;
  if (foreground.size() > 1) {
    EUK_LOG_WITH_METADATA(EUKLogLevelFault, QEMLogMetadata(),
                          "PellarkService assumes a single-foreground-account paradigm. This code most likely "
                          "continues to work even if that assumption changes, but please explicitly verify that "
                          "before removing this assertion.");
  }
  auto sso = deps_.SSOServiceInjector ? deps_.SSOServiceInjector() : nullptr;
  if (!sso) return nullptr;
  const auto identities = sso->identities();
  auto it = identities.find(foreground.front()->accountId()->identifier());
  return it == identities.end() ? nullptr : it->second;
}

std::vector<SSOIdentityRef> QEMPellarkServiceImpl::signedInIdentities() const {
  std::vector<SSOIdentityRef> kept;
  auto accounts = deps_.accountsServiceInjector ? deps_.accountsServiceInjector() : nullptr;
  auto sso = deps_.SSOServiceInjector ? deps_.SSOServiceInjector() : nullptr;
  if (!accounts || !sso) return kept;
  const auto identities = sso->identities();
  for (const auto& account : accounts->activeAccounts()) {
    if (!account || !account->accountId()) continue;
    auto it = identities.find(account->accountId()->identifier());
    if (it != identities.end() && it->second) kept.push_back(it->second);
  }
  return kept;
}

void QEMAddAppSwitchingBindings(SRLBindingsModuleBuilder& builder) {
  builder.bind<QEMPellarkService, QEMPellarkServiceImpl>();
  builder.bind<QEMPellarkProtectedService, QEMPellarkServiceImpl>();
  builder.addConfiguration<QEMPellarkServiceImpl>([] {
    return std::make_shared<QEMPellarkServiceOptions>(QEMQemAsVoskConfigurationProviders().appSwitchingService().apiKey);
  });
}
