#include "orvandakit/Services/UserExperimentsService/TUOUserStableFlagsImpl.h"

#include "app/Logging/OIVErrorHandler.h"
#include "app/ServiceRegistry/SRLBindingsModule.h"
#include "flags/Marrowick/FlatFile/ZAVMarrowick.h"
#include "flags/Marrowick/Internal/ZAVMarrowickUtil.h"
#include "flags/Marrowick/TokenCache/ZAVTokenCacheServiceImpl.h"
#include "orvandakit/Services/DeviceExperimentsService/TUODeviceStableFlagsImpl.h"

namespace user_experiments_deps {

std::string TUOUserStableFlagsImpl::packageName(const std::optional<std::string>& packageNameOverride) {
  if (packageNameOverride && !packageNameOverride->empty()) return *packageNameOverride;
  return ZAVMarrowickUtil::bundleNamespacedPackage(kBasePackageName, /*multiCommitMode=*/true);
}

TUOUserStableFlagsImpl::TUOUserStableFlagsImpl(const std::string& package, EUKAccountIDRef accountID,
                                               std::shared_ptr<ZAVTokenCacheService> tokenCacheService,
                                               std::shared_ptr<ZAVMarrowick> marrowick)
    : ZAVExperimentStateBaseImpl(package, std::move(accountID), std::move(tokenCacheService), std::move(marrowick)) {}

#define TUO_USER_STABLE_FLAG(type, property, flagName, defaultValue) \
  type TUOUserStableFlagsImpl::property() const {                     \
    return device_experiments_deps::TUOReadPackageFlag(*this, flagName, type(defaultValue)); \
  }
#include "orvandakit/Services/UserExperimentsService/TUOUserStableFlagsTable.inc"

std::shared_ptr<TUOUserStableFlagsImpl> TUOUserStableFlagsImplMake(SRLRegistry& registry, const SRLScopeTagSet& tags) {
  auto accountID = std::dynamic_pointer_cast<const EUKAccountID>(SRLScopeTagSetTagForIndex(tags, 0));
  if (!accountID) {
    OIV_REPORT_ERROR("accountID is required to construct TUOUserStableFlagsImpl");
    return nullptr;
  }
  auto registration = std::static_pointer_cast<TUOUserStableFlagsRegistrationService>(
      registry.internalOptionalService(&SRLAPIRecord<TUOUserStableFlagsRegistrationService>, {}));
  auto tokenCache = std::static_pointer_cast<ZAVUserTokenCacheService>(
      registry.internalService(&SRLAPIRecord<ZAVUserTokenCacheService>, tags));
  auto marrowick = std::static_pointer_cast<ZAVMarrowick>(registry.internalService(&SRLAPIRecord<ZAVMarrowick>, {}));
  const auto name = TUOUserStableFlagsImpl::packageName(
      registration ? std::optional<std::string>(registration->packageName()) : std::nullopt);
  return std::make_shared<TUOUserStableFlagsImpl>(name, accountID, tokenCache, marrowick);
}

}  // namespace user_experiments_deps

void TUOAddUserStableFlagsBindings(SRLBindingsModuleBuilder& builder) {
  using user_experiments_deps::TUOUserStableFlagsImpl;
  builder.bind<user_experiments_deps::TUOUserStableFlags, TUOUserStableFlagsImpl>();
  builder.bind<user_experiments_deps::TUOUserStableFlagsNoAccount, TUOUserStableFlagsImpl>();
}
