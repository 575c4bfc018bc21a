#include "voskkit/Signaling/WDFGRPCRequestSenderImpl.h"

#include <sys/utsname.h>

#include <cctype>
#include <utility>

#include "app/Logging/EUKLog.h"
#include "platform/dispatch/DispatchQueue.h"
#include "protos/wire/chat/logging/client_information.pb.h"
#include "protos/wire/rtc/client/rtc_client.pb.h"
#include "tolvaneskit/Call/BOJLoksetClientDelegate.h"
#include "voskkit/Meeting/WDFImpressionReporter.h"
#include "voskkit/Signaling/WDFGRPCAuthDelegateWrapperImpl.h"
#include "voskkit/Signaling/WDFStatefulHeaderManager.h"
#include "voskkit/Values/WDFMeetingInfo.h"

namespace {

constexpr char kWDFSenderMajorVersion[] = "1.0";
constexpr char kWDFSenderVersion[] = "1.0.0";

std::string senderSystemVersion() {
  utsname name{};
  if (uname(&name) != 0) return std::string();
  return name.release;
}

// Runs |block| on the main queue: at once when already there.
void senderOnMain(std::function<void()> block) {
  if (platform::dispatch::isMainThread()) {
    block();
    return;
  }
  platform::dispatch::DispatchQueue::main()->async(std::move(block));
}

}  // namespace

std::string WDFBase64Encode(const std::string& bytes) {
  static constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  out.reserve((bytes.size() + 2) / 3 * 4);
  size_t i = 0;
  for (; i + 2 < bytes.size(); i += 3) {
    const uint32_t n = (static_cast<uint8_t>(bytes[i]) << 16) | (static_cast<uint8_t>(bytes[i + 1]) << 8) |
                       static_cast<uint8_t>(bytes[i + 2]);
    out += kAlphabet[(n >> 18) & 63];
    out += kAlphabet[(n >> 12) & 63];
    out += kAlphabet[(n >> 6) & 63];
    out += kAlphabet[n & 63];
  }
  if (i < bytes.size()) {
    uint32_t n = static_cast<uint8_t>(bytes[i]) << 16;
    if (i + 1 < bytes.size()) n |= static_cast<uint8_t>(bytes[i + 1]) << 8;
    out += kAlphabet[(n >> 18) & 63];
    out += kAlphabet[(n >> 12) & 63];
    out += i + 1 < bytes.size() ? kAlphabet[(n >> 6) & 63] : '=';
    out += '=';
  }
  return out;
}

std::shared_ptr<WDFGRPCRequestSenderImpl> WDFGRPCRequestSenderImpl::make(
    std::shared_ptr<const WDFMeetingInfo> meetingInfo, std::shared_ptr<BOJLoksetClientDelegate> authDelegate,
    std::shared_ptr<WDFImpressionReporter> impressionReporter, std::shared_ptr<WDFStatefulHeaderManager> headerManager,
    std::shared_ptr<WDFGRPCClient> client) {
  if (!authDelegate && meetingInfo) authDelegate = meetingInfo->authDelegate;
  auto wrapper = std::make_shared<WDFGRPCAuthDelegateWrapperImpl>(std::move(authDelegate), impressionReporter);
  return makeWithWrapper(std::move(meetingInfo), std::move(wrapper), std::move(impressionReporter),
                         std::move(headerManager), std::move(client));
}

std::shared_ptr<WDFGRPCRequestSenderImpl> WDFGRPCRequestSenderImpl::makeWithWrapper(
    std::shared_ptr<const WDFMeetingInfo> meetingInfo, std::shared_ptr<WDFGRPCAuthDelegateWrapper> wrapper,
    std::shared_ptr<WDFImpressionReporter> impressionReporter, std::shared_ptr<WDFStatefulHeaderManager> headerManager,
    std::shared_ptr<WDFGRPCClient> client) {
  auto sender = std::make_shared<WDFGRPCRequestSenderImpl>();
  sender->client_ = std::move(client);
  sender->authDelegate_ = std::move(wrapper);
  sender->impressionReporter_ = std::move(impressionReporter);
  sender->statefulHeaderManager_ = std::move(headerManager);
  if (meetingInfo) {
    sender->participantLogID_ = meetingInfo->participantLogID;
    std::shared_ptr<const rtc::client::RtcClient> rtcClient =
        meetingInfo->authDelegate ? meetingInfo->authDelegate->rtcClient() : nullptr;
    if (rtcClient) sender->base64RtcClient_ = WDFBase64Encode(rtcClient->SerializeAsString());
    chat::logging::ClientInformation information;
    if (rtcClient) *information.mutable_rtc_client() = *rtcClient;
    information.set_major_version(kWDFSenderMajorVersion);
    information.set_version(kWDFSenderVersion);
    information.set_device_os_version(senderSystemVersion());
    sender->base64ClientInformation_ = WDFBase64Encode(information.SerializeAsString());
  }
  return sender;
}

std::shared_ptr<WDFGRPCRequestImpl> WDFGRPCRequestSenderImpl::makeRequest(const std::string& methodPath,
                                                                          std::string request,
                                                                          WDFGRPCRequestOptions options,
                                                                          WDFGRPCRequestCompletion completion) {
  return std::make_shared<WDFGRPCRequestImpl>(client_, methodPath, std::move(request), std::move(options),
                                              std::move(completion));
}

std::shared_ptr<WDFGRPCRequest> WDFGRPCRequestSenderImpl::sendRequest(const std::string& methodPath,
                                                                      std::string request,
                                                                      WDFGRPCRequestOptions options,
                                                                      WDFGRPCRequestCompletion completion) {
  std::shared_ptr<WDFGRPCRequestImpl> made =
      makeRequest(methodPath, std::move(request), std::move(options), std::move(completion));
  sendRequest(made);
  return made;
}

void WDFGRPCRequestSenderImpl::sendRequest(const std::shared_ptr<WDFGRPCRequestImpl>& request) {
  request->setDelegate(weak_from_this());
  request->setImpressionReporter(impressionReporter_);
  setHeadersForRequest(*request);
  authDelegate_->getToken([request](std::optional<std::string> token) {
    // The token may come on the authorizer's thread; the request lives on
    // the main queue.
    senderOnMain([request, token = std::move(token)]() mutable {
      if (token) {
        request->setOAuth2AccessToken(std::move(token));
      } else {
        EUK_LOG_INFO("Sending RPC without access token");
      }
      EUK_LOG_INFO("Starting a request.");
      request->start();
    });
  });
}

void WDFGRPCRequestSenderImpl::setHeadersForRequest(WDFGRPCRequestImpl& request) const {
  if (statefulHeaderManager_) {
    std::optional<WDFToken> token = statefulHeaderManager_->currentToken();
    if (token && !token->token.empty()) request.setRequestHeader(kWDFMeetingTokenHeaderKey, token->token);
    std::optional<std::string> destination = statefulHeaderManager_->ferrowRoutingDestination();
    if (request.supportFerrowHeader() && destination && !destination->empty()) {
      request.setRequestHeader(kWDFRoutingDestinationHeaderKey, *destination);
    }
  }
  if (!participantLogID_.empty()) request.setRequestHeader(kWDFMeetingDebugIDHeaderKey, participantLogID_);
  if (!base64RtcClient_.empty()) request.setRequestHeader(kWDFMeetingRtcClientHeaderKey, base64RtcClient_);
  if (!base64ClientInformation_.empty()) {
    request.setRequestHeader(kWDFMeetingClientInfoHeaderKey, base64ClientInformation_);
  }
  for (const auto& [key, value] : authDelegate_->commonRequestHeaders()) {
    std::string lower = key;
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    request.setRequestHeader(lower, value);
  }
}

void WDFGRPCRequestSenderImpl::handleAuthFailed(const std::shared_ptr<WDFGRPCRequestImpl>& request) {
  authDelegate_->invalidateToken();
  if (request->hasRetriedAfterAuthFailed()) {
    EUK_LOG_ERROR("Request failed again with auth error after token refresh. Terminating.");
    request->cancel();
    return;
  }
  authDelegate_->getToken([request](std::optional<std::string> token) {
    senderOnMain([request, token = std::move(token)]() mutable {
      if (!token) {
        EUK_LOG_ERROR("Token refresh returned nil token. Aborting request.");
        request->cancel();
        return;
      }
      EUK_LOG_INFO("Token refreshed. Retrying request");
      request->setOAuth2AccessToken(std::move(token));
      request->start();
    });
  });
}

void WDFGRPCRequestSenderImpl::handleRequestCompleted(const std::shared_ptr<WDFGRPCRequestImpl>& request,
                                                      const std::optional<std::string>&,
                                                      const std::optional<Error>& error) {
  if (error || !statefulHeaderManager_) return;
  const WDFGRPCMetadata headers = request->responseHeaders();
  auto token = headers.find(kWDFMeetingTokenHeaderKey);
  if (token != headers.end()) {
    if (std::optional<WDFTokenParseError> failure = statefulHeaderManager_->replaceToken(token->second)) {
      if (impressionReporter_) {
        impressionReporter_->reportImpression(*failure == WDFTokenParseError::kInvalidHeader
                                                  ? kWDFImpressionMeetingTokenMalformed
                                                  : kWDFImpressionMeetingTokenBadTimestamp);
      }
    }
  }
  auto destination = headers.find(kWDFRoutingDestinationHeaderKey);
  if (request->supportFerrowHeader() && destination != headers.end()) {
    statefulHeaderManager_->setFerrowRoutingDestination(destination->second);
  }
}
