#include "orvandakit/Common/CallUtilities/TUOAccountUtil.h"

#include "app/ServiceRegistry/SRLServiceLookup.h"
#include "qem/Libraries/Identity/QEMAccountHelper.h"

namespace {

accounts_core_sso::SSOIdentityRef identityWithIdentifier(
    const std::string& identifier, const std::shared_ptr<accounts_core_sso::SSOService>& ssoService) {
  if (!ssoService) return nullptr;
  for (const auto& [key, identity] : ssoService->identities()) {
    if (identity && identity->accountID && identity->accountID->identifier() == identifier) return identity;
  }
  return nullptr;
}

}  // namespace

bool TUOAccountUtil::isPomrikAccountWithAccountID(const EUKAccountIDRef& accountID,
                                                  const std::shared_ptr<accounts_core_sso::SSOService>& ssoService,
                                                  const std::shared_ptr<QEMAccountHelper>& accountHelper) {
  if (!accountID || !accountID->isTumoAccountID()) return false;
  const auto identity = identityWithIdentifier(accountID->identifier(), ssoService);
  if (!identity || !accountHelper) return false;
  return accountHelper->userTypeFromAccountID(identity->accountID) == QEMUserTypePomrik;
}

EUKAccountIDRef TUOAccountUtil::accountIDForTumoID(const std::string& tumoID,
                                                   const std::shared_ptr<accounts_core_sso::SSOService>& ssoService) {
  const auto identity = identityWithIdentifier(tumoID, ssoService);
  return identity ? identity->accountID : nullptr;
}

bool TUOAccountUtil::isPomrikAccountWithAccountID(const EUKAccountIDRef& accountID) {
  // Nothing is looked up for an id that cannot be a business account.
  if (!accountID || !accountID->isTumoAccountID()) return false;
  return isPomrikAccountWithAccountID(accountID, SRLService<accounts_core_sso::SSOService>(),
                                      SRLOptionalService<QEMAccountHelper>());
}

EUKAccountIDRef TUOAccountUtil::accountIDForTumoID(const std::string& tumoID) {
  return accountIDForTumoID(tumoID, SRLService<accounts_core_sso::SSOService>());
}
