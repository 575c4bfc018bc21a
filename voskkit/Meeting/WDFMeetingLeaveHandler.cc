#include "voskkit/Meeting/WDFMeetingLeaveHandler.h"

#include <any>
#include <array>
#include <cassert>
#include <cstdio>
#include <map>
#include <string>

#include "app/Async/Error.h"
#include "app/Logging/EUKLog.h"
#include "platform/dispatch/DispatchQueue.h"
#include "protos/wire/logic/meetings_error_details.h"
#include "protos/wire/zintra/rtc/meetings/v1/meeting_resources.pb.h"

namespace {

namespace v1 = zintra::rtc::meetings::v1;

// Impression codes reported here.
constexpr int32_t kLeaveHandlerImpressionMeetingCodeResolveFailure = 3359;
constexpr int32_t kLeaveHandlerImpressionMeetingDeviceAddInvalid = 3525;
constexpr int32_t kLeaveHandlerImpressionMeetingDeviceAddError = 3526;
constexpr int32_t kLeaveHandlerImpressionMeetingCodeResolveNotFound = 3554;
constexpr int32_t kLeaveHandlerImpressionVoskKitLeave = 6142;
constexpr int32_t kLeaveHandlerImpressionConferenceGoneError = 8179;

// Start-up event codes with a meaning of their own here.
constexpr int32_t kLeaveHandlerStartupSuccess = 0;
constexpr int32_t kLeaveHandlerStartupNoConnectivity = 210;
constexpr int32_t kLeaveHandlerStartupUserCanceled = 219;
constexpr int32_t kLeaveHandlerStartupClientError = 302;
// The end cause of a call that never joined.
constexpr int32_t kLeaveHandlerEndCauseNeverJoined = 109;

// gRPC status codes.
constexpr long kLeaveHandlerGRPCInvalidArgument = 3;
constexpr long kLeaveHandlerGRPCDeadlineExceeded = 4;
constexpr long kLeaveHandlerGRPCNotFound = 5;
constexpr long kLeaveHandlerGRPCPermissionDenied = 7;
constexpr long kLeaveHandlerGRPCResourceExhausted = 8;
constexpr long kLeaveHandlerGRPCFailedPrecondition = 9;
constexpr long kLeaveHandlerGRPCUnavailable = 14;
constexpr long kLeaveHandlerGRPCUnauthenticated = 16;

constexpr std::array<std::string_view, 53> kLeaveHandlerReasonNames = {
    "CallError",  // 0 reads as 1
    "CallError",
    "UnexpectedCodepath",
    "WDFMeetingLeftReasonJoinTimeout",
    "ResourceExhausted",
    "MeetingNotFound",
    "ConferenceEndedDueToPaygate",
    "MaxCallDuration",
    "AbuseBlocked",
    "NoConnectivity",
    "UnsupportedFeature",
    "GreenroomNeedsRefresh",
    "ServiceDisabled",
    "MeetingRecycled",
    "MeetingCodeIsInIcebox",
    "CreateDisabled",
    "BlockedByOrvel",
    "LocalDeviceRemoved",
    "LocalDeviceDenied",
    "ConferenceEndedByModerator",
    "ConferenceNotStartedByModerator",
    "ConferenceEndedBySelf",
    "ConferenceAlreadyEndedByModerator",
    "KnockOnBreakoutSession",
    "ConferenceGone",
    "BackgroundTerminationBeforeAttemptingJoin",
    "BackgroundTerminationDuringJoin",
    "LocalDeviceEnded",
    "LocalDeviceCanceledKnock",
    "AutoExitOnEmpty",
    "KnockTimeout",
    "OutgoingRingDeclined",
    "OutgoingRingInvitesFailed",
    "OutgoingRingInvitesPermissionError",
    "NotAllowedToSendRingInvites",
    "OutboundRingingTimeout",
    "LocalDeviceMovedBetweenBreakoutRooms",
    "LocalDeviceJoinedAnotherMeeting",
    "ClientCloseOrRefresh",
    "OSEndedResourceExhaustion",
    "IncomingRingTimeout",
    "IncomingRingInviteCanceled",
    "IncomingRingDeclined",
    "CallKitError",
    "ManualAudioStartFailed",
    "WDFMeetingLeftReasonRingNotAllowedInDNDMode",
    "AutoExitOnTimeout",
    "OsEndedUnknown",
    "CseFailedVexalWrap",
    "CseFailedVexalUnwrap",
    "CseIdpAuthenticationFailure",
    "CseFailedWrappedKeySignaling",
    "Rejoin",
};

struct LeaveHandlerClientLeaveCodes {
  int32_t startupEventCode;
  int32_t endCause;
};

// Reasons a client leave does not name here record ClientError (302, 3).
LeaveHandlerClientLeaveCodes leaveHandlerClientLeaveCodes(uint64_t reason) {
  switch (reason) {
    case 2: return {303, 34};
    case 25: return {279, 109};
    case 26: return {364, 109};
    case 27:
    case 52: return {219, 0};
    case 28: return {252, 0};
    case 29: return {0, 61};
    case 30: return {234, 34};
    case 31: return {101, 1};
    case 32:
    case 33: return {303, 131};
    case 34: return {276, 140};
    case 35: return {102, 2};
    case 36: return {303, 126};
    case 37: return {219, 62};
    case 38: return {219, 63};
    case 39: return {353, 117};
    case 40: return {103, 2};
    case 41: return {101, 134};
    case 42: return {100, 0};
    case 43: return {355, 136};
    case 44: return {366, 151};
    case 45: return {268, 136};
    case 46: return {304, 135};
    case 47: return {353, 116};
    case 48: return {361, 145};
    case 49: return {362, 146};
    case 50: return {359, 143};
    case 51: return {360, 144};
    default: return {kLeaveHandlerStartupClientError, 3};
  }
}

// The error details of a failed gRPC call; all fields 0 when its trailers
// carry none (or carry bytes that do not parse, which the reader logs).
v1::ErrorDetails leaveHandlerErrorDetails(const Error& error) {
  meetings::ErrorDetailsReading reading;
  if (const auto* trailers = error.userInfoValue<std::multimap<std::string, std::string>>(kWDFGRPCTrailersKey)) {
    reading = meetings::readErrorDetails(trailers);
  } else if (const auto* map = error.userInfoValue<std::map<std::string, std::string>>(kWDFGRPCTrailersKey)) {
    std::multimap<std::string, std::string> copy(map->begin(), map->end());
    reading = meetings::readErrorDetails(&copy);
  }
  return reading.details;
}

std::string leaveHandlerDeviceContext(const char* prefix, const FEKMeetingDevice& device) {
  return std::string(prefix) + ";Deleted:" + (device.deleted() ? "YES" : "NO") +
         ",JoinState:" + std::to_string(static_cast<int32_t>(device.join_state())) +
         ",FinalStateReason:" + std::to_string(static_cast<int32_t>(device.final_state_reason()));
}

std::string leaveHandlerUserInfoValueText(const std::string& key, const std::any& value) {
  if (key == kWDFGRPCTrailersKey) {
    // Names only: trailer values may carry tokens or cookies.
    std::string names;
    auto appendNames = [&names](const auto& trailers) {
      for (const auto& [name, unused] : trailers) names += (names.empty() ? "" : ", ") + name;
    };
    if (const auto* t = std::any_cast<std::multimap<std::string, std::string>>(&value)) appendNames(*t);
    if (const auto* t = std::any_cast<std::map<std::string, std::string>>(&value)) appendNames(*t);
    return "(" + names + ")";
  }
  if (const auto* s = std::any_cast<std::string>(&value)) return "\"" + *s + "\"";
  if (const auto* i = std::any_cast<int>(&value)) return std::to_string(*i);
  if (const auto* l = std::any_cast<long>(&value)) return std::to_string(*l);
  if (const auto* b = std::any_cast<bool>(&value)) return *b ? "1" : "0";
  return "<" + std::string(value.has_value() ? "value" : "null") + ">";
}

}  // namespace

std::string_view WDFMeetingLeftReasonName(uint64_t reason) {
  return reason < kLeaveHandlerReasonNames.size() ? kLeaveHandlerReasonNames[reason] : kLeaveHandlerReasonNames[1];
}

std::string WDFErrorDescription(const Error& error) {
  std::string userInfo;
  for (const auto& [key, value] : error.userInfo()) {
    userInfo += (userInfo.empty() ? "" : "; ") + key + " = " + leaveHandlerUserInfoValueText(key, value);
  }
  return "code:" + std::to_string(error.code()) + ", domain:" + error.domain() + ", userInfo:{" + userInfo + "}";
}

WDFMeetingLeaveHandler::WDFMeetingLeaveHandler(std::shared_ptr<WDFImpressionReporter> impressionReporter)
    : impressionReporter_(std::move(impressionReporter)) {}

void WDFMeetingLeaveHandler::setStartupEventCode(int32_t startupEventCode, int32_t endCause) {
  auto delegate = lockedDelegate();
  if (delegate && delegate->wasCallJoined()) {
    startupEventCode_ = kLeaveHandlerStartupSuccess;
    endCause_ = endCause;
  } else {
    // A call that never joined did not start successfully, whatever the cause
    // says: 0 here would report the failed join as a success.
    startupEventCode_ =
        startupEventCode == kLeaveHandlerStartupSuccess ? kLeaveHandlerStartupClientError : startupEventCode;
    endCause_ = kLeaveHandlerEndCauseNeverJoined;
  }
}

void WDFMeetingLeaveHandler::signalLeaveToDelegate() {
  EUK_LOG_INFO("Signaling leave with context %@, leaveReason: %@, startupEventCode: %d, endCause: %d", leaveContext_,
               std::string(WDFMeetingLeftReasonName(leaveReason_)), startupEventCode_, endCause_);
  if (impressionReporter_) {
    impressionReporter_->reportImpressionWithAdditionalData(kLeaveHandlerImpressionVoskKitLeave, leaveContext_);
  }
  hasHandledLeaveCall_ = true;
  if (auto delegate = lockedDelegate()) delegate->handleLeave();
}

void WDFMeetingLeaveHandler::setCodesForClientLeave(uint64_t reason) {
  const LeaveHandlerClientLeaveCodes codes = leaveHandlerClientLeaveCodes(reason);
  setStartupEventCode(codes.startupEventCode, codes.endCause);
}

void WDFMeetingLeaveHandler::leaveWithReason(uint64_t reason) {
  assert(platform::dispatch::isMainThread());
  if (hasHandledLeaveCall_) {
    EUK_LOG_INFO("Already handled end of call.");
    return;
  }
  leaveContext_ = "CLIENT_LEAVE;Reason:" + std::string(WDFMeetingLeftReasonName(reason));
  leaveReason_ = reason;
  setCodesForClientLeave(reason);
  signalLeaveToDelegate();
}

void WDFMeetingLeaveHandler::handleTolvaneCallJoinError(const std::string& localizedDescription) {
  assert(platform::dispatch::isMainThread());
  if (hasHandledLeaveCall_) {
    EUK_LOG_INFO("Already handled end of call.");
    return;
  }
  leaveContext_ = "TOLVANE_JOIN_ERROR;Description:" + localizedDescription;
  leaveReason_ = WDFMeetingLeftReasonCallError;
  setStartupEventCode(303, 3);
  signalLeaveToDelegate();
}

void WDFMeetingLeaveHandler::handleTolvaneCallLeft(int32_t startupEventCode, int32_t endCause) {
  assert(platform::dispatch::isMainThread());
  if (hasHandledLeaveCall_) {
    EUK_LOG_INFO("Already handled end of call.");
    return;
  }
  leaveContext_ =
      "TOLVANE_LEAVE;StartupEventCode:" + std::to_string(startupEventCode) + ",EndCause:" + std::to_string(endCause);
  setStartupEventCode(startupEventCode, endCause);
  if (startupEventCode_ == kLeaveHandlerStartupNoConnectivity || endCause_ == 31 || endCause_ == 10) {
    leaveReason_ = WDFMeetingLeftReasonNoConnectivity;
  } else if (startupEventCode_ != kLeaveHandlerStartupUserCanceled && endCause_ != 0) {
    leaveReason_ = WDFMeetingLeftReasonCallError;
  } else {
    leaveReason_ = WDFMeetingLeftReasonLocalDeviceEnded;
  }
  signalLeaveToDelegate();
}

void WDFMeetingLeaveHandler::handleStreamingAcksFailedWithResult(WDFAddAcksResult result) {
  assert(platform::dispatch::isMainThread());
  if (hasHandledLeaveCall_) return;
  leaveContext_ = "STREAMING_ACKS_FAILED;AddAcksResult:" + std::to_string(static_cast<int32_t>(result));
  switch (result) {
    case WDFAddAcksResultSuccess: return;
    case WDFAddAcksResultUnsupported:
      setStartupEventCode(259, 3);
      leaveReason_ = WDFMeetingLeftReasonUnsupportedFeature;
      break;
    case WDFAddAcksResultFailed:
      setStartupEventCode(kLeaveHandlerStartupUserCanceled, 0);
      leaveReason_ = WDFMeetingLeftReasonLocalDeviceEnded;
      break;
    default:
      // An answer this handler does not know is still a failed join.
      setStartupEventCode(kLeaveHandlerStartupClientError, 3);
      break;
  }
  signalLeaveToDelegate();
}

void WDFMeetingLeaveHandler::handleMissingPrerequisitesRetriesExhaustedAfterAttempts(int32_t attempts) {
  assert(platform::dispatch::isMainThread());
  if (hasHandledLeaveCall_) return;
  leaveContext_ = "MISSING_PREREQUISITES_RETRIES_EXHAUSTED;Attempts:" + std::to_string(attempts);
  setStartupEventCode(259, 3);
  leaveReason_ = WDFMeetingLeftReasonUnsupportedFeature;
  signalLeaveToDelegate();
}

void WDFMeetingLeaveHandler::handleTokenExpired() {
  assert(platform::dispatch::isMainThread());
  if (hasHandledLeaveCall_) return;
  // The misspelling is what the usage logs have always carried.
  leaveContext_ = "TOKEN_EXPIPRED";
  setStartupEventCode(232, 114);
  leaveReason_ = WDFMeetingLeftReasonGreenroomNeedsRefresh;
  signalLeaveToDelegate();
}

void WDFMeetingLeaveHandler::handleKnockingTimedOutAfterWaitTime(double waitTimeSeconds) {
  assert(platform::dispatch::isMainThread());
  if (hasHandledLeaveCall_) return;
  char waitTime[64];
  std::snprintf(waitTime, sizeof(waitTime), "%f", waitTimeSeconds);
  leaveContext_ = std::string("KNOCKING_TIMED_OUT;WaitTime:") + waitTime;
  setStartupEventCode(234, 3);
  leaveReason_ = WDFMeetingLeftReasonKnockTimeout;
  signalLeaveToDelegate();
}

void WDFMeetingLeaveHandler::localDeviceRemovedWithDevice(const FEKMeetingDevice& device) {
  assert(platform::dispatch::isMainThread());
  if (hasHandledLeaveCall_) {
    EUK_LOG_INFO("Already handled end of call.");
    return;
  }
  leaveContext_ = leaveHandlerDeviceContext("LOCAL_DEVICE_REMOVED", device);
  interpretLocalDevice(device);
  signalLeaveToDelegate();
}

void WDFMeetingLeaveHandler::failedToProcessLocalDevice(const FEKMeetingDevice& device) {
  assert(platform::dispatch::isMainThread());
  if (hasHandledLeaveCall_) {
    EUK_LOG_INFO("Call already ended before local device failed to be processed.");
    return;
  }
  leaveContext_ = leaveHandlerDeviceContext("FAILED_TO_PROCESS_LOCAL_DEVICE", device);
  interpretLocalDevice(device);
  signalLeaveToDelegate();
}

void WDFMeetingLeaveHandler::handleRequestFailedWithError(const Error& error, uint64_t requestType) {
  assert(platform::dispatch::isMainThread());
  if (hasHandledLeaveCall_) return;
  leaveContext_ =
      "LEAVE_FROM_REQUEST_FAILED;RequestType:" + std::to_string(requestType) + ",Error:" + WDFErrorDescription(error);
  interpretRequestError(error, requestType);
  signalLeaveToDelegate();
}

void WDFMeetingLeaveHandler::handleConferenceGone() {
  assert(platform::dispatch::isMainThread());
  if (hasHandledLeaveCall_) {
    if (impressionReporter_) {
      impressionReporter_->reportImpressionWithAdditionalData(kLeaveHandlerImpressionConferenceGoneError,
                                                              "CALL_ENDED_NORMAL");
    }
    return;
  }
  leaveContext_ = "CONFERENCE_GONE";
  EUK_LOG_INFO("Timed out waiting for missing push after conference gone. Forcing leave.");
  if (impressionReporter_) {
    impressionReporter_->reportImpressionWithAdditionalData(kLeaveHandlerImpressionConferenceGoneError,
                                                            "CALL_TERMINATED");
  }
  leaveReason_ = WDFMeetingLeftReasonConferenceGone;
  setStartupEventCode(257, 134);
  signalLeaveToDelegate();
}

void WDFMeetingLeaveHandler::interpretLocalDevice(const FEKMeetingDevice& device) {
  const int32_t joinState = device.join_state();
  switch (static_cast<int32_t>(device.final_state_reason())) {
    case 1:  // OutdatedClient
      setStartupEventCode(259, 148);
      leaveReason_ = WDFMeetingLeftReasonUnsupportedFeature;
      return;
    case 2:  // ConferenceLengthLimitExceeded
      setStartupEventCode(303, 121);
      leaveReason_ = WDFMeetingLeftReasonMaxCallDuration;
      return;
    case 3:  // ConnectivityLost
      setStartupEventCode(210, 10);
      leaveReason_ = WDFMeetingLeftReasonNoConnectivity;
      return;
    case 6:  // ConferenceEndedByModerator
      if (joinState == v1::MeetingDevice::LEFT) {
        setStartupEventCode(303, 129);
        leaveReason_ = WDFMeetingLeftReasonConferenceEndedBySelf;
      } else {
        setStartupEventCode(303, 125);
        leaveReason_ = WDFMeetingLeftReasonConferenceEndedByModerator;
      }
      return;
    case 7:  // ConferenceEndedDueToPaygateOwner
    case 8:  // ConferenceEndedDueToPaygate
      setStartupEventCode(278, 128);
      leaveReason_ = WDFMeetingLeftReasonConferenceEndedDueToPaygate;
      return;
    default: break;
  }
  switch (joinState) {
    case v1::MeetingDevice::ERROR:
      setStartupEventCode(303, 133);
      leaveReason_ = WDFMeetingLeftReasonCallError;
      break;
    case v1::MeetingDevice::EJECTED:
      // Ejected before the call joined is a failed join (ClientError).
      setStartupEventCode(kLeaveHandlerStartupClientError, 134);
      leaveReason_ = WDFMeetingLeftReasonLocalDeviceRemoved;
      break;
    case v1::MeetingDevice::DENIED:
      setStartupEventCode(
          device.knock_warning_reason() == v1::MeetingDevice::KNOCK_WARNING_REASON_SUSPICIOUS_USER ? 356 : 233, 64);
      leaveReason_ = WDFMeetingLeftReasonLocalDeviceDenied;
      break;
    default: setStartupEventCode(303, 3); break;
  }
}

void WDFMeetingLeaveHandler::interpretRequestError(const Error& error, uint64_t requestType) {
  if (error.domain() != kWDFGRPCErrorDomain) {
    // Not a server answer (a transport or client failure): still a failed
    // join, never a silent 0.
    setStartupEventCode(kLeaveHandlerStartupClientError, 3);
    return;
  }
  switch (requestType) {
    case WDFMeetingRequestTypeDeviceCloudSessionUpdate:
    case WDFMeetingRequestTypeDeviceCreate:
    case WDFMeetingRequestTypeDeviceJoinStateUpdate: interpretDeviceRequestFailed(error, requestType); break;
    case WDFMeetingRequestTypeSpaceCreate:
    case WDFMeetingRequestTypeSpaceResolve: interpretMeetingSpaceRequestFailed(error); break;
    case WDFMeetingRequestTypeCollectionSync: interpretSyncRequestFailed(error); break;
    default: interpretUniversalGRPCErrorCode(error.code()); break;
  }
}

void WDFMeetingLeaveHandler::interpretUniversalGRPCErrorCode(long code) {
  switch (code) {
    case kLeaveHandlerGRPCPermissionDenied:
      setStartupEventCode(303, 115);
      leaveReason_ = WDFMeetingLeftReasonCallError;
      break;
    case kLeaveHandlerGRPCFailedPrecondition:
      setStartupEventCode(354, 111);
      leaveReason_ = WDFMeetingLeftReasonCallError;
      break;
    case kLeaveHandlerGRPCUnavailable:
      setStartupEventCode(210, 10);
      leaveReason_ = WDFMeetingLeftReasonNoConnectivity;
      break;
    case kLeaveHandlerGRPCUnauthenticated:
      setStartupEventCode(300, 113);
      leaveReason_ = WDFMeetingLeftReasonCallError;
      break;
    default: setStartupEventCode(303, 3); break;
  }
}

void WDFMeetingLeaveHandler::interpretDeviceRequestFailed(const Error& error, uint64_t requestType) {
  if (impressionReporter_) {
    impressionReporter_->reportImpressionWithAdditionalData(error.code() == kLeaveHandlerGRPCInvalidArgument
                                                                ? kLeaveHandlerImpressionMeetingDeviceAddInvalid
                                                                : kLeaveHandlerImpressionMeetingDeviceAddError,
                                                            WDFErrorDescription(error));
  }
  switch (error.code()) {
    case kLeaveHandlerGRPCInvalidArgument:
      setStartupEventCode(324, 3);
      leaveReason_ = WDFMeetingLeftReasonMeetingNotFound;
      break;
    case kLeaveHandlerGRPCDeadlineExceeded:
      setStartupEventCode(330, 3);
      leaveReason_ = WDFMeetingLeftReasonJoinTimeout;
      break;
    case kLeaveHandlerGRPCNotFound:
      setStartupEventCode(217, 3);
      leaveReason_ = WDFMeetingLeftReasonMeetingNotFound;
      break;
    case kLeaveHandlerGRPCPermissionDenied:
      if (requestType == WDFMeetingRequestTypeDeviceJoinStateUpdate) {
        interpretDeviceUpdatePermissionDenied(error);
      } else {
        interpretDeviceCreatePermissionDenied(error);
      }
      break;
    case kLeaveHandlerGRPCResourceExhausted:
      setStartupEventCode(216, 3);
      leaveReason_ = WDFMeetingLeftReasonResourceExhausted;
      break;
    default: interpretUniversalGRPCErrorCode(error.code()); break;
  }
}

void WDFMeetingLeaveHandler::interpretDeviceCreatePermissionDenied(const Error& error) {
  switch (static_cast<int32_t>(leaveHandlerErrorDetails(error).create_meeting_device_error())) {
    case v1::SERVICE_DISABLED:
      setStartupEventCode(239, 3);
      leaveReason_ = WDFMeetingLeftReasonServiceDisabled;
      break;
    case v1::UNSUPPORTED_FEATURE_IN_USE:
      setStartupEventCode(259, 3);
      leaveReason_ = WDFMeetingLeftReasonUnsupportedFeature;
      break;
    case v1::ORGANIZER_NOT_IN_CONFERENCE:
      setStartupEventCode(258, 3);
      leaveReason_ = WDFMeetingLeftReasonConferenceNotStartedByModerator;
      break;
    case v1::CONFERENCE_ENDED:
      setStartupEventCode(257, 3);
      leaveReason_ = WDFMeetingLeftReasonConferenceAlreadyEndedByModerator;
      break;
    case v1::KNOCKING_ON_BREAKOUT_SESSION:
      setStartupEventCode(261, 3);
      leaveReason_ = WDFMeetingLeftReasonKnockOnBreakoutSession;
      break;
    case v1::USER_FLAGGED_ABUSIVE:
      setStartupEventCode(267, 3);
      leaveReason_ = WDFMeetingLeftReasonBlockedByOrvel;
      break;
    default:
      setStartupEventCode(200, 9);
      leaveReason_ = WDFMeetingLeftReasonAbuseBlocked;
      break;
  }
}

void WDFMeetingLeaveHandler::interpretDeviceUpdatePermissionDenied(const Error& error) {
  if (leaveHandlerErrorDetails(error).update_meeting_device_error() ==
      v1::UPDATE_MEETING_DEVICE_UNSUPPORTED_FEATURE_IN_USE) {
    setStartupEventCode(259, 3);
    leaveReason_ = WDFMeetingLeftReasonUnsupportedFeature;
  } else {
    setStartupEventCode(209, 3);
    leaveReason_ = WDFMeetingLeftReasonCallError;
  }
}

void WDFMeetingLeaveHandler::interpretMeetingSpaceRequestFailed(const Error& error) {
  switch (error.code()) {
    case kLeaveHandlerGRPCInvalidArgument:
      setStartupEventCode(217, 3);
      leaveReason_ = WDFMeetingLeftReasonMeetingNotFound;
      break;
    case kLeaveHandlerGRPCDeadlineExceeded:
      setStartupEventCode(328, 3);
      leaveReason_ = WDFMeetingLeftReasonJoinTimeout;
      break;
    case kLeaveHandlerGRPCNotFound: {
      const int32_t resolveError = leaveHandlerErrorDetails(error).resolve_meeting_error();
      if (resolveError == v1::MEETING_HIDDEN) {
        setStartupEventCode(280, 3);
        leaveReason_ = WDFMeetingLeftReasonMeetingNotFound;
      } else if (resolveError == v1::MEETING_RECYCLED) {
        setStartupEventCode(260, 3);
        leaveReason_ = WDFMeetingLeftReasonMeetingRecycled;
      } else {
        auto delegate = lockedDelegate();
        const int32_t startAction = delegate ? delegate->startAction() : 0;
        // Meetings opened from another app's intent.
        const bool fromIntent = startAction == 132 || startAction == 133 || startAction == 134 || startAction == 179;
        setStartupEventCode(fromIntent ? 306 : 217, 3);
        leaveReason_ = WDFMeetingLeftReasonMeetingNotFound;
        if (impressionReporter_) {
          impressionReporter_->reportImpressionWithAdditionalData(
              fromIntent ? kLeaveHandlerImpressionMeetingCodeResolveFailure
                         : kLeaveHandlerImpressionMeetingCodeResolveNotFound,
              WDFErrorDescription(error));
        }
      }
      break;
    }
    case kLeaveHandlerGRPCPermissionDenied: interpretResolveMeetingSpacePermissionDenied(error); break;
    case kLeaveHandlerGRPCResourceExhausted: {
      auto delegate = lockedDelegate();
      if (delegate && delegate->isNewMeeting()) {
        setStartupEventCode(255, 30);
      } else {
        setStartupEventCode(216, 3);
      }
      leaveReason_ = WDFMeetingLeftReasonResourceExhausted;
      break;
    }
    default: interpretUniversalGRPCErrorCode(error.code()); break;
  }
}

void WDFMeetingLeaveHandler::interpretResolveMeetingSpacePermissionDenied(const Error& error) {
  if (leaveHandlerErrorDetails(error).resolve_meeting_error() == v1::MEETING_IN_ICEBOX) {
    setStartupEventCode(263, 3);
    leaveReason_ = WDFMeetingLeftReasonMeetingCodeIsInIcebox;
  } else {
    setStartupEventCode(256, 3);
    leaveReason_ = WDFMeetingLeftReasonCreateDisabled;
  }
}

void WDFMeetingLeaveHandler::interpretSyncRequestFailed(const Error& error) {
  if (error.code() != kLeaveHandlerGRPCUnauthenticated) {
    interpretUniversalGRPCErrorCode(error.code());
    return;
  }
  setStartupEventCode(300, 113);
  auto delegate = lockedDelegate();
  leaveReason_ =
      delegate && delegate->wasCallJoined() ? WDFMeetingLeftReasonCallError : WDFMeetingLeftReasonGreenroomNeedsRefresh;
}
