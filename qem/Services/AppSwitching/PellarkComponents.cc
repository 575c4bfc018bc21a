#include "qem/Services/AppSwitching/PellarkComponents.h"

#include <algorithm>

std::shared_ptr<PellarkComponents> PellarkComponents::shared() {
  static auto* components = new std::shared_ptr<PellarkComponents>(std::make_shared<PellarkComponents>());
  return *components;
}

void PellarkComponents::setupComponents(const std::vector<std::string>& components, const std::string& apiKey,
                                        std::shared_ptr<SSOService> authService,
                                        CurrentIdentityBlock currentIdentityBlock,
                                        SignedInIdentitiesBlock signedInIdentitiesBlock) {
  if (components.empty()) return;
  std::lock_guard lock(mutex_);
  apiKey_ = apiKey;
  authService_ = std::move(authService);
  currentIdentityBlock_ = std::move(currentIdentityBlock);
  signedInIdentitiesBlock_ = std::move(signedInIdentitiesBlock);
  appSwitchingEnabled_ = std::find(components.begin(), components.end(), "AppSwitching") != components.end();
}

bool PellarkComponents::appSwitchingEnabled() const {
  std::lock_guard lock(mutex_);
  return appSwitchingEnabled_;
}

SSOIdentityRef PellarkComponents::currentIdentity() const {
  CurrentIdentityBlock block;
  {
    std::lock_guard lock(mutex_);
    block = currentIdentityBlock_;
  }
  return block ? block() : nullptr;
}

std::vector<SSOIdentityRef> PellarkComponents::signedInIdentities() const {
  SignedInIdentitiesBlock block;
  {
    std::lock_guard lock(mutex_);
    block = signedInIdentitiesBlock_;
  }
  return block ? block() : std::vector<SSOIdentityRef>();
}
