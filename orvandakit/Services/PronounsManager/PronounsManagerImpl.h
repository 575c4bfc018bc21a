#pragma once

#include <memory>
#include <string>

#include "app/PubSub/PSObject.h"
#include "app/ServiceRegistry/SRLBindings.h"
#include "app/Util/EUKAccountID.h"
#include "orvandakit/Services/PronounsManager/PronounsManager.h"
#include "platform/storage/UserDefaults.h"

class SRLBindingsModuleBuilder;

// Keeps the switch in the user defaults under a key naming the account, and
// reads it from there every time, so any number of managers of one account
// agree. Not locked: used from one thread at a time.
class PronounsManagerImpl final : public PronounsManager, public PSObject {
 public:
  // |accountID| must not be null.
  explicit PronounsManagerImpl(EUKAccountIDRef accountID);
  PronounsManagerImpl() = delete;

  bool arePronounsOn() const override;
  void setArePronounsOn(bool on) override;

  const EUKAccountIDRef& accountID() const { return accountID_; }
  // The standard user defaults unless replaced.
  platform::storage::UserDefaults::Ptr userDefaults() const;
  void setUserDefaults(platform::storage::UserDefaults::Ptr defaults) { userDefaults_ = std::move(defaults); }

  std::string arePronounsOnKey() const;

 private:
  const EUKAccountIDRef accountID_;
  mutable platform::storage::UserDefaults::Ptr userDefaults_;
};

std::shared_ptr<PronounsManagerImpl> PronounsManagerImplMakeForScope(const SRLScopeTagRef& tag0);

SRL_IMPLEMENTATION(PronounsManagerImpl, SRLScopeTypeAccount, SRLLifetimeMemoized, PronounsManager) {
  return PronounsManagerImplMakeForScope(context.tag(0));
}

void TUOAddPronounsManagerBindings(SRLBindingsModuleBuilder& builder);
