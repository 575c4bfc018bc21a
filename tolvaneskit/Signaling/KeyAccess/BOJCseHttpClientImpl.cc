#include "tolvaneskit/Signaling/KeyAccess/BOJCseHttpClientImpl.h"

#include <curl/curl.h>

#include <memory>
#include <optional>
#include <variant>

#include "app/Logging/EUKLog.h"
#include "platform/dispatch/DispatchQueue.h"
#include "platform/network/CurlClient.h"

namespace {

// Answers of a key service are small; a larger one is refused.
constexpr int64_t kCseMaximumBodyBytes = 1 << 20;

struct CseUrlOrigin {
  std::string scheme, host, port;
  bool operator==(const CseUrlOrigin&) const = default;
};

// |url| (resolved against |base| when given) and its origin.
std::optional<std::pair<std::string, CseUrlOrigin>> cseResolve(const std::string* base, const std::string& url) {
  std::unique_ptr<CURLU, decltype(&curl_url_cleanup)> handle(curl_url(), &curl_url_cleanup);
  if (!handle) return std::nullopt;
  if (base && curl_url_set(handle.get(), CURLUPART_URL, base->c_str(), 0) != CURLUE_OK) return std::nullopt;
  if (curl_url_set(handle.get(), CURLUPART_URL, url.c_str(), 0) != CURLUE_OK) return std::nullopt;
  auto part = [&](CURLUPart which, unsigned flags) -> std::optional<std::string> {
    char* value = nullptr;
    if (curl_url_get(handle.get(), which, &value, flags) != CURLUE_OK) return std::nullopt;
    std::string text(value);
    curl_free(value);
    return text;
  };
  auto whole = part(CURLUPART_URL, 0);
  auto scheme = part(CURLUPART_SCHEME, 0);
  auto host = part(CURLUPART_HOST, 0);
  auto port = part(CURLUPART_PORT, CURLU_DEFAULT_PORT);
  if (!whole || !scheme || !host || !port) return std::nullopt;
  return std::pair{*whole, CseUrlOrigin{*scheme, *host, *port}};
}

apps_cse::HttpResponse cseFailure(int code, std::string message) {
  apps_cse::HttpResponse response;
  response.error = apps_cse::HttpClientError{std::move(message), code};
  return response;
}

}  // namespace

BOJCseHttpClientImpl::BOJCseHttpClientImpl(BOJCseHttpClientOptions options) : options_(std::move(options)) {}

apps_cse::HttpResponse BOJCseHttpClientImpl::Get(const apps_cse::HttpGetRequest& request) {
  return perform("GET", request.url, {}, request.headers, request.timeoutMs);
}

apps_cse::HttpResponse BOJCseHttpClientImpl::Post(const apps_cse::HttpPostRequest& request) {
  return perform("POST", request.url, request.body, request.headers, request.timeoutMs);
}

apps_cse::HttpResponse BOJCseHttpClientImpl::perform(const std::string& method, const std::string& url,
                                                     const std::string& body,
                                                     const std::map<std::string, std::string>& headers,
                                                     std::optional<int64_t> timeoutMs) {
  if (platform::dispatch::isMainThread()) {
    return cseFailure(apps_cse::HttpClientError::kFailure, "CSE Http operation on main thread is not supported.");
  }
  using Clock = std::chrono::steady_clock;
  const Clock::time_point deadline =
      Clock::now() + (timeoutMs ? std::chrono::milliseconds(std::max<int64_t>(*timeoutMs, 0)) : options_.defaultTimeout);
  auto target = cseResolve(nullptr, url);
  if (!target) return cseFailure(apps_cse::HttpClientError::kFailure, "CSE Http operation refused: not a URL.");
  const CseUrlOrigin origin = target->second;
  const bool plainAllowed = options_.allowLoopbackHttp && origin.scheme == "http" && origin.host == "127.0.0.1";
  if (origin.scheme != "https" && !plainAllowed) {
    return cseFailure(apps_cse::HttpClientError::kFailure, "CSE Http operation refused: not https.");
  }
  std::string currentMethod = method;
  std::string currentURL = target->first;
  EUK_LOG_INFO("CSE Http operation starting.");
  for (int redirects = 0;; ++redirects) {
    auto remaining = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    if (remaining.count() <= 0) {
      EUK_LOG_ERROR("CSE Http operation timed out.");
      return cseFailure(apps_cse::HttpClientError::kTimeout, "CSE Http operation timed out.");
    }
    platform::network::CurlRequest curlRequest;
    curlRequest.method = currentMethod;
    curlRequest.url = currentURL;
    for (const auto& [name, value] : headers) curlRequest.headers.set(name, value);
    if (currentMethod == "POST") curlRequest.body = body;
    curlRequest.allowedSchemes = {origin.scheme};
    curlRequest.maximumRedirects = 0;
    curlRequest.timeout = remaining;
    curlRequest.maximumBodyBytes = kCseMaximumBodyBytes;
    platform::network::CurlClient client(std::move(curlRequest));
    if (auto error = client.prepare()) {
      EUK_LOG_ERROR("CSE Http operation completed with error: %@", error->message);
      return cseFailure(apps_cse::HttpClientError::kFailure, error->message);
    }
    // Verification stays on (libcurl's default); a test names its own root.
    curl_easy_setopt(client.handle(), CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(client.handle(), CURLOPT_SSL_VERIFYHOST, 2L);
    if (!options_.caFile.empty()) curl_easy_setopt(client.handle(), CURLOPT_CAINFO, options_.caFile.c_str());
    EUK_LOG_INFO("CSE Http operation waiting for completion.");
    platform::network::CurlResult result = client.perform();
    if (auto* error = std::get_if<platform::network::CurlError>(&result)) {
      if (error->kind == platform::network::CurlError::kTransport && error->code == CURLE_OPERATION_TIMEDOUT) {
        EUK_LOG_ERROR("CSE Http operation timed out.");
        return cseFailure(apps_cse::HttpClientError::kTimeout, "CSE Http operation timed out.");
      }
      // libcurl's message names the failure, never the body.
      EUK_LOG_ERROR("CSE Http operation completed with error: %@", error->message);
      return cseFailure(apps_cse::HttpClientError::kFailure, error->message);
    }
    auto& curlResponse = std::get<platform::network::CurlResponse>(result);
    auto location = curlResponse.headers.get("Location");
    if (curlResponse.status >= 300 && curlResponse.status < 400 && location) {
      auto next = cseResolve(&currentURL, *location);
      if (!next || !(next->second == origin)) {
        EUK_LOG_ERROR("CSE Http operation completed with error: %@", "redirect leaves the host");
        apps_cse::HttpResponse refused =
            cseFailure(apps_cse::HttpClientError::kFailure, "CSE Http redirect leaves the host.");
        refused.statusCode = static_cast<int>(curlResponse.status);
        return refused;
      }
      if (redirects >= options_.maximumRedirects) {
        EUK_LOG_ERROR("CSE Http operation completed with error: %@", "too many redirects");
        return cseFailure(apps_cse::HttpClientError::kFailure, "CSE Http operation: too many redirects.");
      }
      if (curlResponse.status != 307 && curlResponse.status != 308) currentMethod = "GET";
      currentURL = next->first;
      continue;
    }
    EUK_LOG_INFO("CSE Http operation completed successfully.");
    apps_cse::HttpResponse response;
    response.statusCode = static_cast<int>(curlResponse.status);
    for (const auto& [name, value] : curlResponse.headers.fields()) response.headers[name] = value;
    response.body = std::move(curlResponse.body);
    return response;
  }
}

void BOJCseMetricsRecorderImpl::Record(const apps_cse::RecordRequest&) {
  EUK_LOG_INFO("CSE MetricsRecorder stub Record() invoked.");
}
