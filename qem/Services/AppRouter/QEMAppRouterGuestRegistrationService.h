#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>

#include "app/Async/Error.h"
#include "app/ServiceRegistry/SRLAPI.h"
#include "platform/app/Application.h"
#include "qem/Services/AppRouter/QEMLinkSource.h"

// What a guest binds (one or more times) to receive routed URLs and user
// activities. The claim tables map an identifier to the claimed guest (a
// guest app identifier of the tab bar).
class QEMAppRouterGuestRegistrationService {
 public:
  using Claims = std::map<std::string, int32_t>;
  using RestorationHandler = std::function<void(const std::vector<std::shared_ptr<void>>&)>;

  virtual ~QEMAppRouterGuestRegistrationService() = default;

  // Lower-case URL prefixes: host followed by path ("meet.zintra.com/").
  virtual Claims supportedURLs() const = 0;
  // Lower-case URL schemes.
  virtual Claims supportedSchemes() const = 0;
  virtual Claims supportedUserActivityTypes() const = 0;
  virtual Claims supportedIntentClasses() const = 0;

  // Tie-breaks when several registrations claim one input.
  virtual bool canOpenURL(const platform::app::URL& url, const QEMLinkSource& linkSource) = 0;
  virtual bool canContinueUserActivity(const platform::app::UserActivity& activity) = 0;

  // Opens the URL once its guest is on screen; sets |error| exactly when it
  // answers false.
  virtual bool requestOpenURL(const platform::app::URL& url, const QEMLinkSource& linkSource,
                              std::optional<Error>& error) = 0;
  // The account (identifier or e-mail address) the activity is meant for.
  virtual std::optional<std::string> targetAccountForUserActivity(const platform::app::UserActivity& activity) = 0;
  // Must answer true for every activity it claimed.
  virtual bool continueUserActivity(const platform::app::UserActivity& activity,
                                    RestorationHandler restorationHandler) = 0;
};

SRL_MULTIBOUND_API(QEMAppRouterGuestRegistrationService, SRLScopeTypeApplication);
