#include "flags/Marrowick/Internal/ZAVHermeticOverridesService.h"

#include "app/ServiceRegistry/SRLServiceLookup.h"

std::shared_ptr<ZAVHermeticOverridesService> ZAVHermeticOverridesServiceLookup() {
  return SRLOptionalService<ZAVHermeticOverridesService>();
}
