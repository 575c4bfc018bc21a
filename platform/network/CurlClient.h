#pragma once

// One HTTP request over a libcurl easy handle, shared by the program's
// libcurl users so that scheme rules, limits and timeouts are set in one
// place.
// Threading: a CurlClient is used by one thread at a time: the one that
// prepares it, then the one that performs it (or drives its handle).
// Ownership: the client owns its handle; a caller that drives the handle in
// its own multi handle removes it from there before the client is destroyed.
// Errors: a request that cannot be sent, a transfer that fails, a body over
// the limit and a body the sink refused come back as CurlError. A response
// of any status is a CurlResponse: the caller decides what a status means.

#include <curl/curl.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "platform/network/HttpMessage.h"

namespace platform::network {

// One part of a multipart/form-data body.
struct CurlFormPart {
  std::string name;
  std::string data;
  // Makes this a file part with that file name.
  std::optional<std::string> fileName;
  // Empty: none is sent.
  std::string contentType;

  static CurlFormPart field(std::string name, std::string data) { return {std::move(name), std::move(data), {}, {}}; }
  static CurlFormPart file(std::string name, std::string fileName, std::string data, std::string contentType) {
    return {std::move(name), std::move(data), std::move(fileName), std::move(contentType)};
  }
};

struct CurlRequest {
  // "HEAD" asks for no body.
  std::string method = "GET";
  std::string url;
  // Sent in order. Bodies always go at once (no "Expect: 100-continue").
  HttpHeaders headers;
  // Sent when not empty, and always for a POST.
  std::string body;
  // When not empty, the body is this form instead.
  std::vector<CurlFormPart> form;

  // The URL, and every redirect, must use one of these.
  std::vector<std::string> allowedSchemes{"http", "https"};
  // Zero: a redirect is answered like any other response.
  long maximumRedirects = 0;
  // Zero: none. The whole transfer must end within |timeout|.
  std::chrono::milliseconds timeout{0};
  std::chrono::milliseconds connectTimeout{0};
  // Fails the transfer after this long without a received byte.
  std::chrono::seconds stallTimeout{0};
  // Offer every content coding libcurl can decode, and decode it.
  bool acceptEncoding = false;

  // Bodies of responses outside 200-299 are dropped: not kept, not counted,
  // not passed to onBody.
  bool dropErrorBodies = false;
  // A longer body fails the transfer (kTooLarge); negative: no limit.
  int64_t maximumBodyBytes = -1;
  // When set, the body goes here chunk by chunk instead of into the
  // response. Returning false ends the transfer (kAborted).
  std::function<bool(std::string_view chunk)> onBody;
};

struct CurlResponse {
  long status = 0;
  // The header fields of the final response.
  HttpHeaders headers;
  // Empty when onBody took the body.
  std::string body;
};

struct CurlError {
  enum Kind {
    // Not a URL, or its scheme is not allowed; nothing was sent.
    kUnsupportedUrl,
    // libcurl could not start or finish the transfer; code says why.
    kTransport,
    kTooLarge,
    kAborted,
  };
  Kind kind = kTransport;
  // libcurl's code for the failure (for kUnsupportedUrl: the one libcurl
  // gives such a URL).
  CURLcode code = CURLE_OK;
  std::string message;
};

using CurlResult = std::variant<CurlResponse, CurlError>;

class CurlClient {
 public:
  explicit CurlClient(CurlRequest request);
  ~CurlClient();
  CurlClient(const CurlClient&) = delete;
  CurlClient& operator=(const CurlClient&) = delete;

  // Sends |request| on this thread and waits for the outcome.
  static CurlResult send(CurlRequest request);
  // libcurl's process-wide set-up, done once; the client does it itself.
  static void initializeLibrary();

  // Checks the URL and builds the handle. An error means nothing may be sent.
  std::optional<CurlError> prepare();
  // Runs the prepared transfer on this thread.
  CurlResult perform();

  // For a caller that drives the prepared handle in its own multi handle:
  // the handle, and the outcome once libcurl reported |code| for it.
  CURL* handle() const { return easy_; }
  CurlResult finish(CURLcode code);

  // While the body arrives (from onBody): the status of the response being
  // received and the body length it announced (-1 when it did not).
  long status() const;
  int64_t expectedBodyLength() const;

 private:
  static size_t writeCallback(char* bytes, size_t size, size_t count, void* self);
  static size_t headerCallback(char* bytes, size_t size, size_t count, void* self);
  size_t receive(const char* bytes, size_t length);
  void receiveHeader(std::string_view line);

  CurlRequest request_;
  CURL* easy_ = nullptr;
  curl_slist* headerList_ = nullptr;
  curl_mime* mime_ = nullptr;
  char errorBuffer_[CURL_ERROR_SIZE] = {};

  HttpHeaders responseHeaders_;
  std::string body_;
  int64_t received_ = 0;
  bool tooLarge_ = false;
  bool aborted_ = false;
};

}  // namespace platform::network
