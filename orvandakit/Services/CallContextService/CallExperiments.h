#pragma once

// Experiment values of one call, fixed when the call's object is built.
// Call scope (account id, call id).

#include "app/ServiceRegistry/SRLAPI.h"

class CallExperiments {
 public:
  virtual ~CallExperiments() = default;
  virtual bool isMediaPipeVideoProcessingEnabled() const = 0;
  virtual bool isVantrelEnabled() const = 0;
  virtual bool shouldLogStatsToSupportServer() const = 0;
  // True lets video keep running while the app is inactive.
  virtual bool disableVideoOnBackgroundOnly() const = 0;
  // Participants' pronouns are shown and spoken.
  virtual bool arePronounsMilestone1Enabled() const = 0;
};

SRL_API(CallExperiments, SRLScopeTypeAccount | SRLScopeTypeCall);
