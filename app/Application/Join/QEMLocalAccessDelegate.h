#pragma once

// The API delegate of meetings made without an account's delegate. Two
// forms: a signed-in user of the embedded meetings service, who authorises
// every request with the access token that service was given in this
// process (nothing is stored or built in); and a guest, who has no token at
// all: its meetings wait for the service's first meeting token, and its
// device is made once the guest has given its name.

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "tolvaneskit/Call/BOJLoksetClientDelegate.h"

class QEMLocalAccessDelegate final : public BOJLoksetClientDelegate {
 public:
  QEMLocalAccessDelegate(std::string accessToken, std::string user);
  static std::shared_ptr<QEMLocalAccessDelegate> makeGuest();

  bool hasAuthorizer() const override { return authorizer_ != nullptr; }
  std::shared_ptr<BOJAuthorizer> authorizer() const override { return authorizer_; }
  std::string tumoID() const override { return user_; }
  std::shared_ptr<const rtc::client::RtcClient> rtcClient() const override { return nullptr; }
  std::optional<std::string> oauth2AccessToken() const override { return accessToken_; }
  std::optional<bool> isGuestUser() const override { return !accessToken_.has_value(); }

 private:
  QEMLocalAccessDelegate() = default;

  // None for a guest.
  std::optional<std::string> accessToken_;
  std::string user_;
  std::shared_ptr<BOJAuthorizer> authorizer_;
};

// 32 random bytes as hex, from the system's generator; empty when it fails.
std::string QEMIssueLocalAccessToken();
