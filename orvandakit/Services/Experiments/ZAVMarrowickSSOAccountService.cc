#include "orvandakit/Services/Experiments/ZAVMarrowickSSOAccountService.h"

#include "accounts/Kestrow/KestrowSignOnDeps.h"
#include "flags/Marrowick/Internal/ZAVMarrowickAccount.h"

namespace experiments_deps {
namespace {

class IdentityAccount : public ZAVMarrowickAccount {
 public:
  explicit IdentityAccount(std::string obfuscatedTumoID) : obfuscatedTumoID_(std::move(obfuscatedTumoID)) {}
  std::string obfuscatedTumoID() const override { return obfuscatedTumoID_; }
  std::string domain() const override { return ""; }
  std::optional<std::string> authorization() const override { return std::nullopt; }
  void requestAuthTokenWithQueue(platform::dispatch::QueuePtr queue, AuthTokenCompletion completion) override {
    if (!completion) return;
    auto finish = [completion] { completion(std::nullopt, std::nullopt, std::nullopt); };
    if (queue) {
      queue->async(finish);
    } else {
      finish();
    }
  }

 private:
  const std::string obfuscatedTumoID_;
};

}  // namespace

ZAVMarrowickSSOAccountService::ZAVMarrowickSSOAccountService(std::shared_ptr<accounts_kestrow_deps::SSOService> ssoService)
    : ssoService_(std::move(ssoService)) {}

std::vector<std::shared_ptr<ZAVMarrowickAccount>> ZAVMarrowickSSOAccountService::ZAVAccounts() const {
  std::vector<std::shared_ptr<ZAVMarrowickAccount>> accounts;
  if (!ssoService_) return accounts;
  for (const auto& [id, identity] : ssoService_->identities()) {
    if (!identity || !identity->accountID || !identity->accountID->isTumoAccountID()) continue;
    accounts.push_back(std::make_shared<IdentityAccount>(identity->accountID->identifier()));
  }
  return accounts;
}

}  // namespace experiments_deps
