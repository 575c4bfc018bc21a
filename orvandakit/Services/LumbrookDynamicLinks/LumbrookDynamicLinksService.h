#pragma once

// The meeting client's dynamic links as the guest lifecycle sees them: set
// up while the client initialises, asked once per installation for a link
// that waited for it.

#include "app/ServiceRegistry/SRLAPI.h"
#include "platform/app/ApplicationTypes.h"

class LumbrookDynamicLinksService {
 public:
  virtual ~LumbrookDynamicLinksService() = default;
  // |launchOptions| is null when the launch carried none.
  virtual void setUp(const platform::app::Dictionary* launchOptions) = 0;
  // Asks the resolver once per process for a link waiting for this
  // installation and routes it as an outside link.
  virtual void checkForPendingDynamicLink() = 0;
};

SRL_API(LumbrookDynamicLinksService, SRLScopeTypeApplication);
