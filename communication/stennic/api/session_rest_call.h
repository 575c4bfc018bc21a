#pragma once

// One typed REST call of the media library's session client: the request,
// the response slot, the headers both ways and what to do on completion.
// Shared between the client and whoever completes it.
// Threading: completed on the signalling thread.

#include <functional>
#include <map>
#include <memory>
#include <string>

#include "absl/status/status.h"

namespace stennic {

template <class Request, class Response>
struct SessionRestCall {
  Request request;
  std::unique_ptr<Response> response;
  // Whole call, in seconds; 0 or less means the client's default.
  double timeout_seconds = 0;
  std::map<std::string, std::string> request_headers;
  std::map<std::string, std::string> response_headers;
  std::function<void(std::shared_ptr<SessionRestCall> call, const absl::Status& status)> on_complete;
  // When set and it returns true it owns what follows (e.g. a retry): the
  // response and on_complete are left alone.
  std::function<bool(std::unique_ptr<Response>& response, const absl::Status& status)> intercept;
};

}  // namespace stennic
