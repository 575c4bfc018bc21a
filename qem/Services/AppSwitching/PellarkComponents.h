#pragma once

// The least of the in-house app-switching SDK that the host prepares: its
// component set-up with the host's identities.

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "qem/Services/HostDependencies/SSOServiceInterfaces.h"

class PellarkComponents {
 public:
  using CurrentIdentityBlock = std::function<SSOIdentityRef()>;
  using SignedInIdentitiesBlock = std::function<std::vector<SSOIdentityRef>()>;

  virtual ~PellarkComponents() = default;
  // The process's SDK.
  static std::shared_ptr<PellarkComponents> shared();

  // With a non-empty component list, sets up the SDK's user accounts from the
  // blocks (kept for the process) and the app-switching component when
  // "AppSwitching" is listed.
  virtual void setupComponents(const std::vector<std::string>& components, const std::string& apiKey,
                               std::shared_ptr<SSOService> authService, CurrentIdentityBlock currentIdentityBlock,
                               SignedInIdentitiesBlock signedInIdentitiesBlock);

  bool appSwitchingEnabled() const;
  // What the SDK asks when it needs the identities; null and empty before
  // set-up.
  SSOIdentityRef currentIdentity() const;
  std::vector<SSOIdentityRef> signedInIdentities() const;

 private:
  mutable std::mutex mutex_;
  bool appSwitchingEnabled_ = false;
  std::string apiKey_;
  std::shared_ptr<SSOService> authService_;
  CurrentIdentityBlock currentIdentityBlock_;
  SignedInIdentitiesBlock signedInIdentitiesBlock_;
};
