#pragma once

#include <memory>

#include "app/ServiceRegistry/SRLAPI.h"
#include "qem/Libraries/Identity/ZJOOptions.h"

// Asked first by the identity SDK's account service: the options its screens
// use. Consumers copy the object they get.
class PUZCustomZjoOptionsService {
 public:
  virtual ~PUZCustomZjoOptionsService() = default;
  virtual std::shared_ptr<const ZJOOptions> zjoOptions() const = 0;
};

SRL_API(PUZCustomZjoOptionsService, SRLScopeTypeApplication);
