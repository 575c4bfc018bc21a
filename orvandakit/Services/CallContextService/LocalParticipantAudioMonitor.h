#pragma once

// Watches the local participant's audio during a call. The call context
// starts it when the call starts and stops it later in the call's life.
// Call scope (account id, call id).

#include "app/ServiceRegistry/SRLAPI.h"

class LocalParticipantAudioMonitor {
 public:
  virtual ~LocalParticipantAudioMonitor() = default;
  virtual void start() = 0;
  virtual void stop() = 0;
};

SRL_API(LocalParticipantAudioMonitor, SRLScopeTypeAccount | SRLScopeTypeCall);
