#pragma once

// Moves the local participant between viewer and contributor: asks a viewer
// whom the host invited to contribute (Accept / Decline) and answers the
// server, and tells the user when they became a viewer. The video call
// screen starts the observation once and rechecks on every appearance.

#include "app/ServiceRegistry/SRLAPI.h"

class LocalParticipantMeetingRoleTransitionManager {
 public:
  virtual ~LocalParticipantMeetingRoleTransitionManager() = default;
  // Follows the local device record, the participants manager and (with the
  // acknowledgement fallback) the call's unrecognised streamings, then checks.
  virtual void startObservingRoleChanges() = 0;
  virtual void recheckMeetingRoleChange() = 0;
};

SRL_API_DECLARATION(LocalParticipantMeetingRoleTransitionManager, "LocalParticipantMeetingRoleTransitionManager",
                    SRLScopeTypeAccount | SRLScopeTypeCall, false, false);
