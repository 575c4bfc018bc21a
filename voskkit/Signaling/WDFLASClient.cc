#include "voskkit/Signaling/WDFLASClient.h"

#include <utility>

#include "protos/wire/zintra/rtc/largeaudience/v1/broadcast_view_service.pb.h"

namespace las = zintra::rtc::largeaudience::v1;

WDFLASClient::WDFLASClient(std::shared_ptr<WDFGRPCClient> client, std::shared_ptr<WDFGRPCRequestSender> requestSender)
    : client_(std::move(client)), requestSender_(std::move(requestSender)) {}

void WDFLASClient::getMeetingBroadcastView(const las::GetMeetingBroadcastViewRequest& request, int64_t timeoutSeconds,
                                           Completion<las::MeetingBroadcastView> completion) {
  invoke(kWDFGetMeetingBroadcastViewPath, request.SerializeAsString(), timeoutSeconds, std::move(completion));
}

void WDFLASClient::reportViewerEvent(const las::ReportViewerEventRequest& request, int64_t timeoutSeconds,
                                     Completion<las::ReportViewerEventResponse> completion) {
  invoke(kWDFReportViewerEventPath, request.SerializeAsString(), timeoutSeconds, std::move(completion));
}

void WDFLASClient::joinViewer(const las::JoinViewerRequest& request, int64_t timeoutSeconds,
                              Completion<las::JoinViewerResponse> completion) {
  invoke(kWDFJoinViewerPath, request.SerializeAsString(), timeoutSeconds, std::move(completion));
}

template <class Response>
void WDFLASClient::invoke(const char* path, std::string request, int64_t timeoutSeconds,
                          Completion<Response> completion) {
  WDFGRPCRequestOptions options;
  options.retryPolicy = WDFRequestRetryPolicy::noRetryPolicy();
  options.supportFerrowHeader = false;
  options.requestTimeoutSeconds = static_cast<double>(timeoutSeconds);
  // The completion reads the headers from the request it belongs to, known
  // only once sendRequest returns; the request is held weakly so it does not
  // keep itself alive.
  auto holder = std::make_shared<std::weak_ptr<WDFGRPCRequest>>();
  *holder = requestSender_->sendRequest(
      path, std::move(request), std::move(options),
      [holder, completion = std::move(completion)](std::optional<std::string> bytes, std::optional<Error> error) {
        std::shared_ptr<WDFGRPCRequest> sent = holder->lock();
        Headers headers = sent ? sent->responseHeaders() : Headers();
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
      });
}
