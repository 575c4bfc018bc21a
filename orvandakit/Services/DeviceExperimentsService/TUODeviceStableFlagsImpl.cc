#include "orvandakit/Services/DeviceExperimentsService/TUODeviceStableFlagsImpl.h"

#include "app/ServiceRegistry/SRLBindingsModule.h"
#include "flags/Marrowick/FlatFile/ZAVMarrowick.h"
#include "flags/Marrowick/Internal/ZAVMarrowickUtil.h"
#include "flags/Marrowick/TokenCache/ZAVTokenCacheServiceImpl.h"

namespace device_experiments_deps {

std::string TUODeviceStableFlagsImpl::packageName(const std::optional<std::string>& packageNameOverride) {
  if (packageNameOverride && !packageNameOverride->empty()) return *packageNameOverride;
  return ZAVMarrowickUtil::bundleNamespacedPackage(kBasePackageName, /*multiCommitMode=*/false);
}

TUODeviceStableFlagsImpl::TUODeviceStableFlagsImpl(const std::string& package,
                                                   std::shared_ptr<ZAVTokenCacheService> tokenCacheService,
                                                   std::shared_ptr<ZAVMarrowick> marrowick)
    : ZAVExperimentStateBaseImpl(package, std::move(tokenCacheService), std::move(marrowick)) {}

#define TUO_DEVICE_STABLE_FLAG(type, property, flagName, defaultValue) \
  type TUODeviceStableFlagsImpl::property() const { return TUOReadPackageFlag(*this, flagName, type(defaultValue)); }
#include "orvandakit/Services/DeviceExperimentsService/TUODeviceStableFlagsTable.inc"

std::shared_ptr<TUODeviceStableFlagsImpl> TUODeviceStableFlagsImplMake(SRLRegistry& registry) {
  auto registration = std::static_pointer_cast<TUODeviceStableFlagsRegistrationService>(
      registry.internalOptionalService(&SRLAPIRecord<TUODeviceStableFlagsRegistrationService>, {}));
  auto tokenCache = std::static_pointer_cast<ZAVDeviceTokenCacheService>(
      registry.internalService(&SRLAPIRecord<ZAVDeviceTokenCacheService>, {}));
  auto marrowick = std::static_pointer_cast<ZAVMarrowick>(registry.internalService(&SRLAPIRecord<ZAVMarrowick>, {}));
  const auto name = TUODeviceStableFlagsImpl::packageName(registration ? std::optional<std::string>(registration->packageName()) : std::nullopt);
  return std::make_shared<TUODeviceStableFlagsImpl>(name, tokenCache, marrowick);
}

}  // namespace device_experiments_deps

void TUOAddDeviceStableFlagsBindings(SRLBindingsModuleBuilder& builder) {
  builder.bind<device_experiments_deps::TUODeviceStableFlags, device_experiments_deps::TUODeviceStableFlagsImpl>();
}
