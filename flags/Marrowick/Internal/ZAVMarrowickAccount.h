#pragma once

#include <chrono>
#include <functional>
#include <optional>
#include <string>

#include "app/Async/Error.h"
#include "platform/dispatch/DispatchQueue.h"

// An account whose flags are synced.
class ZAVMarrowickAccount {
 public:
  using AuthTokenCompletion = std::function<void(std::optional<std::string> token,
                                                 std::optional<std::chrono::system_clock::time_point> expiry,
                                                 std::optional<Error> error)>;
  virtual ~ZAVMarrowickAccount() = default;
  // "" for the logged-out account.
  virtual std::string obfuscatedTumoID() const = 0;
  virtual std::string domain() const = 0;
  // The value of an Authorization header for the account's requests; none
  // when requests go without one.
  virtual std::optional<std::string> authorization() const = 0;
  virtual void requestAuthTokenWithQueue(platform::dispatch::QueuePtr queue, AuthTokenCompletion completion) = 0;
};

// The logged-out pseudo account: empty id and domain, no authorization, and
// a token request that completes at once, on the caller's thread, with
// nothing.
class ZAVMarrowickLoggedOutAccount : public ZAVMarrowickAccount {
 public:
  std::string obfuscatedTumoID() const override { return ""; }
  std::string domain() const override { return ""; }
  std::optional<std::string> authorization() const override { return std::nullopt; }
  void requestAuthTokenWithQueue(platform::dispatch::QueuePtr queue, AuthTokenCompletion completion) override {
    if (completion) completion(std::nullopt, std::nullopt, std::nullopt);
  }
};
