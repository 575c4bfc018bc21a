#pragma once

#include <memory>

#include "app/ServiceRegistry/SRLAPI.h"

// Optional application-scope service that test harnesses bind to pin flag
// values; package flag readers ask for it when they are created.
class ZAVHermeticOverridesService {
 public:
  virtual ~ZAVHermeticOverridesService() = default;
};
SRL_API(ZAVHermeticOverridesService, SRLScopeTypeApplication);

// The bound service, or null when none is bound.
std::shared_ptr<ZAVHermeticOverridesService> ZAVHermeticOverridesServiceLookup();
