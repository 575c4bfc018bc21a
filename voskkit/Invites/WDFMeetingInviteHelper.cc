#include "voskkit/Invites/WDFMeetingInviteHelper.h"

#include <utility>
#include <variant>
#include <vector>

#include "app/Logging/EUKLog.h"
#include "app/Logging/EUKSafeParameter.h"
#include "platform/storage/Base64.h"
#include "protos/wire/rtc/client/rtc_client.pb.h"
#include "protos/wire/logic/meetings_service_requests.h"
#include "tolvaneskit/Call/BOJLoksetClientDelegate.h"
#include "voskkit/Meeting/WDFImpressionReporter.h"
#include "voskkit/Signaling/WDFMeetingDependenciesFactory.h"

namespace {

constexpr char kInviteHelperDeclinePath[] = "/zintra.rtc.meetings.v1.MeetingInviteService/DeclineMeetingInvite";
constexpr char kInviteHelperLogEventPath[] = "/zintra.rtc.meetings.v1.MeetingInviteService/LogEvent";

// Invitation and endpoint ids name people's devices: user data in logs.
std::shared_ptr<EUKSafeStringParameter> inviteHelperUserData(const std::string& value) {
  return EUKSafeStringParameter::parameterWithString(value, EUKSafeParameterTypeServerKnownUserData);
}

}  // namespace

std::shared_ptr<WDFMeetingInviteHelper> WDFMeetingInviteHelper::initWithAuthDelegate(
    std::shared_ptr<BOJLoksetClientDelegate> authDelegate, std::shared_ptr<WDFImpressionReporter> impressionReporter,
    uint64_t meetingsClientEnvironment, uint64_t rtcSupportEnvironment, std::string uniqueDeviceID,
    WDFMeetingDependenciesFactory& factory) {
  WDFGRPCEnvironments environments;
  environments.meetings = meetingsClientEnvironment;
  environments.rtcSupport = rtcSupportEnvironment;
  auto client = factory.makeGRPCClient(environments);
  auto sender = factory.makeRequestSender(nullptr, authDelegate, impressionReporter, nullptr, client);
  if (!sender) return nullptr;
  return std::make_shared<WDFMeetingInviteHelper>(std::move(sender), std::move(impressionReporter), authDelegate,
                                                  std::move(uniqueDeviceID));
}

WDFMeetingInviteHelper::WDFMeetingInviteHelper(std::shared_ptr<WDFGRPCRequestSender> sender,
                                               std::shared_ptr<WDFImpressionReporter> impressionReporter,
                                               const std::shared_ptr<BOJLoksetClientDelegate>& authDelegate,
                                               std::string uniqueDeviceID)
    : sender_(std::move(sender)),
      impressionReporter_(std::move(impressionReporter)),
      uniqueDeviceID_(std::move(uniqueDeviceID)) {
  if (authDelegate) {
    if (auto client = authDelegate->rtcClient()) {
      const std::string bytes = client->SerializeAsString();
      if (!bytes.empty()) base64RtcClient_ = platform::storage::base64Encode(std::vector<uint8_t>(bytes.begin(), bytes.end()));
    }
  }
}

WDFGRPCRequestOptions WDFMeetingInviteHelper::callOptionsWithMeetingToken(const std::string& meetingToken) const {
  WDFGRPCRequestOptions options;
  options.retryPolicy = WDFRequestRetryPolicy::defaultRetryPolicy();
  if (!meetingToken.empty()) options.requestHeaders.emplace("x-qalv-meeting-token", meetingToken);
  if (!base64RtcClient_.empty()) options.requestHeaders.emplace(kWDFMeetingRtcClientHeader, base64RtcClient_);
  return options;
}

Promise<Void> WDFMeetingInviteHelper::promiseWithError(const std::string& message) {
  return Promise<Void>::withError(Error(message, 0));
}

Promise<Void> WDFMeetingInviteHelper::declineInviteWithID(const std::string& inviteID,
                                                          const std::string& inviteeEndpointID,
                                                          const std::string& meetingToken) {
  auto built = meetings::makeDeclineInviteRequest(inviteID, inviteeEndpointID, uniqueDeviceID_, meetingToken);
  if (auto* refused = std::get_if<meetings::RequestError>(&built)) return promiseWithError(refused->message);
  EUK_LOG_INFO("Declining invite ID:%@, inviteEndpointID:%@ ...", inviteHelperUserData(inviteID),
               inviteHelperUserData(inviteeEndpointID));
  if (impressionReporter_) {
    impressionReporter_->reportImpressionWithParticipantLogID(kWDFImpressionDeclineInviteAttempted, inviteeEndpointID,
                                                              inviteID);
  }
  Promise<Void> promise;
  sender_->sendRequest(kInviteHelperDeclinePath,
                       std::get<zintra::rtc::meetings::v1::DeclineMeetingInviteRequest>(built).SerializeAsString(),
                       callOptionsWithMeetingToken(meetingToken),
                       emptyResponseHandlerWithPromise(promise, kWDFImpressionDeclineInviteSuccess,
                                                       kWDFImpressionDeclineInviteError, inviteeEndpointID, inviteID));
  return promise;
}

Promise<Void> WDFMeetingInviteHelper::reportAction(ClientAction action, const std::string& inviteID,
                                                   const std::string& inviteeEndpointID,
                                                   const std::string& meetingToken) {
  auto built = meetings::makeRingOutcomeRequest(inviteID, inviteeEndpointID, action);
  if (auto* refused = std::get_if<meetings::RequestError>(&built)) return promiseWithError(refused->message);
  EUK_LOG_INFO("Reporting action:%d, inviteID:%@, inviteEndpointID:%@ ...", static_cast<int>(action),
               inviteHelperUserData(inviteID), inviteHelperUserData(inviteeEndpointID));
  if (impressionReporter_) {
    impressionReporter_->reportImpressionWithParticipantLogID(kWDFImpressionInviteLogEventAttempted,
                                                              inviteeEndpointID, inviteID);
  }
  Promise<Void> promise;
  sender_->sendRequest(kInviteHelperLogEventPath,
                       std::get<zintra::rtc::meetings::v1::LogEventRequest>(built).SerializeAsString(),
                       callOptionsWithMeetingToken(meetingToken),
                       emptyResponseHandlerWithPromise(promise, kWDFImpressionInviteLogEventSuccess,
                                                       kWDFImpressionInviteLogEventError, inviteeEndpointID, inviteID));
  return promise;
}

WDFGRPCRequestCompletion WDFMeetingInviteHelper::emptyResponseHandlerWithPromise(
    Promise<Void> promise, int32_t impressionOnSuccess, int32_t impressionOnFailure, std::string participantLogID,
    std::string inviteID) const {
  return [promise, reporter = impressionReporter_, impressionOnSuccess, impressionOnFailure,
          participantLogID = std::move(participantLogID),
          inviteID = std::move(inviteID)](std::optional<std::string>, std::optional<Error> error) {
    if (error) {
      EUK_LOG_ERROR("Request failed, error: %@", error->localizedDescription());
      promise.reject(*error);
      if (reporter) reporter->reportImpressionWithParticipantLogID(impressionOnFailure, participantLogID, inviteID);
      return;
    }
    EUK_LOG_INFO("Request succeeded.");
    promise.resolve();
    if (reporter) reporter->reportImpressionWithParticipantLogID(impressionOnSuccess, participantLogID, inviteID);
  };
}
