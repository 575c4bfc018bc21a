#include "tolvaneskit/Signaling/Rest/BOJLoksetCommon.h"

#include <curl/curl.h>
#include <json/json.h>
#include <netinet/in.h>
#include <netinet/ip.h>
#include <sys/socket.h>

#include <cstdio>
#include <memory>
#include <random>

#include "tolvaneskit/Call/BOJLoksetClientDelegate.h"
#include "tolvaneskit/Categories/BOJDevice.h"
#include "tolvaneskit/Categories/BOJLocale.h"
#include "tolvaneskit/Categories/BOJVersion.h"
#include "protos/wire/rtc/client/rtc_client.pb.h"

namespace {

std::string loksetCommonLower(std::string_view text) {
  std::string lower(text);
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return lower;
}

struct LoksetCommonUrlParts {
  std::string scheme, host, port, path;
};

// Splits |url| with libcurl's parser; |base| (when given) resolves a relative
// |url| first.
std::optional<LoksetCommonUrlParts> loksetCommonParse(const std::string* base, const std::string& url,
                                                      std::string* full) {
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
  LoksetCommonUrlParts parts;
  auto scheme = part(CURLUPART_SCHEME, 0);
  auto host = part(CURLUPART_HOST, 0);
  auto port = part(CURLUPART_PORT, CURLU_DEFAULT_PORT);
  auto path = part(CURLUPART_PATH, 0);
  if (!scheme || !host || !port || !path) return std::nullopt;
  parts = {loksetCommonLower(*scheme), loksetCommonLower(*host), *port, *path};
  if (full) {
    auto whole = part(CURLUPART_URL, 0);
    if (!whole) return std::nullopt;
    *full = *whole;
  }
  return parts;
}

}  // namespace

const BOJLoksetEnvironment& BOJLoksetEnvironment::current() {
  static const BOJLoksetEnvironment environment = [] {
    BOJLoksetEnvironment e;
    e.bundleIdentifier = BOJBundleID();
    e.longVersion = BOJLongVersionString();
    e.clientVersion = BOJClientVersion();
    e.systemVersion = BOJSystemVersion();
    e.hardwareModel = BOJModelVersion();
    e.locale = BOJLocale();
    e.uniqueDeviceID = BOJUniqueDeviceID();
    return e;
  }();
  return environment;
}

std::string BOJLoksetEnvironment::userAgent() const {
  return BOJUserAgentFromParts(bundleIdentifier, longVersion, BOJIsPhone(), systemVersion, hardwareModel);
}

uint64_t BOJLoksetCommon::loksetErrorForFetcherError(const BOJLoksetFetchError& error) {
  switch (error.domain) {
    case BOJLoksetErrorDomain::kHTTPStatus:
      switch (error.code) {
        case 401:
        case 403:
          return 1;
        case 400:
          return error.jsonError == "invalid_grant" ? 1 : 2;
        case 304:
        case 412:
          return 2;
        case 404:
          return 4;
        case 413:
          return 9;
        default:
          return 10;
      }
    case BOJLoksetErrorDomain::kURLLoading:
      switch (error.code) {
        case -1013:
        case -1012:
        case -1102:
          return 1;
        case -2000:
        case -1003:
        case -1002:
        case -1000:
          return 2;
        case -1101:
        case -1100:
        case -1008:
          return 4;
        case -1001:
          return 6;
        case -1103:
          return 9;
        case -1011:
        case -1:
          return 10;
        default:
          return 3;
      }
    case BOJLoksetErrorDomain::kOther:
      return 10;
  }
  return 10;
}

uint64_t BOJLoksetCommon::loksetErrorForClientResponseStatus(int32_t status) {
  switch (status) {
    case 1:
      return 0;
    case 4:
    case 7:
    case 8:
      return 2;
    case 2:
    case 3:
      return 5;
    case 5:
    case 6:
    case 9:
    case 10:
    case 12:
      return 7;
    default:
      // 0, 11 and statuses this client does not know (above 12 or negative):
      // an unknown answer is no success.
      return 10;
  }
}

int64_t BOJLoksetCommon::urlErrorForCurlCode(int curlCode) {
  switch (static_cast<CURLcode>(curlCode)) {
    case CURLE_OPERATION_TIMEDOUT:
      return BOJURLError::kTimedOut;
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
      return BOJURLError::kCannotFindHost;
    case CURLE_COULDNT_CONNECT:
      return BOJURLError::kCannotConnectToHost;
    case CURLE_UNSUPPORTED_PROTOCOL:
      return BOJURLError::kUnsupportedURL;
    case CURLE_URL_MALFORMAT:
      return BOJURLError::kBadURL;
    case CURLE_SEND_ERROR:
    case CURLE_RECV_ERROR:
    case CURLE_PARTIAL_FILE:
      return BOJURLError::kNetworkConnectionLost;
    case CURLE_GOT_NOTHING:
    case CURLE_WEIRD_SERVER_REPLY:
      return BOJURLError::kBadServerResponse;
    case CURLE_TOO_MANY_REDIRECTS:
      return BOJURLError::kHTTPTooManyRedirects;
    case CURLE_BAD_CONTENT_ENCODING:
      return BOJURLError::kCannotDecodeContentData;
    case CURLE_FILESIZE_EXCEEDED:
      return BOJURLError::kDataLengthExceedsMaximum;
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
      return BOJURLError::kSecureConnectionFailed;
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CACERT_BADFILE:
      return BOJURLError::kServerCertificateUntrusted;
    case CURLE_ABORTED_BY_CALLBACK:
      return BOJURLError::kCancelled;
    default:
      return BOJURLError::kUnknown;
  }
}

BOJLoksetFetchError BOJLoksetCommon::fetchErrorForHttpStatus(long status, std::string_view body) {
  BOJLoksetFetchError error;
  error.domain = BOJLoksetErrorDomain::kHTTPStatus;
  error.code = status;
  error.description = "HTTP status " + std::to_string(status);
  if (status == 400 && !body.empty()) {
    Json::CharReaderBuilder builder;
    std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    Json::Value root;
    std::string errors;
    if (reader->parse(body.data(), body.data() + body.size(), &root, &errors) && root.isObject() &&
        root["error"].isString()) {
      error.jsonError = root["error"].asString();
    }
  }
  return error;
}

chat::frontend::ClientClientVersion BOJLoksetCommon::versionProtoFor(const BOJLoksetEnvironment& environment) {
  chat::frontend::ClientClientVersion version;
  version.set_client_id(chat::frontend::ClientClientVersion::IOS);
  version.set_build_type(chat::frontend::ClientClientVersion::PRODUCTION);
  version.set_major_version(environment.longVersion);
  version.set_version(environment.clientVersion);
  version.set_device_os_version(environment.systemVersion);
  version.set_device_hardware(environment.hardwareModel);
  return version;
}

const chat::frontend::ClientClientVersion& BOJLoksetCommon::versionProto() {
  static const chat::frontend::ClientClientVersion version = versionProtoFor(BOJLoksetEnvironment::current());
  return version;
}

chat::frontend::ClientRequestHeader BOJLoksetCommon::requestHeaderWithDelegate(
    const BOJLoksetClientDelegate* delegate, const std::string& participantLogID,
    const BOJLoksetEnvironment& environment) {
  chat::frontend::ClientRequestHeader header;
  *header.mutable_client_version() =
      &environment == &BOJLoksetEnvironment::current() ? versionProto() : versionProtoFor(environment);
  header.set_language_code(environment.locale);
  auto* identifier = header.mutable_client_identifier();
  if (!participantLogID.empty()) identifier->set_participant_log_id(participantLogID);
  std::optional<std::string> resource = delegate ? delegate->clientIdentifierResource() : std::nullopt;
  if (resource && !resource->empty()) {
    identifier->set_resource(*resource);
  } else {
    static thread_local std::mt19937 generator{std::random_device{}()};
    identifier->set_resource(std::to_string(static_cast<uint32_t>(generator())));
  }
  identifier->set_client_id(environment.uniqueDeviceID);
  if (delegate) {
    if (auto client = delegate->rtcClient()) *header.mutable_rtc_client() = *client;
  }
  return header;
}

BOJLoksetHttpRequest BOJLoksetCommon::requestForUrl(const std::string& url, const BOJLoksetEnvironment& environment) {
  BOJLoksetHttpRequest request;
  request.url = url;
  request.headers.set("User-Agent", environment.userAgent());
  return request;
}

BOJLoksetHttpRequest BOJLoksetCommon::protoBufRequestForUrl(const std::string& url,
                                                            const BOJLoksetEnvironment& environment) {
  BOJLoksetHttpRequest request = requestForUrl(url, environment);
  request.headers.add("Accept-Encoding", "gzip");
  request.headers.add("Content-Type", "application/x-protobuf");
  request.headers.add("X-Qalv-Encode-Response-If-Executable", "base64");
  return request;
}

bool BOJLoksetCommon::isLoopbackHost(std::string_view host) {
  return host == "127.0.0.1" || host == "localhost" || host == "[::1]" || host == "::1";
}

BOJLoksetResolvedURL BOJLoksetCommon::resolve(const std::string& baseURL, const std::string& path) {
  BOJLoksetResolvedURL result;
  auto base = loksetCommonParse(nullptr, baseURL, nullptr);
  if (!base) {
    result.refusal = "base URL is not a URL";
    return result;
  }
  if (base->scheme != "https" && !(base->scheme == "http" && isLoopbackHost(base->host))) {
    result.refusal = "base URL is not https";
    return result;
  }
  // Escapes the parser does not undo are refused outright.
  std::string lowerPath = loksetCommonLower(path);
  if (path.find('\\') != std::string::npos || lowerPath.find("%2e") != std::string::npos ||
      lowerPath.find("%2f") != std::string::npos) {
    result.refusal = "path has an escaped separator";
    return result;
  }
  std::string full;
  auto resolved = loksetCommonParse(&baseURL, path, &full);
  if (!resolved) {
    result.refusal = "path does not resolve";
    return result;
  }
  std::string prefix = base->path.substr(0, base->path.rfind('/') + 1);
  if (resolved->scheme != base->scheme || resolved->host != base->host || resolved->port != base->port ||
      resolved->path.compare(0, prefix.size(), prefix) != 0) {
    result.refusal = "path leaves the base URL";
    return result;
  }
  result.url = full;
  return result;
}

std::string BOJLoksetCommon::decodeBase64Lenient(std::string_view text) {
  std::string out;
  uint32_t buffer = 0;
  int bits = 0;
  for (char c : text) {
    int value;
    if (c >= 'A' && c <= 'Z') value = c - 'A';
    else if (c >= 'a' && c <= 'z') value = c - 'a' + 26;
    else if (c >= '0' && c <= '9') value = c - '0' + 52;
    else if (c == '+' || c == '-') value = 62;
    else if (c == '/' || c == '_') value = 63;
    else continue;
    buffer = (buffer << 6) | static_cast<uint32_t>(value);
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      out.push_back(static_cast<char>((buffer >> bits) & 0xFF));
    }
  }
  return out;
}

void BOJLoksetCommon::applyVoipServiceClass(int fd) {
  int tos = 0xB8;
  // One of the two fails for the other address family; either is harmless.
  setsockopt(fd, IPPROTO_IP, IP_TOS, &tos, sizeof tos);
  setsockopt(fd, IPPROTO_IPV6, IPV6_TCLASS, &tos, sizeof tos);
}
