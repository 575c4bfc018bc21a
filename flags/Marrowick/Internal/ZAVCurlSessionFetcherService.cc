#include <curl/curl.h>

#include <mutex>

#include "flags/Marrowick/Internal/ZAVSessionFetcherService.h"

namespace {

constexpr size_t kMaximumResponseBytes = size_t{64} << 20;

struct Transfer {
  std::string body;
  bool tooLarge = false;
};

size_t appendBody(char* data, size_t size, size_t count, void* context) {
  auto* transfer = static_cast<Transfer*>(context);
  size_t bytes = size * count;
  if (transfer->body.size() + bytes > kMaximumResponseBytes) {
    transfer->tooLarge = true;
    return 0;
  }
  transfer->body.append(data, bytes);
  return bytes;
}

void initializeCurlOnce() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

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
  std::optional<platform::network::Url> url = platform::network::Url::parse(request.url);
  if (!url || (url->scheme != "http" && url->scheme != "https")) {
    error = urlError(kZAVURLErrorBadURL, "Unsupported URL: " + request.url);
    return;
  }
  initializeCurlOnce();
  CURL* curl = curl_easy_init();
  if (!curl) {
    error = urlError(kZAVURLErrorUnknown, "Could not start a transfer");
    return;
  }
  Transfer transfer;
  curl_slist* headers = nullptr;
  for (const auto& [name, value] : request.headers.fields()) {
    headers = curl_slist_append(headers, (name + ": " + value).c_str());
  }
  // Send the body at once instead of waiting for a 100-continue.
  headers = curl_slist_append(headers, "Expect:");
  curl_easy_setopt(curl, CURLOPT_URL, request.url.c_str());
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, request.method.c_str());
  if (request.method == "POST" || !request.body.empty()) {
    curl_easy_setopt(curl, CURLOPT_POST, 1L);
    curl_easy_setopt(curl, CURLOPT_POSTFIELDS, request.body.data());
    curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body.size()));
  }
  curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, appendBody);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &transfer);
  curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, static_cast<long>(request.timeoutSeconds * 1000));
  CURLcode result = curl_easy_perform(curl);
  long status = 0;
  curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
  curl_slist_free_all(headers);
  curl_easy_cleanup(curl);
  if (transfer.tooLarge) {
    error = urlError(kZAVURLErrorBadServerResponse, "Response too large");
  } else if (result != CURLE_OK) {
    error = urlError(urlErrorCode(result), curl_easy_strerror(result));
  } else if (status < 200 || status > 299) {
    error = Error(kZAVHTTPStatusErrorDomain, status, {{"data", transfer.body}});
  } else {
    data = std::move(transfer.body);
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
