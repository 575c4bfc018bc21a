#pragma once

// Turns every way a meeting can end (the user leaves, a request fails, the
// server removes the local device, a knock times out, the token expires, the
// conference goes away, the call fails or ends) into one leave reason, one
// start-up event code and one end cause, records them once, reports the
// leave and tells the meeting to leave.
// Threading: main queue only; no lock.
// Ownership: keeps the impression reporter; holds its delegate (the meeting)
// weakly. Without a delegate the codes are recorded as for a call that never
// joined and nobody is told to leave.
// Errors: none of its own. After the first cause has been signalled every
// later one is logged or ignored and never changes what was recorded.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "voskkit/Meeting/WDFImpressionReporter.h"
#include "voskkit/Signaling/WDFGRPCErrors.h"

class Error;

namespace zintra::rtc::meetings::v1 {
class MeetingDevice;
}  // namespace zintra::rtc::meetings::v1

using FEKMeetingDevice = zintra::rtc::meetings::v1::MeetingDevice;

// Why a meeting ended. 0 means "none chosen yet" and reads as CallError.
enum WDFMeetingLeftReason : uint64_t {
  WDFMeetingLeftReasonCallError = 1,
  WDFMeetingLeftReasonUnexpectedCodepath = 2,
  WDFMeetingLeftReasonJoinTimeout = 3,
  WDFMeetingLeftReasonResourceExhausted = 4,
  WDFMeetingLeftReasonMeetingNotFound = 5,
  WDFMeetingLeftReasonConferenceEndedDueToPaygate = 6,
  WDFMeetingLeftReasonMaxCallDuration = 7,
  WDFMeetingLeftReasonAbuseBlocked = 8,
  WDFMeetingLeftReasonNoConnectivity = 9,
  WDFMeetingLeftReasonUnsupportedFeature = 10,
  WDFMeetingLeftReasonGreenroomNeedsRefresh = 11,
  WDFMeetingLeftReasonServiceDisabled = 12,
  WDFMeetingLeftReasonMeetingRecycled = 13,
  WDFMeetingLeftReasonMeetingCodeIsInIcebox = 14,
  WDFMeetingLeftReasonCreateDisabled = 15,
  WDFMeetingLeftReasonBlockedByOrvel = 16,
  WDFMeetingLeftReasonLocalDeviceRemoved = 17,
  WDFMeetingLeftReasonLocalDeviceDenied = 18,
  WDFMeetingLeftReasonConferenceEndedByModerator = 19,
  WDFMeetingLeftReasonConferenceNotStartedByModerator = 20,
  WDFMeetingLeftReasonConferenceEndedBySelf = 21,
  WDFMeetingLeftReasonConferenceAlreadyEndedByModerator = 22,
  WDFMeetingLeftReasonKnockOnBreakoutSession = 23,
  WDFMeetingLeftReasonConferenceGone = 24,
  WDFMeetingLeftReasonBackgroundTerminationBeforeAttemptingJoin = 25,
  WDFMeetingLeftReasonBackgroundTerminationDuringJoin = 26,
  WDFMeetingLeftReasonLocalDeviceEnded = 27,
  WDFMeetingLeftReasonLocalDeviceCanceledKnock = 28,
  WDFMeetingLeftReasonAutoExitOnEmpty = 29,
  WDFMeetingLeftReasonKnockTimeout = 30,
  WDFMeetingLeftReasonOutgoingRingDeclined = 31,
  WDFMeetingLeftReasonOutgoingRingInvitesFailed = 32,
  WDFMeetingLeftReasonOutgoingRingInvitesPermissionError = 33,
  WDFMeetingLeftReasonNotAllowedToSendRingInvites = 34,
  WDFMeetingLeftReasonOutboundRingingTimeout = 35,
  WDFMeetingLeftReasonLocalDeviceMovedBetweenBreakoutRooms = 36,
  WDFMeetingLeftReasonLocalDeviceJoinedAnotherMeeting = 37,
  WDFMeetingLeftReasonClientCloseOrRefresh = 38,
  WDFMeetingLeftReasonOSEndedResourceExhaustion = 39,
  WDFMeetingLeftReasonIncomingRingTimeout = 40,
  WDFMeetingLeftReasonIncomingRingInviteCanceled = 41,
  WDFMeetingLeftReasonIncomingRingDeclined = 42,
  WDFMeetingLeftReasonCallKitError = 43,
  WDFMeetingLeftReasonManualAudioStartFailed = 44,
  WDFMeetingLeftReasonRingNotAllowedInDNDMode = 45,
  WDFMeetingLeftReasonAutoExitOnTimeout = 46,
  WDFMeetingLeftReasonOsEndedUnknown = 47,
  WDFMeetingLeftReasonCseFailedVexalWrap = 48,
  WDFMeetingLeftReasonCseFailedVexalUnwrap = 49,
  WDFMeetingLeftReasonCseIdpAuthenticationFailure = 50,
  WDFMeetingLeftReasonCseFailedWrappedKeySignaling = 51,
  WDFMeetingLeftReasonRejoin = 52,
};

// The reason's name as the usage logs and log lines carry it; a value without
// a name reads as "CallError".
std::string_view WDFMeetingLeftReasonName(uint64_t reason);

// The meetings-API request whose failure ends the meeting.
enum WDFMeetingRequestType : uint64_t {
  WDFMeetingRequestTypeDeviceCloudSessionUpdate = 1,  // after a media-session failover
  WDFMeetingRequestTypeDeviceCreate = 2,
  WDFMeetingRequestTypeDeviceJoinStateUpdate = 3,
  WDFMeetingRequestTypeSpaceCreate = 4,
  WDFMeetingRequestTypeSpaceResolve = 5,
  WDFMeetingRequestTypeCollectionSync = 6,
};

// The streaming helper's answer on the join road (the helper owns the type;
// kept here until it lands).
enum WDFAddAcksResult : int32_t {
  WDFAddAcksResultSuccess = 1,
  WDFAddAcksResultUnsupported = 2,
  WDFAddAcksResultFailed = 3,
};

// kWDFGRPCErrorDomain and kWDFGRPCTrailersKey (the trailers are a
// std::multimap<std::string, std::string>; a std::map is accepted too) come
// from WDFGRPCErrors.h.

// The meeting, as the leave handler sees it.
class WDFMeetingLeaveHandlerDelegate {
 public:
  virtual ~WDFMeetingLeaveHandlerDelegate() = default;
  // Leave now, with the handler's recorded codes.
  virtual void handleLeave() = 0;
  // How the meeting was started.
  virtual int32_t startAction() = 0;
  // The meeting created its space.
  virtual bool isNewMeeting() = 0;
  // The call has joined at some point.
  virtual bool wasCallJoined() = 0;
};

class WDFMeetingLeaveHandler {
 public:
  explicit WDFMeetingLeaveHandler(std::shared_ptr<WDFImpressionReporter> impressionReporter);

  std::weak_ptr<WDFMeetingLeaveHandlerDelegate> delegate() const { return delegate_; }
  void setDelegate(std::weak_ptr<WDFMeetingLeaveHandlerDelegate> delegate) { delegate_ = std::move(delegate); }

  // The chosen reason; CallError (1) while none is chosen.
  uint64_t reason() const { return leaveReason_ == 0 ? WDFMeetingLeftReasonCallError : leaveReason_; }
  bool hasHandledLeaveCall() const { return hasHandledLeaveCall_; }
  int32_t startupEventCode() const { return startupEventCode_; }
  int32_t endCause() const { return endCause_; }
  // The machine-readable cause reported with the leave.
  const std::string& leaveContext() const { return leaveContext_; }

  // Entry points. Each one after the first signalled leave changes nothing.
  void leaveWithReason(uint64_t reason);
  // The call failed to join; |localizedDescription| is the join-error event's.
  void handleTolvaneCallJoinError(const std::string& localizedDescription);
  // The call ended with these codes (the call-left event's).
  void handleTolvaneCallLeft(int32_t startupEventCode, int32_t endCause);
  // The acknowledgements on the join road were not obtained; a success only
  // updates the context.
  void handleStreamingAcksFailedWithResult(WDFAddAcksResult result);
  // The join was re-sent after missing prerequisites until the retry policy
  // ran out, and the server still asks for prerequisites.
  void handleMissingPrerequisitesRetriesExhaustedAfterAttempts(int32_t attempts);
  void handleTokenExpired();
  void handleKnockingTimedOutAfterWaitTime(double waitTimeSeconds);
  void localDeviceRemovedWithDevice(const FEKMeetingDevice& device);
  void failedToProcessLocalDevice(const FEKMeetingDevice& device);
  void handleRequestFailedWithError(const Error& error, uint64_t requestType);
  void handleConferenceGone();

 private:
  // Records C and E when the call never joined as (C, 109), else (0, E).
  void setStartupEventCode(int32_t startupEventCode, int32_t endCause);
  void signalLeaveToDelegate();
  // Codes and reason of a client leave with |reason|.
  void setCodesForClientLeave(uint64_t reason);
  void interpretLocalDevice(const FEKMeetingDevice& device);
  void interpretRequestError(const Error& error, uint64_t requestType);
  void interpretUniversalGRPCErrorCode(long code);
  void interpretMeetingSpaceRequestFailed(const Error& error);
  void interpretResolveMeetingSpacePermissionDenied(const Error& error);
  void interpretDeviceRequestFailed(const Error& error, uint64_t requestType);
  void interpretDeviceCreatePermissionDenied(const Error& error);
  void interpretDeviceUpdatePermissionDenied(const Error& error);
  void interpretSyncRequestFailed(const Error& error);
  std::shared_ptr<WDFMeetingLeaveHandlerDelegate> lockedDelegate() const { return delegate_.lock(); }

  uint64_t leaveReason_ = 0;
  std::string leaveContext_;
  std::shared_ptr<WDFImpressionReporter> impressionReporter_;
  bool hasHandledLeaveCall_ = false;
  int32_t startupEventCode_ = 0;
  int32_t endCause_ = 0;
  std::weak_ptr<WDFMeetingLeaveHandlerDelegate> delegate_;
};

// The text of an error as the meeting library logs and reports it:
// "code:<code>, domain:<domain>, userInfo:{...}". Trailer values are left out
// (only their names appear), so tokens and cookies never reach a log.
std::string WDFErrorDescription(const Error& error);
