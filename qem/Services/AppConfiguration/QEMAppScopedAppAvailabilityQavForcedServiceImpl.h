#pragma once

#include "app/ServiceRegistry/SRLBindings.h"
#include "qem/Services/AppConfiguration/QEMAppAvailabilityService.h"

// The host configured as the meeting app: only the meeting guest runs, and
// that never changes.
class QEMAppScopedAppAvailabilityQavForcedServiceImpl : public QEMAppScopedAppAvailabilityService {
 public:
  bool shouldRunStartupCodeForApp(int64_t app) const override { return app == QEMAppIdentifierMeetings; }
  // Nothing ever changes, so subscribers are never called.
  void subscribeToAppAvailabilityValueUpdates(std::shared_ptr<PHSChannel>) override {}
  // The meeting guest is always allowed and the others never.
  void temporarilyAllowStartUpForApp(int64_t) override {}
};

SRL_IMPLEMENTATION(QEMAppScopedAppAvailabilityQavForcedServiceImpl, SRLScopeTypeApplication, SRLLifetimeMemoized,
                   QEMAppScopedAppAvailabilityService) {
  return std::make_shared<QEMAppScopedAppAvailabilityQavForcedServiceImpl>();
}
