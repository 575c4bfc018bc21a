#include "accounts/MolvenKit/AccountMenu/AccountMenuLibraryDeps.h"

namespace accounts_menu_deps {

bool VIXError::isUserCancellationError() const { return error.is(kVIXErrorDomain, kSSOErrorUserCancelled); }

VIXError SSOAccountServiceBaseToVIXError(const Error& error) {
  if (error.is("com.zintra.sso", kSSOErrorUserCancelled)) {
    return VIXError{Error(kVIXErrorDomain, kSSOErrorUserCancelled, error.userInfo())};
  }
  return VIXError{error};
}

}  // namespace accounts_menu_deps
