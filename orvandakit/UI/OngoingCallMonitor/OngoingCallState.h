#pragma once

// Where the process stands with its calls: nothing, only a pre-join screen,
// a call in progress, or a pre-join screen while a call is in progress.

#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>

enum class OngoingCallState : uint8_t {
  noCall = 0,
  greenroom = 1,
  inCall = 2,
  greenroomWhileInCall = 3,
};

// None outside 0...3.
std::optional<OngoingCallState> OngoingCallStateFromRaw(int64_t raw);
// "No Call", "Greenroom", "In Call", "Greenroom while In Call".
std::string_view OngoingCallStateDescription(OngoingCallState state);
// The combination of the two inputs.
OngoingCallState OngoingCallStateFor(bool hasGreenroomCall, bool hasOngoingCall);

template <>
struct std::hash<OngoingCallState> {
  size_t operator()(OngoingCallState state) const noexcept { return static_cast<size_t>(state); }
};
