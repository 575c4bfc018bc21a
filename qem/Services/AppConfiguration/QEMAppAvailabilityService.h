#pragma once

// Which guest apps may run and which of their features are on.

#include <cstdint>
#include <memory>

#include "app/ServiceRegistry/SRLAPI.h"
#include "app/Util/EUKAccountID.h"

class PHSChannel;

// The availability identifier of a guest app.
enum QEMAppIdentifier : int64_t {
  QEMAppIdentifierMail = 1,
  QEMAppIdentifierChat = 2,
  QEMAppIdentifierMeetings = 3,
};

// The guests the lifecycle fan-out considers, in this order.
inline constexpr QEMAppIdentifier kQEMAllAppIdentifiers[] = {QEMAppIdentifierMail, QEMAppIdentifierChat,
                                                            QEMAppIdentifierMeetings};

// The first argument of isFeatureEnabledForApp.
enum QEMAppAvailabilityFeature : int64_t {
  QEMAppAvailabilityFeatureAppEnabled = 1,
  // The guest's tab is replaced by the forced-upgrade screen.
  QEMAppAvailabilityFeatureTabHardBricked = 2,
};

// Application scope.
class QEMAppScopedAppAvailabilityService {
 public:
  virtual ~QEMAppScopedAppAvailabilityService() = default;
  virtual bool shouldRunStartupCodeForApp(int64_t app) const = 0;
  virtual void subscribeToAppAvailabilityValueUpdates(std::shared_ptr<PHSChannel> channel) = 0;
  virtual void temporarilyAllowStartUpForApp(int64_t app) = 0;
};

// Account scope. Subscribers are sent the service (as a
// std::shared_ptr<QEMAppAvailabilityService>) whenever its answers change.
class QEMAppAvailabilityService {
 public:
  virtual ~QEMAppAvailabilityService() = default;
  virtual bool isFeatureEnabledForApp(int64_t feature, int64_t app) const = 0;
  virtual bool shouldRunStartupForApp(int64_t app) const = 0;
  virtual bool isVoskTabUIToggleAvailable() const = 0;
  // The host-configuration code that logging reports.
  virtual int64_t qemConfigurationForLogging() const = 0;
  virtual void subscribeToAppAvailabilityValueUpdates(std::shared_ptr<PHSChannel> channel) = 0;
  virtual EUKAccountIDRef accountID() const = 0;
};

SRL_API(QEMAppScopedAppAvailabilityService, SRLScopeTypeApplication);
SRL_API(QEMAppAvailabilityService, SRLScopeTypeAccount);
