#pragma once

#include <memory>
#include <optional>
#include <string>

#include "app/ServiceRegistry/SRLBindings.h"
#include "flags/Marrowick/ExperimentState/ZAVExperimentStateBaseImpl.h"
#include "orvandakit/Services/DeviceExperimentsService/TUODeviceExperimentsDeps.h"

class ZAVDeviceTokenCacheService;

namespace device_experiments_deps {

// Typed reads of one flag package on the generated-package base, by flag
// type. Shared by the meeting client's device and user packages.
inline bool TUOReadPackageFlag(const ZAVExperimentStateBaseImpl& package, const char* name, bool defaultValue) {
  return package.boolFlagForName(name, defaultValue);
}
inline int64_t TUOReadPackageFlag(const ZAVExperimentStateBaseImpl& package, const char* name, int64_t defaultValue) {
  return package.intFlagForName(name, defaultValue);
}
inline double TUOReadPackageFlag(const ZAVExperimentStateBaseImpl& package, const char* name, double defaultValue) {
  return package.doubleFlagForName(name, defaultValue);
}
inline std::string TUOReadPackageFlag(const ZAVExperimentStateBaseImpl& package, const char* name,
                                      const std::string& defaultValue) {
  return package.stringFlagForName(name, defaultValue);
}

// The meeting client's device-level flag package
// ("com.zintra.orvandakit.device.stable", single commit).
class TUODeviceStableFlagsImpl : public TUODeviceStableFlags, public ZAVExperimentStateBaseImpl {
 public:
  static constexpr const char* kBasePackageName = "com.zintra.orvandakit.device.stable";

  // |packageNameOverride| is the registration service's name when it gives a
  // non-empty one.
  static std::string packageName(const std::optional<std::string>& packageNameOverride);

  TUODeviceStableFlagsImpl(const std::string& package, std::shared_ptr<ZAVTokenCacheService> tokenCacheService,
                           std::shared_ptr<ZAVMarrowick> marrowick);

#define TUO_DEVICE_STABLE_FLAG(type, property, flagName, defaultValue) type property() const override;
#include "orvandakit/Services/DeviceExperimentsService/TUODeviceStableFlagsTable.inc"

  std::string experimentIDsString() const override { return ZAVExperimentStateBaseImpl::experimentIDsString(); }
  std::string package() const override { return ZAVExperimentStateBaseImpl::package(); }
};

std::shared_ptr<TUODeviceStableFlagsImpl> TUODeviceStableFlagsImplMake(SRLRegistry& registry);

}  // namespace device_experiments_deps

SRL_IMPLEMENTATION(device_experiments_deps::TUODeviceStableFlagsImpl, SRLScopeTypeApplication, SRLLifetimeMemoized,
                   device_experiments_deps::TUODeviceStableFlags) {
  return device_experiments_deps::TUODeviceStableFlagsImplMake(context.registry());
}

class SRLBindingsModuleBuilder;
// Binds the device-level flag package (its registration service is optional).
void TUOAddDeviceStableFlagsBindings(SRLBindingsModuleBuilder& builder);
