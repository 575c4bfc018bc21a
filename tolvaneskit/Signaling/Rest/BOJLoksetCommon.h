#pragma once

// Class-level helpers of the media-session REST transport: the request
// header, the shared client version, the HTTP request templates, the guard
// on request URLs and the mapping of every failure to one small error code.
// Threading: every function may be called on any thread.
// Errors: the mapping functions never fail; unknown inputs map to 10 (or 3
// for an unlisted URL-loading code).

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/network/HttpMessage.h"
#include "protos/wire/chat/frontend/client_headers.pb.h"

class BOJLoksetClientDelegate;

// Where a transport failure comes from.
enum class BOJLoksetErrorDomain {
  // An HTTP status answered by the server (the fetch library's status domain).
  kHTTPStatus,
  // A URL-loading failure: |code| is one of the platform's negative codes.
  kURLLoading,
  // Anything else.
  kOther,
};

struct BOJLoksetFetchError {
  BOJLoksetErrorDomain domain = BOJLoksetErrorDomain::kOther;
  int64_t code = 0;
  // For a 400: the "error" member of the JSON body, when there is one.
  std::optional<std::string> jsonError;
  // A short text for the log; never holds request headers.
  std::string description;
};

// The platform's URL-loading codes the transport produces.
namespace BOJURLError {
inline constexpr int64_t kUnknown = -1;
inline constexpr int64_t kCancelled = -999;
inline constexpr int64_t kBadURL = -1000;
inline constexpr int64_t kTimedOut = -1001;
inline constexpr int64_t kUnsupportedURL = -1002;
inline constexpr int64_t kCannotFindHost = -1003;
inline constexpr int64_t kCannotConnectToHost = -1004;
inline constexpr int64_t kNetworkConnectionLost = -1005;
inline constexpr int64_t kHTTPTooManyRedirects = -1007;
inline constexpr int64_t kNotConnectedToInternet = -1009;
inline constexpr int64_t kBadServerResponse = -1011;
inline constexpr int64_t kCannotDecodeContentData = -1016;
inline constexpr int64_t kDataLengthExceedsMaximum = -1103;
inline constexpr int64_t kSecureConnectionFailed = -1200;
inline constexpr int64_t kServerCertificateUntrusted = -1202;
}  // namespace BOJURLError

// The kit's facts about this client, used in the request header and the
// user-agent text; a plain value so tests can set their own.
struct BOJLoksetEnvironment {
  std::string bundleIdentifier;
  std::string longVersion;
  int64_t clientVersion = 0;
  std::string systemVersion;
  std::string hardwareModel;
  std::string locale = "en";
  std::string uniqueDeviceID;

  // The kit's device, locale and version facts, read once.
  static const BOJLoksetEnvironment& current();
  std::string userAgent() const;
};

// The request line parts the transport sends: URL and header fields.
struct BOJLoksetHttpRequest {
  std::string url;
  platform::network::HttpHeaders headers;
};

// Outcome of resolving a path against the base URL.
struct BOJLoksetResolvedURL {
  // Empty when refused.
  std::string url;
  std::string refusal;
  bool ok() const { return !url.empty(); }
};

class BOJLoksetCommon {
 public:
  static uint64_t loksetErrorForFetcherError(const BOJLoksetFetchError& error);
  static uint64_t loksetErrorForClientResponseStatus(int32_t status);
  // The URL-loading code for a libcurl result (a CURLcode).
  static int64_t urlErrorForCurlCode(int curlCode);
  // The error for an HTTP status outside 200-299; reads "error" from a JSON
  // body of a 400.
  static BOJLoksetFetchError fetchErrorForHttpStatus(long status, std::string_view body);

  static chat::frontend::ClientRequestHeader requestHeaderWithDelegate(const BOJLoksetClientDelegate* delegate,
                                                                       const std::string& participantLogID,
                                                                       const BOJLoksetEnvironment& environment);
  // Made once per process from the current environment.
  static const chat::frontend::ClientClientVersion& versionProto();
  static chat::frontend::ClientClientVersion versionProtoFor(const BOJLoksetEnvironment& environment);

  static BOJLoksetHttpRequest requestForUrl(const std::string& url, const BOJLoksetEnvironment& environment);
  static BOJLoksetHttpRequest protoBufRequestForUrl(const std::string& url, const BOJLoksetEnvironment& environment);

  // |path| resolved against |baseURL|. Refused: a base that is not https
  // (http only on a loopback host), and a result whose scheme, host, port or
  // path prefix differs from the base's.
  static BOJLoksetResolvedURL resolve(const std::string& baseURL, const std::string& path);
  static bool isLoopbackHost(std::string_view host);

  // Marks a new socket's traffic with the VoIP class (DSCP EF, 0xB8).
  static void applyVoipServiceClass(int fd);

  // Base64 text to bytes; characters outside the alphabet are skipped.
  static std::string decodeBase64Lenient(std::string_view text);
};
