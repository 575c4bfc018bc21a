#pragma once

// Makes the knocking manager of one call from the registry: the call's
// meeting (a knocking helper over its device collection), the navigation,
// alert, sound, snackbar, impression and ongoing-call services, and the
// local notifications. The video-call screen calls it with its call context
// and holds the manager for the call.

#include <memory>

#include "app/ServiceRegistry/SRLBindings.h"
#include "orvandakit/Services/CallContextService/CallContext.h"
#include "orvandakit/Services/KnockingRemoteDevicesManager/KnockingRemoteDevicesManagerImpl.h"

class KnockingRemoteDevicesManagerFactory {
 public:
  // Stops the process with "accountID is required to construct
  // Implementation_GeneratedFactoryImpl" or "callID is required to construct
  // Implementation_GeneratedFactoryImpl" without the call scope's tags.
  KnockingRemoteDevicesManagerFactory(std::weak_ptr<SRLRegistry> registry, SRLScopeTagSet tags);
  // Null when the call has no meeting.
  std::shared_ptr<KnockingRemoteDevicesManagerImpl> makeKnockingRemoteDevicesManager(CallContextRef callContext) const;

 private:
  const std::weak_ptr<SRLRegistry> registry_;
  const SRLScopeTagSet tags_;
};
