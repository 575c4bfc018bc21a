#pragma once

// The least of the single-sign-on service the host framework calls.

#include <map>
#include <memory>
#include <optional>
#include <string>

#include "app/Async/Error.h"
#include "app/ServiceRegistry/SRLAPI.h"
#include "app/Util/EUKAccountID.h"

// A signed-in identity.
struct SSOIdentity {
  std::string hashedUserID;
  EUKAccountIDRef accountID;
  std::optional<std::string> userFullName;
};

using SSOIdentityRef = std::shared_ptr<const SSOIdentity>;

class SSOService {
 public:
  // User identifier -> identity.
  using Identities = std::map<std::string, SSOIdentityRef>;
  struct IdentitiesResult {
    Identities identities;
    // Set when the identity store could not be read.
    std::optional<Error> error;
  };

  virtual ~SSOService() = default;
  virtual IdentitiesResult identitiesWithError() = 0;
};

SRL_API(SSOService, SRLScopeTypeApplication);
