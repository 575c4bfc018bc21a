#pragma once

#include <memory>
#include <string>

#include "app/ServiceRegistry/SRLAPI.h"
#include "orvandakit/Services/DeviceExperimentsService/TUODeviceExperimentsDeps.h"

// The meeting client's per-account experiment answers; each is computed once
// per instance.
class TUOUserExperimentsService {
 public:
  virtual ~TUOUserExperimentsService() = default;
#define TUO_USER_FLAG(property, packageProperty, flagName, packageDefault) virtual bool property() = 0;
#define TUO_USER_FIXED(property, value) virtual bool property() = 0;
#include "orvandakit/Services/UserExperimentsService/TUOUserExperimentsTable.inc"
};

SRL_API_DECLARATION(TUOUserExperimentsService, "UserExperimentsService", SRLScopeTypeAccount, false, false);

namespace user_experiments_deps {

// The meeting client's per-account flag package ("com.zintra.orvandakit.user.stable",
// multi-commit).
class TUOUserStableFlags : public device_experiments_deps::MarrowickFlagPackage {
 public:
#define TUO_USER_STABLE_FLAG(type, property, flagName, defaultValue) virtual type property() const = 0;
#include "orvandakit/Services/UserExperimentsService/TUOUserStableFlagsTable.inc"
};

// The same package bound for the no-account id.
class TUOUserStableFlagsNoAccount : public TUOUserStableFlags {};

}  // namespace user_experiments_deps

SRL_API_DECLARATION(user_experiments_deps::TUOUserStableFlags, "TUOUserStableFlags", SRLScopeTypeAccount, false,
                    false);
SRL_API_DECLARATION(user_experiments_deps::TUOUserStableFlagsNoAccount, "TUOUserStableFlagsNoAccount",
                    SRLScopeTypeAccount, false, false);
