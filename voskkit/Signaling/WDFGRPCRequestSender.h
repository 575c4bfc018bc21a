#pragma once

// The retried, authenticated meetings-API request and the per-meeting sender
// that every request of the meeting model goes through. The sender puts the
// access token and the meeting headers (meeting token, routing destination,
// debug id, client description) on each attempt, retries transient failures
// (codes 4, 8, 13, 14 and attempt time-outs) with the request's policy,
// refreshes the token once after an authentication failure (16), and feeds
// the meeting token and routing destination of successful responses into
// the stateful header manager.
// Threading: main queue; completions run once, on the main queue.
// Ownership: the sender is the meeting's; keep the returned request only to
// cancel it. A cancelled request completes at once with the cancel error and
// never again.
// Errors: "io.grpc" errors (WDFGRPCErrors.h); the time-out of the last attempt
// is code 4; a plain cancel without an authentication error is code 2.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "app/Async/Error.h"
#include "voskkit/Signaling/WDFGRPCErrors.h"
#include "voskkit/Signaling/WDFRequestRetryPolicy.h"

enum class WDFGRPCRequestState : uint64_t {
  kIdle = 0,
  kInProgress = 1,
  kAuthenticationFailed = 2,
  kCancelled = 3,
  kCompleted = 4,
};

struct WDFGRPCRequestOptions {
  WDFRequestRetryPolicy retryPolicy = WDFRequestRetryPolicy::defaultRetryPolicy();
  // Send and read "x-ferrow-routing-destination" for this request.
  bool supportFerrowHeader = false;
  // Per attempt; 0 or less means 50 s.
  double requestTimeoutSeconds = 50.0;
  // Extra metadata copied into every attempt; keys lower-case.
  WDFGRPCMetadata requestHeaders;
};

// (serialised response, nullopt) or (nullopt, error); called exactly once.
using WDFGRPCRequestCompletion = std::function<void(std::optional<std::string> response, std::optional<Error> error)>;

// One logical request, across its attempts.
class WDFGRPCRequest {
 public:
  virtual ~WDFGRPCRequest() = default;
  virtual WDFGRPCRequestState state() const = 0;
  // Cancel with the kept authentication error, else code 2.
  virtual void cancel() = 0;
  virtual void cancelWithErrorCode(int code) = 0;
  // Ignored once cancelled or completed.
  virtual void cancelWithError(Error error) = 0;
  virtual bool hasRetriedAfterAuthFailed() const = 0;
  // The latest attempt's response metadata.
  virtual WDFGRPCMetadata responseHeaders() const = 0;
  // Seconds from the start of the final attempt to its response.
  virtual double completedRequestDuration() const = 0;
};

class WDFGRPCRequestSender {
 public:
  virtual ~WDFGRPCRequestSender() = default;
  // Creates the request for |methodPath| (see WDFGRPCClient.h) and starts it.
  virtual std::shared_ptr<WDFGRPCRequest> sendRequest(const std::string& methodPath, std::string request,
                                                      WDFGRPCRequestOptions options,
                                                      WDFGRPCRequestCompletion completion) = 0;
};

// Typed form: serialises |request| and parses the response as Response; a
// response that does not parse completes with code 13.
//
//   WDFSendRequest<v1::MeetingSpace>(sender, "/zintra.rtc.meetings.v1.MeetingSpaceService/ResolveMeetingSpace",
//                                    resolveRequest, {}, [](auto space, auto error) {...});
template <class Response, class Request>
std::shared_ptr<WDFGRPCRequest> WDFSendRequest(
    WDFGRPCRequestSender& sender, const std::string& methodPath, const Request& request, WDFGRPCRequestOptions options,
    std::function<void(std::shared_ptr<const Response> response, std::optional<Error> error)> completion) {
  return sender.sendRequest(
      methodPath, request.SerializeAsString(), std::move(options),
      [completion = std::move(completion)](std::optional<std::string> bytes, std::optional<Error> error) {
        if (error || !bytes) {
          completion(nullptr, error ? std::move(error) : WDFMakeGRPCError(13, "Response missing."));
          return;
        }
        auto response = std::make_shared<Response>();
        if (!response->ParseFromString(*bytes)) {
          completion(nullptr, WDFMakeGRPCError(13, "Response did not parse."));
          return;
        }
        completion(std::move(response), std::nullopt);
      });
}
