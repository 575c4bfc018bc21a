#pragma once

// The two requests a device makes about a ringing invitation without
// joining: declining it, and logging what happened to it here (shown, timed
// out...). Both carry the invited meeting's token, which the caller fetched
// first (WDFMeetingSpaceHelper::fetchTokenWithMeetingCode).
// Threading: no mutable state after construction; callable from any queue;
// promises settle on the main queue.
// Errors: bad arguments reject at once, without a request or impressions,
// with the message as the error's domain and code 0; service errors reject
// with the transport's "io.grpc" error.

#include <cstdint>
#include <memory>
#include <string>

#include "app/Async/Promise.h"
#include "app/Async/Void.h"
#include "protos/wire/zintra/rtc/meetings/v1/invite_service.pb.h"
#include "voskkit/Signaling/WDFGRPCRequestSender.h"

class BOJLoksetClientDelegate;
class WDFImpressionReporter;
class WDFMeetingDependenciesFactory;

enum WDFMeetingInviteImpression : int32_t {
  kWDFImpressionDeclineInviteAttempted = 7960,
  kWDFImpressionDeclineInviteSuccess = 7668,
  kWDFImpressionDeclineInviteError = 7669,
  kWDFImpressionInviteLogEventAttempted = 8049,
  kWDFImpressionInviteLogEventSuccess = 8050,
  kWDFImpressionInviteLogEventError = 8051,
};

inline constexpr char kWDFMeetingRtcClientHeader[] = "x-qalv-meeting-rtcclient";

class WDFMeetingInviteHelper {
 public:
  using ClientAction = zintra::rtc::meetings::v1::LogEventRequest::ClientAction;

  static std::shared_ptr<WDFMeetingInviteHelper> initWithAuthDelegate(
      std::shared_ptr<BOJLoksetClientDelegate> authDelegate, std::shared_ptr<WDFImpressionReporter> impressionReporter,
      uint64_t meetingsClientEnvironment, uint64_t rtcSupportEnvironment, std::string uniqueDeviceID,
      WDFMeetingDependenciesFactory& factory);

  // |authDelegate| gives the client description (may be null);
  // |uniqueDeviceID| is the device's id sent with a decline.
  WDFMeetingInviteHelper(std::shared_ptr<WDFGRPCRequestSender> sender,
                         std::shared_ptr<WDFImpressionReporter> impressionReporter,
                         const std::shared_ptr<BOJLoksetClientDelegate>& authDelegate, std::string uniqueDeviceID);

  // The delegate's client description, serialised and in Base64; empty
  // when it has none.
  const std::string& base64RtcClient() const { return base64RtcClient_; }

  Promise<Void> declineInviteWithID(const std::string& inviteID, const std::string& inviteeEndpointID,
                                    const std::string& meetingToken);
  // An empty meeting token is allowed and simply not sent.
  Promise<Void> reportAction(ClientAction action, const std::string& inviteID, const std::string& inviteeEndpointID,
                             const std::string& meetingToken);

  // Retries on; the token and the client description as headers when not
  // empty.
  WDFGRPCRequestOptions callOptionsWithMeetingToken(const std::string& meetingToken) const;
  static Promise<Void> promiseWithError(const std::string& message);

 private:
  WDFGRPCRequestCompletion emptyResponseHandlerWithPromise(Promise<Void> promise, int32_t impressionOnSuccess,
                                                           int32_t impressionOnFailure,
                                                           std::string participantLogID, std::string inviteID) const;

  std::shared_ptr<WDFGRPCRequestSender> sender_;
  std::shared_ptr<WDFImpressionReporter> impressionReporter_;
  std::string base64RtcClient_;
  std::string uniqueDeviceID_;
};
