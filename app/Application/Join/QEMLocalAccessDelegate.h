#pragma once

// The API delegate of a join without an account on the embedded meetings
// service: it authorises every request with the access token that service
// issued in this process (nothing is stored or built in). The meeting then
// takes the signed-in path; the app still joins as the guest it is.

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "tolvaneskit/Call/BOJLoksetClientDelegate.h"

class QEMLocalAccessDelegate final : public BOJLoksetClientDelegate {
 public:
  QEMLocalAccessDelegate(std::string accessToken, std::string user);

  bool hasAuthorizer() const override { return true; }
  std::shared_ptr<BOJAuthorizer> authorizer() const override { return authorizer_; }
  std::string tumoID() const override { return user_; }
  std::shared_ptr<const rtc::client::RtcClient> rtcClient() const override { return nullptr; }
  std::optional<std::string> oauth2AccessToken() const override { return accessToken_; }
  std::optional<bool> isGuestUser() const override { return false; }

 private:
  const std::string accessToken_;
  const std::string user_;
  std::shared_ptr<BOJAuthorizer> authorizer_;
};

// 32 random bytes as hex, from the system's generator; empty when it fails.
std::string QEMIssueLocalAccessToken();
