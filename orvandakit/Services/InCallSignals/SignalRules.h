#pragma once

// The decisions of the signals manager that depend on values alone: what
// the privileges allow, what the server's hand and away flags mean for the
// local state, and what can be restored after being away.

#include <optional>
#include <vector>

#include "orvandakit/Services/AudioVideo/VideoState.h"
#include "orvandakit/Services/InCallSignals/Neighbours.h"
#include "orvandakit/Services/InCallSignals/SignalTypes.h"

namespace in_call_signals {

// Enabled with either privilege; otherwise the first reason found of
// encrypted meeting, then admin policy, else unavailable.
SignalsAvailability AvailabilityFromPrivileges(const in_call_signals_deps::LocalParticipantPrivileges& privileges);

// handRaise when the hand may be raised, then beRightBack when the
// participation state may be set.
std::vector<Signal> AvailableSignalsFromPrivileges(const in_call_signals_deps::LocalParticipantPrivileges& privileges);

// The local state the server's two flags stand for; both at once is a
// conflict.
SignalState LocalStateFromServer(bool handRaised, bool away);

PossibleAVRestoration PossibleRestoration(std::optional<bool> previousAudioState,
                                          const std::optional<VideoState>& previousVideoState);

}  // namespace in_call_signals
