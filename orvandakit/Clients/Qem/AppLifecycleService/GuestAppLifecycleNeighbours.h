#pragma once

// What the meeting guest's lifecycle asks of the other services, reduced to
// the calls it makes. The registry form (GuestAppLifecycleBindings.cc)
// answers from the bound services; tests answer with fakes.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "app/Async/Promise.h"
#include "app/Async/Void.h"
#include "app/Util/EUKAccountID.h"

namespace guest_lifecycle_deps {

// The reporter of the ongoing call, else the foreground account's default
// reporter.
class LifecycleImpressionReporter {
 public:
  virtual ~LifecycleImpressionReporter() = default;
  virtual void logImpression(int32_t code) = 0;
  virtual void logImpression(int32_t code, const std::string& details) = 0;
};

class GuestAppLifecycleNeighbours {
 public:
  virtual ~GuestAppLifecycleNeighbours() = default;

  // Application scope. The "make ... exist" calls look a service up only so
  // that it is created; optional ones that are not bound are skipped.
  virtual void makeCallKitHostServiceExist() = 0;
  virtual void makeDataExfiltrationProtectionIdentityServiceExist() = 0;
  virtual bool areWidgetsEnabled() = 0;
  virtual void makeWidgetServiceExist() = 0;
  virtual void callHistoryApplicationDidFinishLaunching() = 0;
  // Looked up anew for each impression; null when there is no impression
  // service (no foreground account).
  virtual std::shared_ptr<LifecycleImpressionReporter> impressionReporter() = 0;
  // False when no flag service is bound.
  virtual bool isNewShadowFeatureEnabled() = 0;
  virtual void enablePerformantShadow() = 0;
  // The battery level (0...1, or -1 when the device cannot tell) while
  // battery monitoring is on; none while it is off (no battery).
  virtual std::optional<float> monitoredBatteryLevel() = 0;

  // Account scope.
  virtual bool shouldRunStartupForApp(const EUKAccountIDRef& accountID, int64_t app) = 0;
  virtual bool isUserPermissionServiceRunning(const EUKAccountIDRef& accountID) = 0;
  virtual void startUserPermissionService(const EUKAccountIDRef& accountID) = 0;
  virtual void syncExperiments(const EUKAccountIDRef& accountID) = 0;
  virtual bool isCapableOfDirectQemCalling(const EUKAccountIDRef& accountID) = 0;
  virtual void updateCallingCapabilitiesSharedSettings(const EUKAccountIDRef& accountID) = 0;
  virtual void makeMissedCallNotificationManagerExist(const EUKAccountIDRef& accountID) = 0;
  virtual bool isRuvelSettingsEmailOptInEnabled(const EUKAccountIDRef& accountID) = 0;
  // Fire and forget: the answer is not observed.
  virtual void fetchEmailOptInPreferenceFromBackend(const EUKAccountIDRef& accountID) = 0;
  virtual Promise<Void> deleteCalendarEntriesOlderThanThreeDays(const EUKAccountIDRef& accountID) = 0;
  virtual void checkInCallCrash(const EUKAccountIDRef& accountID) = 0;
};

}  // namespace guest_lifecycle_deps
