#pragma once

#include <memory>
#include <optional>
#include <string>

#include "app/ServiceRegistry/SRLBindings.h"
#include "orvandakit/Services/CallContextService/Implementation/CallContextNeighbours.h"
#include "orvandakit/Services/DisplayNameManager/DisplayNameManager.h"

// The call context and the join flow read and write the guest's name as an
// optional; the account's display-name manager keeps it as a string that is
// empty when no name was given. Both see the same name.
class GuestDisplayNameBridge final : public call_context_deps::DisplayNameManager {
 public:
  // |names| must not be null.
  explicit GuestDisplayNameBridge(std::shared_ptr<::DisplayNameManager> names) : names_(std::move(names)) {}

  // Absent while the name is empty.
  std::optional<std::string> displayName() const override;
  // Absent clears the name.
  void setDisplayName(std::optional<std::string> name) override;

 private:
  const std::shared_ptr<::DisplayNameManager> names_;
};

std::shared_ptr<GuestDisplayNameBridge> GuestDisplayNameBridgeMake(SRLRegistry& registry, const SRLScopeTagRef& tag0);

SRL_IMPLEMENTATION(GuestDisplayNameBridge, SRLScopeTypeAccount, SRLLifetimeMemoized,
                   call_context_deps::DisplayNameManager) {
  return GuestDisplayNameBridgeMake(context.registry(), context.tag(0));
}
