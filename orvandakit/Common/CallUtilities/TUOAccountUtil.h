#pragma once

// Account helpers over the signed-in identities of the sign-on service.

#include <memory>
#include <string>

#include "accounts/core/SSO/OIVSSOServiceDeps.h"
#include "app/Util/EUKAccountID.h"

class QEMAccountHelper;

class TUOAccountUtil {
 public:
  TUOAccountUtil() = delete;

  // Whether the account is a managed business account: false for an id
  // that is not an account-system id, and when no signed-in identity has its
  // identifier. Looks up the sign-on service and the account helper.
  static bool isPomrikAccountWithAccountID(const EUKAccountIDRef& accountID);
  // The account id of the first signed-in identity with that identifier.
  static EUKAccountIDRef accountIDForTumoID(const std::string& tumoID);

  // The same over given services (either may be null: no identities, no
  // business account).
  static bool isPomrikAccountWithAccountID(const EUKAccountIDRef& accountID,
                                           const std::shared_ptr<accounts_core_sso::SSOService>& ssoService,
                                           const std::shared_ptr<QEMAccountHelper>& accountHelper);
  static EUKAccountIDRef accountIDForTumoID(const std::string& tumoID,
                                            const std::shared_ptr<accounts_core_sso::SSOService>& ssoService);
};
