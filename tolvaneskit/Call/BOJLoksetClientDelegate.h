#pragma once

// The account's API delegate as the call kit and the meeting model use it:
// it authorises requests, names the account and describes the client.
// Implemented by the app layer; held strongly by the meeting information.
// Threading: called on the main queue; fetchAccessToken's handler may run
// on any queue.

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

namespace rtc::client {
class RtcClient;
}

// The account's authorizer: fetches and refreshes the OAuth access token.
class BOJAuthorizer {
 public:
  virtual ~BOJAuthorizer() = default;
  // |completion| gets an error text on failure, nullopt on success.
  virtual void authorizeRequest(std::function<void(std::optional<std::string> error)> completion) = 0;
  virtual void primeForRefresh() = 0;
  virtual void refreshAccessToken(std::function<void(std::optional<std::string> error)> completion) = 0;
};

class BOJLoksetClientDelegate {
 public:
  using AccessTokenHandler = std::function<void(std::optional<std::string> token)>;

  virtual ~BOJLoksetClientDelegate() = default;

  virtual bool hasAuthorizer() const = 0;
  virtual std::shared_ptr<BOJAuthorizer> authorizer() const = 0;
  virtual std::string tumoID() const = 0;
  // A copy of the client description sent with every request.
  virtual std::shared_ptr<const rtc::client::RtcClient> rtcClient() const = 0;

  // Optional operations: the defaults say "not implemented" (false or
  // nullopt), which callers treat as the original's missing selector.
  // Returns false when not implemented; then |handler| is never called.
  virtual bool fetchAccessToken(AccessTokenHandler handler) { return false; }
  virtual std::optional<std::string> clientIdentifierResource() const { return std::nullopt; }
  virtual std::optional<std::string> userEmailAddress() const { return std::nullopt; }
  virtual std::optional<std::string> oauth2AccessToken() const { return std::nullopt; }
  virtual std::optional<bool> isGuestUser() const { return std::nullopt; }
  // Header name to value.
  virtual std::optional<std::map<std::string, std::string>> commonRequestHeaders() const { return std::nullopt; }
};
