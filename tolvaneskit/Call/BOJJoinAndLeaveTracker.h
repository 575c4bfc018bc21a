#pragma once

// Keeps the two numbers by which a call's outcome is reported: the start-up
// event code (how the join ended) and the end cause (why the call ended),
// with the join flags, the start action and the start information.
// The signalling side feeds it from the media session's state changes; the
// call reads it and records requested leaves.
// Threading: any thread. Every field is read and written under one lock;
// the start information is handed out as an immutable snapshot.

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>

class StartInformation;
struct BOJTolvaneCallInfo;

// Start-up event codes the tracker produces (values of the wire's
// CallStartupEventCode).
enum BOJStartupEventCode : int32_t {
  kBOJStartupSuccess = 0,
  kBOJStartupNoConnectivity = 210,
  kBOJStartupUserCanceled = 219,
  kBOJStartupClientError = 302,
  kBOJStartupNetworkError = 305,
  kBOJStartupClientErrorMediaChannelsFailed = 336,
  kBOJStartupBulkRpcTooManyAttempts = 341,
  kBOJStartupBulkRpcKvozError = 342,
};

// End causes the tracker produces.
enum BOJTrackerEndCause : int32_t {
  kBOJEndCauseJoinNeverStarted = 6,
  kBOJEndCauseMediaDisconnected = 10,
  kBOJEndCauseSignalingFailure = 22,
  kBOJEndCauseServerFailover = 26,
  kBOJEndCauseNetworkGone = 31,
  kBOJEndCauseRejected = 67,
  kBOJEndCauseJoinNeverSucceeded = 109,
  kBOJEndCauseCseConnect = 132,
};

// The media session's state-change reasons, by their numbers (the media
// library's enum is not included here).
enum BOJMediaStateChangeReason : int32_t {
  kBOJMediaStateChangeReasonUnspecified = 0,
  kBOJMediaStateChangeReasonUserRequest = 1,
  kBOJMediaStateChangeReasonRejected = 2,
  kBOJMediaStateChangeReasonNetwork = 3,
  kBOJMediaStateChangeReasonServerFailover = 4,
  kBOJMediaStateChangeReasonSignalingError = 5,
  kBOJMediaStateChangeReasonSignalingTimeout = 6,
  kBOJMediaStateChangeReasonCseConnect = 8,
};

class BOJJoinAndLeaveTracker {
 public:
  explicit BOJJoinAndLeaveTracker(const BOJTolvaneCallInfo& callInfo);
  ~BOJJoinAndLeaveTracker();

  // Replaces the start information with one made from |callInfo|: the first
  // present of external key name, room domain, call id, and call type video.
  void setCallInfo(const BOJTolvaneCallInfo& callInfo);
  std::shared_ptr<const StartInformation> startInformation() const;

  int32_t startAction() const;
  void setStartAction(int32_t startAction);

  void reportJoinStarted();
  // On failure records the start-up code derived from |reason|.
  void mediaSessionJoined(bool success, int32_t reason);
  // Once the join was started, marks it successful unless a start-up
  // failure was recorded.
  void reportCallJoined();
  void mediaSessionDisconnected(int32_t reason);
  void leaveRequested(int32_t endCause, int32_t startupEventCode);
  void reportNetworkDisconnected();
  // The first non-zero code before a successful join wins.
  void setStartupFailure(int32_t code);
  void setEndCause(int32_t endCause);

  // 0 after a successful join, else the recorded code; none (with a log
  // line) when nothing was recorded.
  std::optional<int32_t> startupEventCode() const;
  // 6 when the join never started, 109 when it never succeeded, else the
  // last recorded cause.
  int32_t endCause() const;
  bool joinStarted() const;
  bool joinedSuccessfully() const;

  // The media library's mapping of a join failure's reason.
  static int32_t startupCodeForJoinFailureReason(int32_t reason);

 private:
  void setStartupFailureLocked(int32_t code, bool& alreadySet);

  mutable std::mutex mutex_;
  int32_t startupFailureCode_ = 0;
  bool joinStarted_ = false;
  bool joinedSuccessfully_ = false;
  int32_t endCause_ = 0;
  int32_t startAction_ = 0;
  std::shared_ptr<const StartInformation> startInformation_;
};
