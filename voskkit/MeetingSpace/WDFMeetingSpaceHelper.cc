#include "voskkit/MeetingSpace/WDFMeetingSpaceHelper.h"

#include <utility>

#include "app/Logging/EUKLog.h"
#include "protos/wire/logic/meetings_space_requests.h"
#include "protos/wire/zintra/rtc/meetings/v1/meeting_space_service.pb.h"
#include "voskkit/Meeting/WDFImpressionReporter.h"
#include "voskkit/Signaling/WDFMeetingDependenciesFactory.h"

namespace {

namespace v1 = zintra::rtc::meetings::v1;

constexpr char kSpaceHelperCreatePath[] = "/zintra.rtc.meetings.v1.MeetingSpaceService/CreateMeetingSpace";
constexpr char kSpaceHelperResolvePath[] = "/zintra.rtc.meetings.v1.MeetingSpaceService/ResolveMeetingSpace";
constexpr char kSpaceHelperRegionalConfigPath[] = "/zintra.rtc.meetings.v1.MeetingSpaceService/GetRegionalConfig";

// Sends |request| and settles |promise| with the typed answer, reporting
// |success| or |failure|.
template <class Response, class Request>
void spaceHelperSend(WDFGRPCRequestSender& sender, const char* path, const Request& request,
                     WDFGRPCRequestOptions options, Promise<std::shared_ptr<const Response>> promise,
                     std::shared_ptr<WDFImpressionReporter> reporter, int32_t success, int32_t failure) {
  WDFSendRequest<Response>(
      sender, path, request, std::move(options),
      [promise, reporter = std::move(reporter), success, failure](std::shared_ptr<const Response> response,
                                                                  std::optional<Error> error) {
        if (error || !response) {
          Error e = error ? *error : WDFMakeGRPCError(13, "Response missing.");
          promise.reject(e);
          if (reporter) reporter->reportImpression(failure);
          return;
        }
        promise.resolve(std::move(response));
        if (reporter) reporter->reportImpression(success);
      });
}

}  // namespace

std::shared_ptr<WDFMeetingSpaceHelper> WDFMeetingSpaceHelper::initWithAuthDelegate(
    std::shared_ptr<BOJLoksetClientDelegate> authDelegate, std::shared_ptr<WDFImpressionReporter> impressionReporter,
    uint64_t meetingsClientEnvironment, uint64_t rtcSupportEnvironment, WDFMeetingDependenciesFactory& factory) {
  WDFGRPCEnvironments environments;
  environments.meetings = meetingsClientEnvironment;
  environments.rtcSupport = rtcSupportEnvironment;
  auto client = factory.makeGRPCClient(environments);
  auto sender = factory.makeRequestSender(nullptr, std::move(authDelegate), impressionReporter, nullptr, client);
  if (!sender) return nullptr;
  return std::make_shared<WDFMeetingSpaceHelper>(std::move(sender), std::move(impressionReporter));
}

WDFMeetingSpaceHelper::WDFMeetingSpaceHelper(std::shared_ptr<WDFGRPCRequestSender> sender,
                                             std::shared_ptr<WDFImpressionReporter> impressionReporter)
    : sender_(std::move(sender)), impressionReporter_(std::move(impressionReporter)) {}

void WDFMeetingSpaceHelper::report(int32_t impression) const {
  if (impressionReporter_) impressionReporter_->reportImpression(impression);
}

WDFGRPCRequestOptions WDFMeetingSpaceHelper::callOptionsWithStartAction(int32_t startAction) const {
  WDFGRPCRequestOptions options;
  options.retryPolicy = WDFRequestRetryPolicy::defaultRetryPolicy();
  if (startAction != 0) options.requestHeaders.emplace(kWDFMeetingStartSourceHeader, std::to_string(startAction));
  return options;
}

Promise<WDFMeetingSpaceHelper::MeetingSpaceRef> WDFMeetingSpaceHelper::createMeetingSpaceWithStartAction(
    int32_t startAction) {
  return createMeetingSpaceWithStartAction(startAction, std::string());
}

Promise<WDFMeetingSpaceHelper::MeetingSpaceRef> WDFMeetingSpaceHelper::createMeetingSpaceWithStartAction(
    int32_t startAction, const std::string& conversationID) {
  Promise<MeetingSpaceRef> promise;
  const v1::CreateMeetingSpaceRequest request = meetings::makeCreateSpaceForChatRequest(conversationID);
  report(kWDFImpressionCreateMeetingSpaceAttempted);
  spaceHelperSend<v1::MeetingSpace>(*sender_, kSpaceHelperCreatePath, request, callOptionsWithStartAction(startAction),
                                    promise, impressionReporter_, kWDFImpressionCreateMeetingSpaceSuccess,
                                    kWDFImpressionCreateMeetingSpaceError);
  return promise;
}

Promise<WDFMeetingSpaceHelper::MeetingSpaceRef> WDFMeetingSpaceHelper::resolveMeetingSpaceWithMeetingCode(
    const std::string& meetingCode, bool treatAsAlias, int32_t startAction) {
  Promise<MeetingSpaceRef> promise;
  const v1::ResolveMeetingSpaceRequest request = meetings::makeResolveCodeRequest(meetingCode, treatAsAlias);
  report(kWDFImpressionResolveMeetingSpaceAttempted);
  spaceHelperSend<v1::MeetingSpace>(*sender_, kSpaceHelperResolvePath, request,
                                    callOptionsWithStartAction(startAction), promise, impressionReporter_,
                                    kWDFImpressionResolveMeetingSpaceSuccess, kWDFImpressionResolveMeetingSpaceError);
  return promise;
}

Promise<WDFMeetingSpaceHelper::RegionalConfigRef> WDFMeetingSpaceHelper::listRegionalConfig() {
  Promise<RegionalConfigRef> promise;
  report(kWDFImpressionGetRegionalConfigAttempted);
  spaceHelperSend<v1::GetRegionalConfigResponse>(*sender_, kSpaceHelperRegionalConfigPath,
                                                 v1::GetRegionalConfigRequest(), callOptions(), promise,
                                                 impressionReporter_, kWDFImpressionGetRegionalConfigSuccess,
                                                 kWDFImpressionGetRegionalConfigError);
  return promise;
}

Promise<std::optional<WDFToken>> WDFMeetingSpaceHelper::fetchTokenWithMeetingCode(const std::string& meetingCode,
                                                                                  int32_t startAction) {
  Promise<std::optional<WDFToken>> promise;
  const v1::ResolveMeetingSpaceRequest request = meetings::makeMeetingTokenRequest(meetingCode);
  report(kWDFImpressionResolveMeetingSpaceAttempted);
  // The token travels in a response header: the completion reads it from
  // the request, which it holds until it has run.
  auto requestHolder = std::make_shared<std::shared_ptr<WDFGRPCRequest>>();
  auto reporter = impressionReporter_;
  auto sent = sender_->sendRequest(
      kSpaceHelperResolvePath, request.SerializeAsString(), callOptionsWithStartAction(startAction),
      [promise, reporter, requestHolder](std::optional<std::string>, std::optional<Error> error) {
        std::shared_ptr<WDFGRPCRequest> finished = std::move(*requestHolder);
        requestHolder->reset();
        if (error) {
          promise.reject(*error);
          return;
        }
        const WDFGRPCMetadata headers = finished ? finished->responseHeaders() : WDFGRPCMetadata();
        auto header = headers.find(kWDFMeetingTokenHeader);
        if (header == headers.end()) {
          if (reporter) reporter->reportImpression(kWDFImpressionResolveMeetingSpaceError);
          promise.reject(Error(kWDFTokenNotFoundDomain, -1));
          return;
        }
        if (reporter) reporter->reportImpression(kWDFImpressionResolveMeetingSpaceSuccess);
        WDFTokenParseError parseError = WDFTokenParseError::kInvalidHeader;
        std::optional<WDFToken> token = WDFTokenWithHeader(header->second, &parseError);
        if (!token) {
          EUK_LOG_ERROR("Meeting token header did not parse (error %d).", static_cast<int>(parseError));
          if (reporter) {
            reporter->reportImpression(parseError == WDFTokenParseError::kInvalidHeader
                                           ? kWDFImpressionTokenHeaderMalformed
                                           : kWDFImpressionTokenHeaderBadTimestamp);
          }
        }
        promise.resolve(std::move(token));
      });
  // A sender that completed synchronously already ran the completion.
  if (promise.isPending()) *requestHolder = std::move(sent);
  return promise;
}
