#include "orvandakit/Services/LumbrookDynamicLinks/DynamicLinkResolver.h"

#include <curl/curl.h>
#include <json/json.h>

#include <cctype>
#include <memory>
#include <sstream>

#include "app/Logging/FrontEnd/LogMessage.h"
#include "base/strings/percent_encoding.h"
#include "orvandakit/Common/Log/OrvandaLog.h"
#include "orvandakit/Services/LinkParser/Entities/URLParts.h"
#include "platform/storage/UserDefaults.h"

namespace {

constexpr size_t kMaxAnswerBytes = 64 * 1024;

size_t CollectBody(char* data, size_t size, size_t count, void* userData) {
  auto* body = static_cast<std::string*>(userData);
  const size_t bytes = size * count;
  // A resolver answer is a short JSON object; anything larger is refused.
  if (body->size() + bytes > kMaxAnswerBytes) return 0;
  body->append(data, bytes);
  return bytes;
}

}  // namespace

DynamicLinkResolverSettings DynamicLinkResolverSettingsFromDefaults() {
  DynamicLinkResolverSettings settings;
  if (auto defaults = platform::storage::UserDefaults::standard()) {
    settings.domain = defaults->stringForKey(kDynamicLinksDomainSettingKey).value_or("");
    settings.endpoint = defaults->stringForKey(kDynamicLinksResolverEndpointSettingKey).value_or("");
    settings.apiKey = defaults->stringForKey(kDynamicLinkAPIKeySettingKey).value_or("");
  }
  return settings;
}

bool DynamicLinkIsClaimed(const std::string& url, const DynamicLinkResolverSettings& settings) {
  const auto parts = SplitURL(url);
  if (!parts) return false;
  if (parts->scheme == kDynamicLinksScheme) return true;
  return parts->scheme == "https" && !settings.domain.empty() &&
         LowerASCII(parts->host) == LowerASCII(settings.domain);
}

bool DynamicLinkEndpointIsAllowed(const std::string& endpoint) {
  const auto parts = SplitURL(endpoint);
  if (!parts || parts->host.empty()) return false;
  if (parts->scheme == "https") return true;
  const std::string host = LowerASCII(parts->host);
  return parts->scheme == "http" && (host == "127.0.0.1" || host == "localhost");
}

std::optional<std::string> DynamicLinkCurlFetch(const std::string& url, const std::string& apiKey,
                                                std::chrono::milliseconds timeout) {
  std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> curl(curl_easy_init(), curl_easy_cleanup);
  if (!curl) return std::nullopt;
  std::string body;
  curl_slist* headers = nullptr;
  headers = curl_slist_append(headers, ("X-Api-Key: " + apiKey).c_str());
  headers = curl_slist_append(headers, "Accept: application/json");
  curl_easy_setopt(curl.get(), CURLOPT_URL, url.c_str());
  curl_easy_setopt(curl.get(), CURLOPT_HTTPHEADER, headers);
  curl_easy_setopt(curl.get(), CURLOPT_FOLLOWLOCATION, 0L);
  curl_easy_setopt(curl.get(), CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(curl.get(), CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(curl.get(), CURLOPT_TIMEOUT_MS, static_cast<long>(timeout.count()));
  curl_easy_setopt(curl.get(), CURLOPT_WRITEFUNCTION, CollectBody);
  curl_easy_setopt(curl.get(), CURLOPT_WRITEDATA, &body);
  const CURLcode result = curl_easy_perform(curl.get());
  long status = 0;
  curl_easy_getinfo(curl.get(), CURLINFO_RESPONSE_CODE, &status);
  curl_slist_free_all(headers);
  if (result != CURLE_OK || status != 200) {
    orvandakit::Log::error([&] {
      return LogMessage{"DynamicLinks: resolver request failed, curl ", LogValue(static_cast<long>(result), "%ld"),
                        ", status ", LogValue(status, "%ld")};
    });
    return std::nullopt;
  }
  return body;
}

HttpDynamicLinkResolver::HttpDynamicLinkResolver(DynamicLinkResolverSettings settings)
    : HttpDynamicLinkResolver(std::move(settings), DynamicLinkCurlFetch) {}

std::optional<ResolvedDynamicLink> HttpDynamicLinkResolver::resolveUniversalLink(const std::string& url) {
  const auto parts = SplitURL(url);
  if (!parts || parts->scheme != "https" || settings_.domain.empty() ||
      LowerASCII(parts->host) != LowerASCII(settings_.domain)) {
    return std::nullopt;
  }
  return resolve(url, parts->query);
}

std::optional<ResolvedDynamicLink> HttpDynamicLinkResolver::resolveCustomSchemeURL(const std::string& url) {
  const auto parts = SplitURL(url);
  if (!parts || parts->scheme != kDynamicLinksScheme) return std::nullopt;
  return resolve(url, parts->query);
}

std::optional<ResolvedDynamicLink> HttpDynamicLinkResolver::pendingLink() {
  if (!DynamicLinkEndpointIsAllowed(settings_.endpoint)) return std::nullopt;
  return ask(settings_.endpoint);
}

std::optional<ResolvedDynamicLink> HttpDynamicLinkResolver::resolve(const std::string& url, const std::string& query) {
  if (auto target = QueryValue(query, "link")) {
    ResolvedDynamicLink link;
    if (!target->empty()) link.targetURL = *target;
    return link;
  }
  if (!DynamicLinkEndpointIsAllowed(settings_.endpoint)) {
    orvandakit::Log::error("DynamicLinks: no usable resolver endpoint for a short link.");
    return std::nullopt;
  }
  const char separator = settings_.endpoint.find('?') == std::string::npos ? '?' : '&';
  return ask(settings_.endpoint + separator + "link=" + strings::PercentEncodeUnreserved(url));
}

std::optional<ResolvedDynamicLink> HttpDynamicLinkResolver::ask(const std::string& requestURL) {
  const auto body = fetch_ ? fetch_(requestURL, settings_.apiKey, settings_.timeout) : std::nullopt;
  if (!body) return std::nullopt;
  Json::Value answer;
  Json::CharReaderBuilder builder;
  std::string errors;
  std::istringstream stream(*body);
  if (!Json::parseFromStream(builder, stream, &answer, &errors) || !answer.isObject()) {
    orvandakit::Log::error("DynamicLinks: the resolver's answer is no JSON object.");
    return std::nullopt;
  }
  const Json::Value& link = answer["link"];
  ResolvedDynamicLink resolved;
  if (link.isString()) {
    if (!link.asString().empty()) resolved.targetURL = link.asString();
  } else if (!link.isNull()) {
    orvandakit::Log::error("DynamicLinks: the resolver's \"link\" is no string.");
    return std::nullopt;
  }
  return resolved;
}
