#include "orvandakit/Services/NeighbouringCallFeatures/CallNotificationManagers.h"

#include "app/ServiceRegistry/SRLServiceLookup.h"

std::shared_ptr<CallsLocalNotificationManager> SRLRegistryResolveCallsLocalNotificationManager() {
  return SRLService<CallsLocalNotificationManager>();
}

std::shared_ptr<CompanionActivityNotificationManager> SRLRegistryResolveCompanionActivityNotificationManager(
    const SRLScopeTagRef& accountID, const SRLScopeTagRef& callID) {
  return SRLService<CompanionActivityNotificationManager>(SRLScopeTagSetCreateWithTwoTags(accountID, callID));
}
