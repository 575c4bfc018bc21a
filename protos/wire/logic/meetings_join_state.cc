#include "protos/wire/logic/meetings_join_state.h"

#include "protos/wire/zintra/rtc/meetings/v1/meeting_resources.pb.h"

namespace meetings {

namespace v1 = zintra::rtc::meetings::v1;
using JoinState = v1::MeetingDevice;

LocalJoinStateOutcome outcomeOfLocalJoinState(int joinState) {
  switch (joinState) {
    case JoinState::JOINED:
      return LocalJoinStateOutcome::kJoin;
    case JoinState::HIDDEN:
    case JoinState::LOBBY:
      return LocalJoinStateOutcome::kPreJoin;
    case JoinState::KNOCKING:
    case JoinState::WAITING:
    case JoinState::MISSING_CSE_KEY:
      return LocalJoinStateOutcome::kMonitorProgress;
    case JoinState::MISSING_PREREQUISITES:
      return LocalJoinStateOutcome::kRetryJoin;
    case JoinState::JOIN_STATE_UNSPECIFIED:
    case JoinState::RINGING:
    case JoinState::DENIED:
    case JoinState::LEFT:
    case JoinState::EJECTED:
    case JoinState::ERROR:
    case JoinState::DENIED_FULL:
      return LocalJoinStateOutcome::kFail;
    default:
      return LocalJoinStateOutcome::kUnexpected;
  }
}

bool isFinalJoinState(int joinState) {
  switch (joinState) {
    case JoinState::DENIED:
    case JoinState::LEFT:
    case JoinState::EJECTED:
    case JoinState::ERROR:
    case JoinState::DENIED_FULL:
      return true;
    default:
      return false;
  }
}

bool hostMayAnswerKnock(int joinState) { return joinState == JoinState::KNOCKING; }

int joinStateForNewLocalDevice(bool inPreJoinStage) {
  return inPreJoinStage ? JoinState::HIDDEN : JoinState::JOINED;
}

const char* joinStateName(int joinState) {
  if (!v1::MeetingDevice_JoinState_IsValid(joinState)) return "unrecognised";
  // The generated name table lives as long as the program.
  return v1::MeetingDevice_JoinState_Name(static_cast<v1::MeetingDevice_JoinState>(joinState)).c_str();
}

}  // namespace meetings
