#pragma once

#include <cstdint>
#include <memory>

// The platform's own application state values.
enum QEMPlatformApplicationState : int64_t {
  QEMPlatformApplicationStateActive = 0,
  QEMPlatformApplicationStateInactive = 1,
  QEMPlatformApplicationStateBackground = 2,
};

// What the state manager reads of the platform's shared application.
class QEMPlatformApplicationStateSource {
 public:
  virtual ~QEMPlatformApplicationStateSource() = default;
  virtual bool hasSharedApplication() const = 0;
  // A QEMPlatformApplicationState (other values are not expected).
  virtual int64_t applicationState() const = 0;
};

// The running platform application and its state as its application
// notifications on the default centre last set it (inactive until the
// first). Made once; it observes before any state manager does.
std::shared_ptr<QEMPlatformApplicationStateSource> QEMDefaultPlatformApplicationStateSource();
