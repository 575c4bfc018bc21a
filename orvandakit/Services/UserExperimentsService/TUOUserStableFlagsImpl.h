#pragma once

#include <memory>
#include <optional>
#include <string>

#include "app/ServiceRegistry/SRLBindings.h"
#include "app/Util/EUKAccountID.h"
#include "flags/Marrowick/ExperimentState/ZAVExperimentStateBaseImpl.h"
#include "orvandakit/Services/UserExperimentsService/TUOUserExperimentsService.h"

namespace user_experiments_deps {

// The meeting client's per-account flag package
// ("com.zintra.orvandakit.user.stable", multi-commit), for a signed-in
// account or the no-account id.
class TUOUserStableFlagsImpl : public TUOUserStableFlagsNoAccount, public ZAVExperimentStateBaseImpl {
 public:
  static constexpr const char* kBasePackageName = "com.zintra.orvandakit.user.stable";

  static std::string packageName(const std::optional<std::string>& packageNameOverride);

  TUOUserStableFlagsImpl(const std::string& package, EUKAccountIDRef accountID,
                         std::shared_ptr<ZAVTokenCacheService> tokenCacheService, std::shared_ptr<ZAVMarrowick> marrowick);

#define TUO_USER_STABLE_FLAG(type, property, flagName, defaultValue) type property() const override;
#include "orvandakit/Services/UserExperimentsService/TUOUserStableFlagsTable.inc"

  std::string experimentIDsString() const override { return ZAVExperimentStateBaseImpl::experimentIDsString(); }
  std::string package() const override { return ZAVExperimentStateBaseImpl::package(); }
};

// Optional: a package name other than the default one.
class TUOUserStableFlagsRegistrationService {
 public:
  virtual ~TUOUserStableFlagsRegistrationService() = default;
  virtual std::string packageName() const = 0;
};

std::shared_ptr<TUOUserStableFlagsImpl> TUOUserStableFlagsImplMake(SRLRegistry& registry, const SRLScopeTagSet& tags);

}  // namespace user_experiments_deps

SRL_API_DECLARATION(user_experiments_deps::TUOUserStableFlagsRegistrationService,
                    "TUOUserStableFlagsRegistrationService", SRLScopeTypeApplication, false, false);

SRL_IMPLEMENTATION(user_experiments_deps::TUOUserStableFlagsImpl, SRLScopeTypeAccount, SRLLifetimeMemoized,
                   user_experiments_deps::TUOUserStableFlags, user_experiments_deps::TUOUserStableFlagsNoAccount) {
  return user_experiments_deps::TUOUserStableFlagsImplMake(context.registry(), context.tags());
}

class SRLBindingsModuleBuilder;
// Binds the per-account package under both of its APIs.
void TUOAddUserStableFlagsBindings(SRLBindingsModuleBuilder& builder);
