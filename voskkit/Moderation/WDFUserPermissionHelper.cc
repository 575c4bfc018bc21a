#include "voskkit/Moderation/WDFUserPermissionHelper.h"

#include <utility>

#include "app/Logging/EUKLog.h"
#include "app/Logging/EUKSafeParameter.h"
#include "protos/wire/logic/meetings_service_requests.h"
#include "voskkit/Signaling/WDFMeetingDependenciesFactory.h"
#include "voskkit/Values/WDFMeetingInfo.h"

namespace {

constexpr char kPermissionHelperGetUserPath[] = "/zintra.rtc.meetings.v1.MeetingUserService/GetUser";

}  // namespace

std::shared_ptr<WDFUserPermissionHelper> WDFUserPermissionHelper::initWithAuthDelegate(
    std::shared_ptr<BOJLoksetClientDelegate> authDelegate, uint64_t meetingsClientEnvironment,
    WDFMeetingDependenciesFactory& factory, uint64_t /*rtcSupportEnvironment*/, WDFRequestRetryPolicy retryPolicy) {
  WDFGRPCEnvironments environments;
  environments.meetings = meetingsClientEnvironment;
  auto client = factory.makeGRPCClient(environments);
  auto meetingInfo = WDFMeetingInfoBuilder(authDelegate).build();
  auto sender = factory.makeRequestSender(std::move(meetingInfo), std::move(authDelegate), nullptr, nullptr, client);
  if (!sender) return nullptr;
  return std::make_shared<WDFUserPermissionHelper>(std::move(sender), retryPolicy);
}

WDFUserPermissionHelper::WDFUserPermissionHelper(std::shared_ptr<WDFGRPCRequestSender> sender,
                                                 WDFRequestRetryPolicy retryPolicy)
    : sender_(std::move(sender)), retryPolicy_(retryPolicy) {}

WDFUnsentGRPCRequest WDFUserPermissionHelper::getLocalUserInfoRequestFulfillingPromise(
    Promise<WDFMeetingUserInfo> promise) const {
  WDFUnsentGRPCRequest request;
  request.methodPath = kPermissionHelperGetUserPath;
  request.request = meetings::makeGetSignedInUserRequest().SerializeAsString();
  request.options.retryPolicy = retryPolicy_;
  request.options.supportFerrowHeader = true;
  request.completion = [promise](std::optional<std::string> response, std::optional<Error> error) {
    zintra::rtc::meetings::v1::User user;
    if (!error && (!response || !user.ParseFromString(*response))) {
      error = WDFMakeGRPCError(13, "Response did not parse.");
    }
    if (error) {
      EUK_LOG_INFO("Failed to get user info: %@.", error->localizedDescription());
      promise.reject(*error);
      return;
    }
    // The user message holds names and addresses.
    EUK_LOG_INFO("Successfully fetched user info: %@.",
                 EUKSafeStringParameter::parameterWithString(user.ShortDebugString(),
                                                             EUKSafeParameterTypeServerKnownUserData));
    promise.resolve(WDFMeetingUserInfo::infoFromUser(user));
  };
  return request;
}

void WDFUserPermissionHelper::send(WDFUnsentGRPCRequest request) {
  sender_->sendRequest(request.methodPath, std::move(request.request), std::move(request.options),
                       std::move(request.completion));
}

Promise<WDFMeetingUserInfo> WDFUserPermissionHelper::getLocalUserInfo() {
  Promise<WDFMeetingUserInfo> promise;
  send(getLocalUserInfoRequestFulfillingPromise(promise));
  return promise;
}

Promise<WDFMeetingUserInfo> WDFUserPermissionHelper::getOrganizationBackgrounds() {
  Promise<WDFMeetingUserInfo> promise;
  WDFUnsentGRPCRequest request = getLocalUserInfoRequestFulfillingPromise(promise);
  request.options.requestHeaders.emplace(kWDFFieldMaskHeader, kWDFOrganizationBackgroundsFieldMask);
  send(std::move(request));
  return promise;
}
