#pragma once

#include <memory>
#include <vector>

#include "flags/Marrowick/FlatFile/ZAVMarrowick.h"

namespace accounts_kestrow_deps {
class SSOService;
}

namespace experiments_deps {

// The sign-on service's identities as the accounts a flag sync covers. The
// sign-in subsystem owns the real one (with authorised token requests);
// until it is built, each identity syncs as an account without a token.
class ZAVMarrowickSSOAccountService : public ZAVMarrowickAccountService {
 public:
  explicit ZAVMarrowickSSOAccountService(std::shared_ptr<accounts_kestrow_deps::SSOService> ssoService);
  std::vector<std::shared_ptr<ZAVMarrowickAccount>> ZAVAccounts() const override;
  const std::shared_ptr<accounts_kestrow_deps::SSOService>& ssoService() const { return ssoService_; }

 private:
  const std::shared_ptr<accounts_kestrow_deps::SSOService> ssoService_;
};

}  // namespace experiments_deps
