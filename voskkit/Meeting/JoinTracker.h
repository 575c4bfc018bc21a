#pragma once

// The meeting's join state machine: states only move forward, and from the
// two "in progress" states only to their own outcome or to the end.
// Threading: the meeting's queue (main) only.

#include <cstdint>
#include <optional>

#include "platform/dispatch/Clock.h"

// The join state of one meeting attempt.
enum WDFMeetingJoinState : uint64_t {
  WDFMeetingJoinStateNotStarted = 0,
  WDFMeetingJoinStateJoiningGreenroom = 1,
  WDFMeetingJoinStateInGreenroom = 2,
  WDFMeetingJoinStateJoining = 3,
  WDFMeetingJoinStateJoined = 4,
  WDFMeetingJoinStateTerminated = 5,
};

class JoinTracker {
 public:
  // Moves to |newState| when allowed (see the .cc); a refusal changes nothing.
  bool advanceState(uint64_t newState);

  uint64_t currentState() const { return currentState_; }
  uint64_t previousState() const { return previousState_; }
  // Wall times of the process clock.
  const std::optional<platform::dispatch::WallTime>& joinedDate() const { return joinedDate_; }
  const std::optional<platform::dispatch::WallTime>& terminatedDate() const { return terminatedDate_; }
  bool wasJoined() const { return wasJoined_; }
  // Seconds from joined to terminated; 0 unless both happened.
  double meetingDurationSeconds() const;

 private:
  uint64_t currentState_ = WDFMeetingJoinStateNotStarted;
  uint64_t previousState_ = WDFMeetingJoinStateNotStarted;
  std::optional<platform::dispatch::WallTime> joinedDate_;
  std::optional<platform::dispatch::WallTime> terminatedDate_;
  bool wasJoined_ = false;
};
