#include "voskkit/Meeting/JoinTracker.h"

#include <chrono>

#include "app/Logging/EUKLog.h"

bool JoinTracker::advanceState(uint64_t newState) {
  if (currentState_ >= newState) return false;
  // Joining the pre-join stage ends in the pre-join stage or not at all, and
  // joining ends joined or not at all: neither may skip ahead.
  if (currentState_ == WDFMeetingJoinStateJoiningGreenroom && newState != WDFMeetingJoinStateInGreenroom &&
      newState != WDFMeetingJoinStateTerminated) {
    return false;
  }
  if (currentState_ == WDFMeetingJoinStateJoining && newState != WDFMeetingJoinStateJoined &&
      newState != WDFMeetingJoinStateTerminated) {
    return false;
  }
  // Values above 5 are not states.
  if (newState > WDFMeetingJoinStateTerminated) return false;
  previousState_ = currentState_;
  currentState_ = newState;
  if (newState == WDFMeetingJoinStateTerminated) terminatedDate_ = platform::dispatch::clock().wallNow();
  if (newState == WDFMeetingJoinStateJoined) {
    wasJoined_ = true;
    joinedDate_ = platform::dispatch::clock().wallNow();
  }
  EUK_LOG_INFO("MeetingJoinState advanced from %d to %d", static_cast<int>(previousState_),
               static_cast<int>(currentState_));
  return true;
}

double JoinTracker::meetingDurationSeconds() const {
  if (!joinedDate_ || !terminatedDate_) return 0;
  return std::chrono::duration<double>(*terminatedDate_ - *joinedDate_).count();
}
