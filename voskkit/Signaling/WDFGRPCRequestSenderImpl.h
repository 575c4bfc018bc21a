#pragma once

// The meeting's request sender over real gRPC (see WDFGRPCRequestSender.h):
// access token, meeting token, routing destination, debug id, client
// description and the account's common headers on every attempt; one token
// refresh after an authentication failure; the meeting token and routing
// destination of successful responses go to the header manager.
// Threading: main queue. Token handlers that arrive on another thread are
// moved to the main queue before the request starts.
// Never logs a token, cookie or access token.

#include <memory>
#include <optional>
#include <string>

#include "voskkit/Signaling/WDFGRPCAuthDelegateWrapper.h"
#include "voskkit/Signaling/WDFGRPCClient.h"
#include "voskkit/Signaling/WDFGRPCRequestImpl.h"
#include "voskkit/Signaling/WDFGRPCRequestSender.h"

class BOJLoksetClientDelegate;
class WDFImpressionReporter;
class WDFMeetingInfo;
class WDFStatefulHeaderManager;

inline constexpr char kWDFMeetingTokenHeaderKey[] = "x-qalv-meeting-token";
inline constexpr char kWDFRoutingDestinationHeaderKey[] = "x-ferrow-routing-destination";
inline constexpr char kWDFMeetingDebugIDHeaderKey[] = "x-qalv-meeting-debugid";
inline constexpr char kWDFMeetingRtcClientHeaderKey[] = "x-qalv-meeting-rtcclient";
inline constexpr char kWDFMeetingClientInfoHeaderKey[] = "x-qalv-meeting-clientinfo";

class WDFGRPCRequestSenderImpl : public WDFGRPCRequestSender,
                                 public WDFGRPCRequestDelegate,
                                 public std::enable_shared_from_this<WDFGRPCRequestSenderImpl> {
 public:
  // |meetingInfo| and |headerManager| may be null (helpers outside a
  // meeting). |authDelegate| supplies the access token; when null the
  // wrapper comes from meetingInfo's delegate.
  static std::shared_ptr<WDFGRPCRequestSenderImpl> make(std::shared_ptr<const WDFMeetingInfo> meetingInfo,
                                                        std::shared_ptr<BOJLoksetClientDelegate> authDelegate,
                                                        std::shared_ptr<WDFImpressionReporter> impressionReporter,
                                                        std::shared_ptr<WDFStatefulHeaderManager> headerManager,
                                                        std::shared_ptr<WDFGRPCClient> client);
  // For tests: a wrapper of one's own.
  static std::shared_ptr<WDFGRPCRequestSenderImpl> makeWithWrapper(
      std::shared_ptr<const WDFMeetingInfo> meetingInfo, std::shared_ptr<WDFGRPCAuthDelegateWrapper> wrapper,
      std::shared_ptr<WDFImpressionReporter> impressionReporter,
      std::shared_ptr<WDFStatefulHeaderManager> headerManager, std::shared_ptr<WDFGRPCClient> client);

  std::shared_ptr<WDFGRPCRequest> sendRequest(const std::string& methodPath, std::string request,
                                              WDFGRPCRequestOptions options,
                                              WDFGRPCRequestCompletion completion) override;
  // Starts a request made elsewhere (the session clients).
  void sendRequest(const std::shared_ptr<WDFGRPCRequestImpl>& request);
  std::shared_ptr<WDFGRPCRequestImpl> makeRequest(const std::string& methodPath, std::string request,
                                                  WDFGRPCRequestOptions options, WDFGRPCRequestCompletion completion);

  void handleAuthFailed(const std::shared_ptr<WDFGRPCRequestImpl>& request) override;
  void handleRequestCompleted(const std::shared_ptr<WDFGRPCRequestImpl>& request,
                              const std::optional<std::string>& response, const std::optional<Error>& error) override;

  void setHeadersForRequest(WDFGRPCRequestImpl& request) const;

  const std::string& participantLogID() const { return participantLogID_; }
  const std::string& base64RtcClient() const { return base64RtcClient_; }
  const std::string& base64ClientInformation() const { return base64ClientInformation_; }

 private:
  std::shared_ptr<WDFGRPCClient> client_;
  std::shared_ptr<WDFGRPCAuthDelegateWrapper> authDelegate_;
  std::shared_ptr<WDFImpressionReporter> impressionReporter_;
  std::shared_ptr<WDFStatefulHeaderManager> statefulHeaderManager_;
  std::string participantLogID_;
  std::string base64RtcClient_;
  std::string base64ClientInformation_;
};

// Standard base64 with padding, no line breaks.
std::string WDFBase64Encode(const std::string& bytes);
