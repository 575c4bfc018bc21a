#pragma once

// The transport of the meetings API (and of the large-audience and
// support-data back ends): sends one unary call, no retries. Every call is
// named by its gRPC path, "/" package "." service "/" method, e.g.
// "/zintra.rtc.meetings.v1.MeetingSpaceService/ResolveMeetingSpace"; the
// path's package picks the back end. Requests and responses travel as
// serialised messages so the client needs no per-service stubs in its
// interface; WDFGRPCRequestSender.h has the typed helper.
// Threading: main queue; the handler runs once, on the main queue.
// Errors: a failed call's handler gets WDFMakeGRPCError(status, message,
// trailers); a back end made with environment 0 has no channel and fails its
// calls at once with code 12 (unimplemented).

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "app/Async/Error.h"
#include "voskkit/Signaling/WDFGRPCErrors.h"

struct WDFGRPCCallOptions {
  // Sent as the call's bearer credentials when present.
  std::optional<std::string> oauth2AccessToken;
  // Extra request metadata; keys lower-case.
  WDFGRPCMetadata requestHeaders;
  // The call's deadline; 0 or less: none.
  double timeoutSeconds = 0;
};

// (serialised response, nullopt) on success, (nullopt, error) on failure.
using WDFGRPCResponseHandler = std::function<void(std::optional<std::string> response, std::optional<Error> error)>;

// One started call.
class WDFGRPCCall {
 public:
  virtual ~WDFGRPCCall() = default;
  // The handler then gets code 1 (cancelled), unless it already ran.
  virtual void cancel() = 0;
  // The server's initial metadata; empty until it arrives.
  virtual WDFGRPCMetadata responseHeaders() const = 0;
};

class WDFGRPCClient {
 public:
  virtual ~WDFGRPCClient() = default;
  virtual std::shared_ptr<WDFGRPCCall> startUnaryCall(const std::string& methodPath, std::string request,
                                                      WDFGRPCCallOptions options, WDFGRPCResponseHandler handler) = 0;
};
