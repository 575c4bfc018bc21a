#include "orvandakit/UI/TooltipManager/API/TooltipManager.h"

#include "app/ServiceRegistry/SRLRegistry.h"
#include "app/Concurrency/ProgrammingError.h"

std::shared_ptr<TooltipManager> SRLRegistryResolveTooltipManager(SRLRegistry& registry) {
  auto manager = std::static_pointer_cast<TooltipManager>(
      registry.internalService(&SRLAPIRecord<TooltipManager>, SRLScopeTagSetEmpty()));
  if (!manager) vantrel::fatalProgrammingError("TooltipManager_API did not resolve to a TooltipManager");
  return manager;
}
