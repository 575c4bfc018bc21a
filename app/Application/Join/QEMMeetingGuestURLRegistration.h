#pragma once

// The meeting guest's claim on meeting links, as the host app router sees
// it: the meetings web host, one path segment as meeting code. An accepted
// link is handed to |join| with its code; a refused one answers an error
// whose description says why. Stands in for the meeting guest's router until
// its full link handling exists.

#include <functional>
#include <string>

#include "qem/Services/AppRouter/QEMAppRouterGuestRegistrationService.h"

inline constexpr const char* kQEMMeetingLinkErrorDomain = "QEMMeetingLinkErrorDomain";

class QEMMeetingGuestURLRegistration final : public QEMAppRouterGuestRegistrationService {
 public:
  using JoinHandler = std::function<void(const std::string& meetingCode)>;

  QEMMeetingGuestURLRegistration(std::string webHost, JoinHandler join);

  Claims supportedURLs() const override;
  Claims supportedSchemes() const override { return {}; }
  Claims supportedUserActivityTypes() const override { return {}; }
  Claims supportedIntentClasses() const override { return {}; }
  bool canOpenURL(const platform::app::URL& url, const QEMLinkSource& linkSource) override;
  bool canContinueUserActivity(const platform::app::UserActivity&) override { return false; }
  bool requestOpenURL(const platform::app::URL& url, const QEMLinkSource& linkSource,
                      std::optional<Error>& error) override;
  std::optional<std::string> targetAccountForUserActivity(const platform::app::UserActivity&) override {
    return std::nullopt;
  }
  bool continueUserActivity(const platform::app::UserActivity&, RestorationHandler) override { return false; }

 private:
  const std::string webHost_;
  const JoinHandler join_;
};
