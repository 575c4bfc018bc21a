#pragma once

// Supplies the access token of the account's delegate to meetings-API
// requests, refreshing it once after it was invalidated by an
// authentication failure, and the delegate's common request headers.
// Threading: main queue; token handlers may run on the authorizer's queue.
// Errors: none reach the caller: a token that cannot be had is nullopt and
// the failure is reported as impression 7640.

#include <functional>
#include <map>
#include <optional>
#include <string>

class WDFGRPCAuthDelegateWrapper {
 public:
  using TokenHandler = std::function<void(std::optional<std::string> token)>;

  virtual ~WDFGRPCAuthDelegateWrapper() = default;
  virtual void getToken(TokenHandler handler) = 0;
  virtual void refreshAndFetchToken(TokenHandler handler) = 0;
  // The next getToken refreshes first.
  virtual void invalidateToken() = 0;
  // Header name to value; empty when the delegate has none.
  virtual std::map<std::string, std::string> commonRequestHeaders() const = 0;
};
