#include "orvandakit/UI/OngoingCallMonitor/OngoingCallState.h"

std::optional<OngoingCallState> OngoingCallStateFromRaw(int64_t raw) {
  if (raw < 0 || raw > 3) return std::nullopt;
  return static_cast<OngoingCallState>(raw);
}

std::string_view OngoingCallStateDescription(OngoingCallState state) {
  switch (state) {
    case OngoingCallState::noCall:
      return "No Call";
    case OngoingCallState::greenroom:
      return "Greenroom";
    case OngoingCallState::inCall:
      return "In Call";
    case OngoingCallState::greenroomWhileInCall:
      return "Greenroom while In Call";
  }
  return "No Call";
}

OngoingCallState OngoingCallStateFor(bool hasGreenroomCall, bool hasOngoingCall) {
  if (hasGreenroomCall && hasOngoingCall) return OngoingCallState::greenroomWhileInCall;
  if (hasGreenroomCall) return OngoingCallState::greenroom;
  if (hasOngoingCall) return OngoingCallState::inCall;
  return OngoingCallState::noCall;
}
