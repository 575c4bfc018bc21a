#pragma once

// The meeting leave reasons (raw values of the meeting model's reasons) that
// the call context and its service choose themselves.

#include <cstdint>

namespace call_leave_reason {

inline constexpr uint64_t kBackgroundTerminationBeforeAttemptingJoin = 25;
inline constexpr uint64_t kBackgroundTerminationDuringJoin = 26;
inline constexpr uint64_t kLocalDeviceEnded = 27;
inline constexpr uint64_t kKnockTimeout = 30;
inline constexpr uint64_t kOutgoingRingInvitesFailed = 32;
inline constexpr uint64_t kOutgoingRingInvitesPermissionError = 33;
inline constexpr uint64_t kNotAllowedToSendRingInvites = 34;
inline constexpr uint64_t kClientCloseOrRefresh = 38;
inline constexpr uint64_t kLocalDeviceMovedBetweenBreakoutRooms = 36;
inline constexpr uint64_t kLocalDeviceJoinedAnotherMeeting = 37;
inline constexpr uint64_t kOSEndedResourceExhaustion = 39;
inline constexpr uint64_t kOsEndedUnknown = 47;

}  // namespace call_leave_reason
