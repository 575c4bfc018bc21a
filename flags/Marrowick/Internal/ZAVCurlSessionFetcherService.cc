#include <variant>

#include "flags/Marrowick/Internal/ZAVSessionFetcherService.h"
#include "platform/network/CurlClient.h"

namespace {

constexpr int64_t kMaximumResponseBytes = int64_t{64} << 20;

Error urlError(long code, const std::string& description) {
  return Error(kZAVURLErrorDomain, code, {{kErrorLocalizedDescriptionKey, description}});
}

long urlErrorCode(CURLcode code) {
  switch (code) {
    case CURLE_URL_MALFORMAT:
    case CURLE_UNSUPPORTED_PROTOCOL:
      return kZAVURLErrorBadURL;
    case CURLE_OPERATION_TIMEDOUT:
      return kZAVURLErrorTimedOut;
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
      return kZAVURLErrorNotConnectedToInternet;
    case CURLE_COULDNT_CONNECT:
      return kZAVURLErrorCannotConnectToHost;
    case CURLE_WEIRD_SERVER_REPLY:
    case CURLE_GOT_NOTHING:
    case CURLE_RECV_ERROR:
    case CURLE_PARTIAL_FILE:
    case CURLE_BAD_CONTENT_ENCODING:
      return kZAVURLErrorBadServerResponse;
    default:
      return kZAVURLErrorUnknown;
  }
}

void performFetch(const ZAVFetchRequest& request, std::optional<std::string>& data, std::optional<Error>& error) {
  platform::network::CurlRequest fetch;
  fetch.method = request.method;
  fetch.url = request.url;
  fetch.headers = request.headers;
  fetch.body = request.body;
  fetch.timeout = std::chrono::milliseconds(static_cast<int64_t>(request.timeoutSeconds * 1000));
  fetch.maximumBodyBytes = kMaximumResponseBytes;
  platform::network::CurlResult result = platform::network::CurlClient::send(std::move(fetch));
  if (const auto* failure = std::get_if<platform::network::CurlError>(&result)) {
    switch (failure->kind) {
      case platform::network::CurlError::kUnsupportedUrl:
        error = urlError(kZAVURLErrorBadURL, "Unsupported URL: " + request.url);
        break;
      case platform::network::CurlError::kTooLarge:
        error = urlError(kZAVURLErrorBadServerResponse, "Response too large");
        break;
      default:
        error = urlError(urlErrorCode(failure->code), curl_easy_strerror(failure->code));
        break;
    }
    return;
  }
  auto& response = std::get<platform::network::CurlResponse>(result);
  if (response.status < 200 || response.status > 299) {
    error = Error(kZAVHTTPStatusErrorDomain, response.status, {{"data", std::move(response.body)}});
  } else {
    data = std::move(response.body);
  }
}

}  // namespace

ZAVCurlSessionFetcherService::ZAVCurlSessionFetcherService(platform::dispatch::QueuePtr callbackQueue)
    : callbackQueue_(std::move(callbackQueue)),
      transferQueue_(platform::dispatch::DispatchQueue::createConcurrent("ZAVCurlSessionFetcherService")) {}

void ZAVCurlSessionFetcherService::fetch(ZAVFetchRequest request, Completion completion) {
  platform::dispatch::QueuePtr callbackQueue = callbackQueue_;
  transferQueue_->async([request = std::move(request), completion = std::move(completion), callbackQueue] {
    std::optional<std::string> data;
    std::optional<Error> error;
    performFetch(request, data, error);
    if (!completion) return;
    auto deliver = [completion, data = std::move(data), error = std::move(error)] { completion(data, error); };
    if (callbackQueue) {
      callbackQueue->async(std::move(deliver));
    } else {
      deliver();
    }
  });
}
