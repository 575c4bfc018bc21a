#pragma once

// Talks to the meeting-space service without a meeting object: creates a
// space (a link to share), resolves a code, fetches the regional dial-in
// configuration and fetches the meeting token of a code (for reporting what
// happened to a ring). Every operation reports attempt, success and failure
// impressions.
// Threading: no mutable state after construction; callable from any queue;
// promises settle on the main queue.
// Errors: the transport's "io.grpc" errors reject the promise unchanged; a
// token fetch whose answer has no token header fails with domain
// "Token not found." and code -1. Nothing is retried beyond the sender's
// retry policy.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "app/Async/Promise.h"
#include "voskkit/Signaling/WDFGRPCRequestSender.h"
#include "voskkit/Signaling/WDFStatefulHeaderManager.h"
#include "voskkit/Signaling/WDFToken.h"

namespace zintra::rtc::meetings::v1 {
class MeetingSpace;
class GetRegionalConfigResponse;
}  // namespace zintra::rtc::meetings::v1

class BOJLoksetClientDelegate;
class WDFImpressionReporter;
class WDFMeetingDependenciesFactory;

enum WDFMeetingSpaceImpression : int32_t {
  kWDFImpressionCreateMeetingSpaceAttempted = 6143,
  kWDFImpressionCreateMeetingSpaceSuccess = 6144,
  kWDFImpressionCreateMeetingSpaceError = 5753,
  kWDFImpressionResolveMeetingSpaceAttempted = 6132,
  kWDFImpressionResolveMeetingSpaceSuccess = 6133,
  kWDFImpressionResolveMeetingSpaceError = 5748,
  kWDFImpressionGetRegionalConfigAttempted = 7888,
  kWDFImpressionGetRegionalConfigSuccess = 7889,
  kWDFImpressionGetRegionalConfigError = 7890,
  kWDFImpressionTokenHeaderMalformed = 9933,
  kWDFImpressionTokenHeaderBadTimestamp = 9934,
};

inline constexpr char kWDFMeetingTokenHeader[] = "x-qalv-meeting-token";
inline constexpr char kWDFMeetingStartSourceHeader[] = "x-qalv-meeting-startsource";
inline constexpr char kWDFTokenNotFoundDomain[] = "Token not found.";


class WDFMeetingSpaceHelper {
 public:
  using MeetingSpaceRef = std::shared_ptr<const zintra::rtc::meetings::v1::MeetingSpace>;
  using RegionalConfigRef = std::shared_ptr<const zintra::rtc::meetings::v1::GetRegionalConfigResponse>;

  // Makes its own meetings-API client and sender for the environments
  // (the support environment reaches the client only).
  static std::shared_ptr<WDFMeetingSpaceHelper> initWithAuthDelegate(
      std::shared_ptr<BOJLoksetClientDelegate> authDelegate, std::shared_ptr<WDFImpressionReporter> impressionReporter,
      uint64_t meetingsClientEnvironment, uint64_t rtcSupportEnvironment, WDFMeetingDependenciesFactory& factory);

  // |sender| carries the account's token; |impressionReporter| may be null.
  WDFMeetingSpaceHelper(std::shared_ptr<WDFGRPCRequestSender> sender,
                        std::shared_ptr<WDFImpressionReporter> impressionReporter);

  std::shared_ptr<WDFImpressionReporter> impressionReporter() const { return impressionReporter_; }
  void setImpressionReporter(std::shared_ptr<WDFImpressionReporter> reporter) {
    impressionReporter_ = std::move(reporter);
  }

  // Retries on; a start action other than 0 travels as the start-source
  // header.
  WDFGRPCRequestOptions callOptions() const { return callOptionsWithStartAction(0); }
  WDFGRPCRequestOptions callOptionsWithStartAction(int32_t startAction) const;

  Promise<MeetingSpaceRef> createMeetingSpaceWithStartAction(int32_t startAction);
  // |conversationID| empty: no chat id is sent.
  Promise<MeetingSpaceRef> createMeetingSpaceWithStartAction(int32_t startAction, const std::string& conversationID);
  Promise<MeetingSpaceRef> resolveMeetingSpaceWithMeetingCode(const std::string& meetingCode, bool treatAsAlias,
                                                              int32_t startAction);
  // The response's `config` map is what callers read.
  Promise<RegionalConfigRef> listRegionalConfig();
  // Fulfilled with the parsed token, or with nullopt when the header is
  // present but does not parse.
  Promise<std::optional<WDFToken>> fetchTokenWithMeetingCode(const std::string& meetingCode, int32_t startAction);

 private:
  void report(int32_t impression) const;

  std::shared_ptr<WDFGRPCRequestSender> sender_;
  std::shared_ptr<WDFImpressionReporter> impressionReporter_;
};
