#include "orvandakit/Services/InCallSignals/SignalRules.h"

#include <algorithm>

namespace in_call_signals {

using in_call_signals_deps::Privilege;
using in_call_signals_deps::PrivilegeDisabledReason;

SignalsAvailability AvailabilityFromPrivileges(const in_call_signals_deps::LocalParticipantPrivileges& privileges) {
  if (privileges.hasPrivilege(Privilege::canSetParticipationState) || privileges.hasPrivilege(Privilege::canRaiseHand)) {
    return SignalsAvailability::enabled();
  }
  const auto reasons = privileges.disabledReasons(Privilege::canSetParticipationState);
  auto contains = [&](PrivilegeDisabledReason r) { return std::find(reasons.begin(), reasons.end(), r) != reasons.end(); };
  if (contains(PrivilegeDisabledReason::encryptedMeeting)) {
    return SignalsAvailability::disabled(SignalsAvailability::Reason::encryptedMeeting);
  }
  if (contains(PrivilegeDisabledReason::adminPolicy)) {
    return SignalsAvailability::disabled(SignalsAvailability::Reason::adminControl);
  }
  return SignalsAvailability::disabled(SignalsAvailability::Reason::unavailable);
}

std::vector<Signal> AvailableSignalsFromPrivileges(const in_call_signals_deps::LocalParticipantPrivileges& privileges) {
  std::vector<Signal> signals;
  if (privileges.hasPrivilege(Privilege::canRaiseHand)) signals.push_back(Signal::handRaise);
  if (privileges.hasPrivilege(Privilege::canSetParticipationState)) signals.push_back(Signal::beRightBack);
  return signals;
}

SignalState LocalStateFromServer(bool handRaised, bool away) {
  if (handRaised && away) {
    return SignalState::error(SignalError(SignalError::Action::receivedConflictingSignals));
  }
  if (handRaised) return SignalState::signal(Signal::handRaise);
  if (away) return SignalState::signal(Signal::beRightBack);
  return SignalState::noSignal();
}

PossibleAVRestoration PossibleRestoration(std::optional<bool> previousAudioState,
                                          const std::optional<VideoState>& previousVideoState) {
  const bool audio = previousAudioState.value_or(false);
  const bool video = previousVideoState && previousVideoState->isUnmuted();
  if (audio && video) return PossibleAVRestoration::audioAndVideo;
  if (audio) return PossibleAVRestoration::audio;
  if (video) return PossibleAVRestoration::video;
  return PossibleAVRestoration::none;
}

}  // namespace in_call_signals
