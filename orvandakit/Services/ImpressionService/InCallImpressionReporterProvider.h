#pragma once

// The call's own impression reporter (call scope): impressions of one call
// carry its ids. The impression subsystem binds it; services of the call
// look it up optionally until then.

#include <memory>

#include "app/ServiceRegistry/SRLAPI.h"
#include "orvandakit/Services/ImpressionService/ImpressionService.h"

class InCallImpressionReporterProvider {
 public:
  virtual ~InCallImpressionReporterProvider() = default;
  virtual std::shared_ptr<ImpressionReporter> impressionReporter() = 0;
};

SRL_API_DECLARATION(InCallImpressionReporterProvider, "InCallImpressionReporterProvider",
                    SRLScopeTypeAccount | SRLScopeTypeCall, false, false);
