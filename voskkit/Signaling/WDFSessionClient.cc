#include "voskkit/Signaling/WDFSessionClient.h"

#include <cctype>
#include <utility>

#include "protos/wire/communication/rtctools/proto/support_data_writer_service.pb.h"
#include "protos/wire/zintra/rtc/meetings/v1/media_session_service.pb.h"

namespace {

// The typed completion of one request: parses the response, hands over the
// request's response headers.
template <class Response, class Completion>
WDFGRPCRequestCompletion sessionClientCompletion(std::shared_ptr<std::weak_ptr<WDFGRPCRequest>> holder,
                                                 Completion completion) {
  return [holder, completion = std::move(completion)](std::optional<std::string> bytes, std::optional<Error> error) {
    std::shared_ptr<WDFGRPCRequest> request = holder->lock();
    BOJSessionClient::Headers headers = request ? request->responseHeaders() : BOJSessionClient::Headers();
    if (!completion) return;
    if (error) {
      completion(nullptr, std::move(headers), std::move(error));
      return;
    }
    auto response = std::make_shared<Response>();
    if (!bytes || !response->ParseFromString(*bytes)) {
      completion(nullptr, std::move(headers), WDFMakeGRPCError(13, "Response did not parse."));
      return;
    }
    completion(std::move(response), std::move(headers), std::nullopt);
  };
}

}  // namespace

WDFSessionClient::WDFSessionClient(std::shared_ptr<WDFGRPCClient> client,
                                   std::shared_ptr<WDFGRPCRequestSender> requestSender)
    : client_(std::move(client)), requestSender_(std::move(requestSender)) {}

void WDFSessionClient::createMediaSession(const zintra::rtc::meetings::v1::CreateMediaSessionRequest& request,
                                          const std::map<std::string, std::string>& requestHeaders,
                                          int64_t timeoutSeconds, MediaSessionCompletion completion) {
  invoke(kWDFCreateMediaSessionPath, request.SerializeAsString(), requestHeaders, timeoutSeconds,
         std::move(completion));
}

void WDFSessionClient::updateMediaSession(const zintra::rtc::meetings::v1::UpdateMediaSessionRequest& request,
                                          const std::map<std::string, std::string>& requestHeaders,
                                          int64_t timeoutSeconds, MediaSessionCompletion completion) {
  invoke(kWDFUpdateMediaSessionPath, request.SerializeAsString(), requestHeaders, timeoutSeconds,
         std::move(completion));
}

void WDFSessionClient::getMediaSession(const zintra::rtc::meetings::v1::GetMediaSessionRequest& request,
                                       const std::map<std::string, std::string>& requestHeaders,
                                       int64_t timeoutSeconds, MediaSessionCompletion completion) {
  invoke(kWDFGetMediaSessionPath, request.SerializeAsString(), requestHeaders, timeoutSeconds, std::move(completion));
}

void WDFSessionClient::invoke(const char* path, std::string request,
                              const std::map<std::string, std::string>& requestHeaders, int64_t timeoutSeconds,
                              MediaSessionCompletion completion) {
  WDFGRPCRequestOptions options;
  options.retryPolicy = WDFRequestRetryPolicy::noRetryPolicy();
  options.supportFerrowHeader = true;
  // The sender's own headers still win over these.
  for (const auto& [key, value] : requestHeaders) {
    std::string lower = key;
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    options.requestHeaders.erase(lower);
    options.requestHeaders.emplace(lower, value);
  }
  options.requestTimeoutSeconds = static_cast<double>(timeoutSeconds);
  auto holder = std::make_shared<std::weak_ptr<WDFGRPCRequest>>();
  *holder = requestSender_->sendRequest(
      path, std::move(request), std::move(options),
      sessionClientCompletion<zintra::rtc::meetings::v1::MediaSession>(holder, std::move(completion)));
}

WDFRTCSupportClient::WDFRTCSupportClient(std::shared_ptr<WDFGRPCClient> client,
                                         std::shared_ptr<WDFGRPCRequestSender> requestSender)
    : client_(std::move(client)), requestSender_(std::move(requestSender)) {}

void WDFRTCSupportClient::writeSessionLog(const communication::rtctools::proto::WriteConferenceSessionLogRequest& request,
                                          int64_t timeoutSeconds, SessionLogCompletion completion) {
  WDFGRPCRequestOptions options;
  options.retryPolicy = WDFRequestRetryPolicy::noRetryPolicy();
  options.supportFerrowHeader = false;
  options.requestTimeoutSeconds = static_cast<double>(timeoutSeconds);
  auto holder = std::make_shared<std::weak_ptr<WDFGRPCRequest>>();
  *holder = requestSender_->sendRequest(
      kWDFWriteConferenceSessionLogPath, request.SerializeAsString(), std::move(options),
      sessionClientCompletion<communication::rtctools::proto::WriteConferenceSessionLogResponse>(
          holder, std::move(completion)));
}
