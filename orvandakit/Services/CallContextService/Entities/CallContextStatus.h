#pragma once

// Where a call stands in its life. The declaration order is the order of a
// call's life and the raw values follow it: comparisons (<, <=, >=, >) order
// statuses by raw value, and the call-state record relies on that to keep the
// status moving forward only.

#include <cstdint>
#include <optional>
#include <string_view>

enum class CallContextStatus : int32_t {
  initial = 0,
  creating = 1,
  joiningHidden = 2,
  hidden = 3,
  lobby = 4,
  joining = 5,
  joined = 6,
  leaving = 7,
  left = 8,
};

// None outside 0...8.
std::optional<CallContextStatus> CallContextStatusFromRaw(int64_t raw);
inline int32_t CallContextStatusRawValue(CallContextStatus status) { return static_cast<int32_t>(status); }
// The case name, as log lines write it ("joiningHidden").
std::string_view CallContextStatusName(CallContextStatus status);

inline bool CallContextStatusIsLeavingOrLeft(CallContextStatus status) {
  return status == CallContextStatus::leaving || status == CallContextStatus::left;
}
inline bool CallContextStatusIsJoiningOrJoined(CallContextStatus status) {
  return status == CallContextStatus::joining || status == CallContextStatus::joined;
}

// The local user's admission in the pre-join screen. No ordering operators of
// its own: the call context compares raw values to keep it moving forward.
enum class GreenRoomKnockingState : int32_t {
  none = 0,
  lobby = 1,
  knocking = 2,
  accepted = 3,
  denied = 4,
  canceled = 5,
};

// None outside 0...5.
std::optional<GreenRoomKnockingState> GreenRoomKnockingStateFromRaw(int64_t raw);
inline int32_t GreenRoomKnockingStateRawValue(GreenRoomKnockingState state) { return static_cast<int32_t>(state); }
std::string_view GreenRoomKnockingStateName(GreenRoomKnockingState state);
