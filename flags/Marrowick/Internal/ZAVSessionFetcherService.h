#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "app/Async/Error.h"
#include "platform/dispatch/DispatchQueue.h"
#include "platform/network/HttpMessage.h"

// The HTTP fetch facility of the flag syncs: one request, one completion
// delivered on the service's callback queue.

// Transfer failures: codes of the platform's URL-loading errors.
inline constexpr const char* kZAVURLErrorDomain = "NSURLErrorDomain";
enum ZAVURLErrorCode : long {
  kZAVURLErrorUnknown = -1,
  kZAVURLErrorBadURL = -1000,
  kZAVURLErrorTimedOut = -1001,
  kZAVURLErrorCannotConnectToHost = -1004,
  kZAVURLErrorNotConnectedToInternet = -1009,
  kZAVURLErrorBadServerResponse = -1011,
};
// A response outside 200-299: the code is the HTTP status.
inline constexpr const char* kZAVHTTPStatusErrorDomain = "com.zintra.HTTPStatus";

struct ZAVFetchRequest {
  std::string method = "POST";
  std::string url;
  platform::network::HttpHeaders headers;
  std::string body;
  // Names the fetch in the fetch layer's logs.
  std::string comment;
  double timeoutSeconds = 60;
};

class ZAVSessionFetcherService {
 public:
  // The body, or an error; never both.
  using Completion = std::function<void(std::optional<std::string> data, std::optional<Error> error)>;
  virtual ~ZAVSessionFetcherService() = default;
  virtual void fetch(ZAVFetchRequest request, Completion completion) = 0;
};

// Over libcurl: http and https only, no redirects to other schemes, bodies
// up to 64 MiB. Transfers run on a background queue; completions go to
// |callbackQueue|.
class ZAVCurlSessionFetcherService : public ZAVSessionFetcherService,
                                     public std::enable_shared_from_this<ZAVCurlSessionFetcherService> {
 public:
  explicit ZAVCurlSessionFetcherService(platform::dispatch::QueuePtr callbackQueue);
  void fetch(ZAVFetchRequest request, Completion completion) override;

 private:
  platform::dispatch::QueuePtr callbackQueue_;
  platform::dispatch::QueuePtr transferQueue_;
};
