#pragma once

// What the join states of a meeting device mean to the client: which are
// final, and what the join flow does when its local device is granted one.
// States are taken as plain numbers because an unrecognised value (12, or
// anything the server adds later) survives decoding and must be handled.

namespace meetings {

// The join flow's next step for a join state granted to the local device.
enum class LocalJoinStateOutcome {
  kJoin,             // joined: join the call
  kPreJoin,          // hidden or lobby: in the pre-join stage
  kMonitorProgress,  // knocking, waiting or missing the encryption key
  kRetryJoin,        // missing prerequisites: update the device to joined again
  kFail,             // unspecified, ringing or a final state: end the join
  kUnexpected,       // a number that is not a join state
};

LocalJoinStateOutcome outcomeOfLocalJoinState(int joinState);

// Denied, left, ejected, error and denied because full.
bool isFinalJoinState(int joinState);

// A device already in a final state gets no final update when leaving.
inline bool leavingSendsFinalUpdate(int currentJoinState) { return !isFinalJoinState(currentJoinState); }

// A host may admit or reject a device only while it knocks.
bool hostMayAnswerKnock(int joinState);

// The join state a new local device asks for.
int joinStateForNewLocalDevice(bool inPreJoinStage);

const char* joinStateName(int joinState);

}  // namespace meetings
