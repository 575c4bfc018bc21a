#include "tolvaneskit/Call/BOJJoinAndLeaveTracker.h"

#include <string>

#include "app/Logging/EUKLog.h"
#include "protos/wire/call_log.pb.h"
#include "tolvaneskit/Call/BOJTolvaneCallInfo.h"

BOJJoinAndLeaveTracker::BOJJoinAndLeaveTracker(const BOJTolvaneCallInfo& callInfo) { setCallInfo(callInfo); }

BOJJoinAndLeaveTracker::~BOJJoinAndLeaveTracker() = default;

void BOJJoinAndLeaveTracker::setCallInfo(const BOJTolvaneCallInfo& callInfo) {
  auto info = std::make_shared<StartInformation>();
  if (callInfo.externalKeyName) {
    info->set_external_key_domain(*callInfo.externalKeyName);
  } else if (callInfo.roomDomain) {
    info->set_named_room_domain(*callInfo.roomDomain);
  } else if (callInfo.tolvaneID) {
    info->set_tolvane_id(*callInfo.tolvaneID);
  }
  info->set_call_type(StartInformation::CALLTYPE_VIDEO);
  std::lock_guard<std::mutex> lock(mutex_);
  startInformation_ = std::move(info);
}

std::shared_ptr<const StartInformation> BOJJoinAndLeaveTracker::startInformation() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return startInformation_;
}

int32_t BOJJoinAndLeaveTracker::startAction() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return startAction_;
}

void BOJJoinAndLeaveTracker::setStartAction(int32_t startAction) {
  std::lock_guard<std::mutex> lock(mutex_);
  startAction_ = startAction;
}

void BOJJoinAndLeaveTracker::reportJoinStarted() {
  std::lock_guard<std::mutex> lock(mutex_);
  joinStarted_ = true;
}

void BOJJoinAndLeaveTracker::mediaSessionJoined(bool success, int32_t reason) {
  if (!success) setStartupFailure(startupCodeForJoinFailureReason(reason));
}

void BOJJoinAndLeaveTracker::reportCallJoined() {
  bool success;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!joinStarted_) return;
    joinedSuccessfully_ = startupFailureCode_ == 0;
    success = joinedSuccessfully_;
  }
  EUK_LOG_INFO("Meeting join completed with success: %@", std::string(success ? "YES" : "NO"));
}

void BOJJoinAndLeaveTracker::mediaSessionDisconnected(int32_t reason) {
  int32_t startupCode = 0;
  std::optional<int32_t> endCause;
  switch (reason) {
    case kBOJMediaStateChangeReasonUserRequest:
      return;
    case kBOJMediaStateChangeReasonRejected:
      startupCode = kBOJStartupNoConnectivity;
      endCause = kBOJEndCauseRejected;
      break;
    case kBOJMediaStateChangeReasonServerFailover:
      endCause = kBOJEndCauseServerFailover;
      break;
    case kBOJMediaStateChangeReasonSignalingError:
    case kBOJMediaStateChangeReasonSignalingTimeout:
      endCause = kBOJEndCauseSignalingFailure;
      break;
    case kBOJMediaStateChangeReasonCseConnect:
      startupCode = kBOJStartupClientErrorMediaChannelsFailed;
      endCause = kBOJEndCauseCseConnect;
      break;
    default:
      startupCode = kBOJStartupNoConnectivity;
      endCause = kBOJEndCauseMediaDisconnected;
      break;
  }
  bool alreadySet = false;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (startupCode != 0) setStartupFailureLocked(startupCode, alreadySet);
    endCause_ = *endCause;
  }
  if (alreadySet) EUK_LOG_INFO("Startup failure code already set!");
}

void BOJJoinAndLeaveTracker::leaveRequested(int32_t endCause, int32_t startupEventCode) {
  bool alreadySet = false;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    setStartupFailureLocked(startupEventCode, alreadySet);
    endCause_ = endCause;
  }
  if (alreadySet) EUK_LOG_INFO("Startup failure code already set!");
}

void BOJJoinAndLeaveTracker::reportNetworkDisconnected() { setEndCause(kBOJEndCauseNetworkGone); }

void BOJJoinAndLeaveTracker::setStartupFailure(int32_t code) {
  bool alreadySet = false;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    setStartupFailureLocked(code, alreadySet);
  }
  if (alreadySet) EUK_LOG_INFO("Startup failure code already set!");
}

void BOJJoinAndLeaveTracker::setStartupFailureLocked(int32_t code, bool& alreadySet) {
  if (joinedSuccessfully_) return;
  if (startupFailureCode_ != 0) {
    alreadySet = true;
    return;
  }
  startupFailureCode_ = code;
}

void BOJJoinAndLeaveTracker::setEndCause(int32_t endCause) {
  std::lock_guard<std::mutex> lock(mutex_);
  endCause_ = endCause;
}

std::optional<int32_t> BOJJoinAndLeaveTracker::startupEventCode() const {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (joinedSuccessfully_) return kBOJStartupSuccess;
    if (startupFailureCode_ != 0) return startupFailureCode_;
  }
  EUK_LOG_INFO("No startupEventCode was recorded.");
  return std::nullopt;
}

int32_t BOJJoinAndLeaveTracker::endCause() const {
  std::lock_guard<std::mutex> lock(mutex_);
  if (!joinStarted_) return kBOJEndCauseJoinNeverStarted;
  if (!joinedSuccessfully_) return kBOJEndCauseJoinNeverSucceeded;
  return endCause_;
}

bool BOJJoinAndLeaveTracker::joinStarted() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return joinStarted_;
}

bool BOJJoinAndLeaveTracker::joinedSuccessfully() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return joinedSuccessfully_;
}

int32_t BOJJoinAndLeaveTracker::startupCodeForJoinFailureReason(int32_t reason) {
  switch (reason) {
    case kBOJMediaStateChangeReasonUserRequest:
      return kBOJStartupUserCanceled;
    case kBOJMediaStateChangeReasonNetwork:
      return kBOJStartupNetworkError;
    case kBOJMediaStateChangeReasonSignalingError:
      return kBOJStartupBulkRpcKvozError;
    case kBOJMediaStateChangeReasonSignalingTimeout:
      return kBOJStartupBulkRpcTooManyAttempts;
    default:
      // Rejected, server failover and anything unknown.
      return kBOJStartupClientError;
  }
}
