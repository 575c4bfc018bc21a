#pragma once

#include "app/ServiceRegistry/SRLBindings.h"
#include "flags/QEMDeviceStable.h"

class SRLBindingsModuleBuilder;

// Device-stable flag values before the flag system syncs any: the defaults.
struct QEMDeviceStableDefaults {
  bool crashpadMigrationFeatureEnabled = false;
};

class QEMDeviceStableImpl : public QEMDeviceStable {
 public:
  explicit QEMDeviceStableImpl(const QEMDeviceStableDefaults& defaults) : defaults_(defaults) {}
  bool CrashpadMigrationFeature__enabled() const override { return defaults_.crashpadMigrationFeatureEnabled; }

 private:
  const QEMDeviceStableDefaults defaults_;
};

SRL_CONFIGURED_IMPLEMENTATION(QEMDeviceStableImpl, QEMDeviceStableDefaults, false, SRLScopeTypeApplication,
                              SRLLifetimeMemoized, QEMDeviceStable) {
  auto defaults = context.configuration();
  return std::make_shared<QEMDeviceStableImpl>(defaults ? *defaults : QEMDeviceStableDefaults{});
}

void QEMAddDeviceStableBindings(SRLBindingsModuleBuilder& builder);
