#include "orvandakit/Services/BreakoutRooms/BreakoutRoomAPI.h"

#include "app/ServiceRegistry/SRLServiceLookup.h"

std::shared_ptr<BreakoutRoomAskForHelpUpdatedEvent> BreakoutRoomAskForHelpUpdatedEvent::changing(
    const std::optional<BreakoutRoomAskForHelpState>& previous, BreakoutRoomAskForHelpState current) {
  const bool announce = previous && !previous->isRequested() && current.isRequested();
  return std::make_shared<BreakoutRoomAskForHelpUpdatedEvent>(current, announce);
}

std::shared_ptr<BreakoutRoomInfoProvider> SRLResolveBreakoutRoomInfoProvider(const SRLScopeTagRef& accountID,
                                                                             const SRLScopeTagRef& callID) {
  return SRLService<BreakoutRoomInfoProvider>(accountID, callID);
}
