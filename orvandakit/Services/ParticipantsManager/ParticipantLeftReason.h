#pragma once

#include <cstdint>
#include <optional>

// Why a participant left the call.
enum class ParticipantLeftReason : uint8_t {
  // The device left by itself.
  userEnded = 0,
  // The device was removed from the meeting.
  ejected = 1,
  // Any other end; also the reason of a participant that has none recorded.
  unknown = 2,
};

// Values outside the enumeration give no reason.
inline std::optional<ParticipantLeftReason> ParticipantLeftReasonFromRaw(int64_t raw) {
  switch (raw) {
    case 0: return ParticipantLeftReason::userEnded;
    case 1: return ParticipantLeftReason::ejected;
    case 2: return ParticipantLeftReason::unknown;
    default: return std::nullopt;
  }
}
