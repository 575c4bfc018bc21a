#pragma once

// The one call of the kit's REST transport that the media library's requests
// travel on: a serialised body to a path under the call's REST base, with
// extra headers and a time-out.
// Threading: may be called from any thread; the completion runs exactly once,
// on a queue of the transport's choosing. Code 0 means success; a response
// header without a value arrives as std::nullopt.

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>

class BOJStennicRestTransport {
 public:
  using ResponseHeaders = std::map<std::string, std::optional<std::string>>;
  using Completion =
      std::function<void(int64_t code, std::optional<std::string> body, ResponseHeaders responseHeaders)>;

  virtual ~BOJStennicRestTransport() = default;
  virtual void issueStennicLoksetRequest(std::string body, const std::string& path,
                                         std::map<std::string, std::string> additionalHeaders, double timeoutSeconds,
                                         Completion completion) = 0;
};
