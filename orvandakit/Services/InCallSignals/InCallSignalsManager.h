#pragma once

// The call-scoped service behind the hand-raise and be-right-back controls:
// which signals the local participant may use, the local signal state, the
// signal states of others on request, and the requests that turn into
// meeting operations.

#include <memory>
#include <vector>

#include "app/Observable/Observable.h"
#include "app/ServiceRegistry/SRLAPI.h"
#include "orvandakit/Services/InCallSignals/SignalTypes.h"
#include "orvandakit/Services/Participants/ParticipantInterfaces.h"

class InCallSignalsManager {
 public:
  virtual ~InCallSignalsManager() = default;

  // What endAwayAndRestoreAV() would turn back on.
  virtual PossibleAVRestoration possibleAVRestoration() const = 0;
  virtual SignalsAvailability availabilityStatus() const = 0;
  // Replays the current availability, then every change.
  virtual vantrel::Observable<SignalsAvailability>::Ptr availabilityStatusUpdates() = 0;
  // Replays the current list, then every change.
  virtual vantrel::Observable<std::vector<Signal>>::Ptr availableSignals() = 0;
  // Replays the local state; consecutive equal states are sent once.
  virtual vantrel::Observable<SignalState>::Ptr localSignalState() = 0;

  // Requests the signal unless it is already the local state.
  virtual void activate(Signal signal) = 0;
  // Requests the signal's end only when it is the local state.
  virtual void remove(Signal signal) = 0;
  virtual void toggle(Signal signal) = 0;
  // Ends being away and turns back on what was on before it.
  virtual void endAwayAndRestoreAV() = 0;
  // Changes of |participant|'s signal from now on (nothing is replayed).
  virtual vantrel::Observable<SignalState>::Ptr signalState(const IdentifiableParticipant& participant) = 0;
};

SRL_API(InCallSignalsManager, SRLScopeTypeAccount | SRLScopeTypeCall);
