#pragma once

#include <memory>
#include <string>

#include "app/PubSub/PSObject.h"
#include "app/ServiceRegistry/SRLBindings.h"
#include "orvandakit/Services/DisplayNameManager/DisplayNameManager.h"

class SRLBindingsModuleBuilder;

// Keeps the guest's name for the account's lifetime in this process and
// publishes each change from itself.
class DisplayNameManagerImpl final : public DisplayNameManager, public PSObject {
 public:
  std::string displayName() const override { return displayName_; }
  void setDisplayName(std::string name) override;

 private:
  std::string displayName_;
};

SRL_IMPLEMENTATION(DisplayNameManagerImpl, SRLScopeTypeAccount, SRLLifetimeMemoized, DisplayNameManager) {
  return std::make_shared<DisplayNameManagerImpl>();
}

void TUOAddDisplayNameManagerBindings(SRLBindingsModuleBuilder& builder);
