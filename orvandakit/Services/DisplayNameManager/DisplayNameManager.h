#pragma once

#include <string>

#include "app/PubSub/PSEvent.h"
#include "app/ServiceRegistry/SRLAPI.h"

// The name under which the local user joins a call without an account name
// of its own (a guest join). Account scope.
class DisplayNameManager {
 public:
  virtual ~DisplayNameManager() = default;
  // Empty until a name is set.
  virtual std::string displayName() const = 0;
  // Announces each change to a different value with DisplayNameChangedEvent.
  virtual void setDisplayName(std::string name) = 0;
};

SRL_API_DECLARATION(DisplayNameManager, "DisplayNameManager_API", SRLScopeTypeAccount, false, false);

// Published by the display-name manager; unrelated to the system-call
// integration's event about a call's name.
class DisplayNameChangedEvent final : public PSEvent {
  PS_EVENT_CLASS(DisplayNameChangedEvent, PSEvent)
 public:
  explicit DisplayNameChangedEvent(std::string displayName) : displayName_(std::move(displayName)) {}
  const std::string& displayName() const { return displayName_; }

 private:
  const std::string displayName_;
};
