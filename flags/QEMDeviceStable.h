#pragma once

#include "app/ServiceRegistry/SRLAPI.h"

// Device-stable flags: values fixed for the device across launches, read
// before anything else is set up.
class QEMDeviceStable {
 public:
  virtual ~QEMDeviceStable() = default;
  // Chooses the crash-report start-up service (true) or the older crash
  // helper (false).
  virtual bool CrashpadMigrationFeature__enabled() const = 0;
};

SRL_API(QEMDeviceStable, SRLScopeTypeApplication);
