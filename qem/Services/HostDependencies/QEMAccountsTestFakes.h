#pragma once

// Bases of the host tests' fakes of the accounts core: every call answers
// "no account" until the fake overrides it.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/Async/YOXPromise.h"
#include "qem/Services/HostDependencies/OIVAccountsInterfaces.h"

namespace qem_host_test {

template <typename Base = OIVAccountsService>
class AccountsServiceDefaults : public Base {
 public:
  std::vector<OIVAccountRef> accounts() const override { return {}; }
  std::vector<OIVAccountRef> activeAccounts() const override { return {}; }
  std::vector<OIVAccountRef> foregroundAccounts() const override { return {}; }
  OIVAccountRef accountWithId(const EUKAccountIDRef&) const override { return nullptr; }
  bool hasActiveAccountWithId(const EUKAccountIDRef&) const override { return false; }
  bool hasForegroundAccountWithId(const EUKAccountIDRef&) const override { return false; }
  void subscribeToAccountListUpdatesWithChannel(std::shared_ptr<PHSChannel>) override {}
  void subscribeToUpdatesForAccountWithId(const EUKAccountIDRef&, std::shared_ptr<PHSChannel>) override {}
};

class ProtectedAccountsServiceDefaults : public AccountsServiceDefaults<OIVAccountsProtectedService> {
 public:
  YOXPromisePtr addAccount(const OIVAccountRef&) override { return refused(); }
  YOXPromisePtr activateAccountWithId(const EUKAccountIDRef&) override { return refused(); }
  YOXPromisePtr deactivateAccountWithId(const EUKAccountIDRef&) override { return refused(); }
  void setForegroundAccountsWithIds(const std::optional<OIVAccountIDOrderedSet>& accountIds) override {
    setForegroundAccountsWithIds(accountIds, std::string(kOIVAccountsProtectedServiceActionSource));
  }
  void setForegroundAccountsWithIds(const std::optional<OIVAccountIDOrderedSet>&,
                                    const std::optional<std::string>&) override {}
  void updateName(const std::optional<std::string>&, const EUKAccountIDRef&) override {}
  void insertAttributes(const std::optional<OIVAttributes>&, const std::optional<std::vector<std::string>>&,
                        const EUKAccountIDRef&) override {}
  YOXPromisePtr rerunOOBForActiveAccounts() override {
    return YOXPromise::completedPromiseWithResult(OIVAccountIDOrderedSet{});
  }

 private:
  static YOXPromisePtr refused() {
    return YOXPromise::failedPromiseWithError(
        Error(kOIVAccountsServiceErrorDomain, OIVAccountsServiceErrorAccountNotFound));
  }
};

class ForegroundAccountServiceDefaults : public PUZForegroundAccountService {
 public:
  EUKAccountIDRef foregroundAccountID() const override { return nullptr; }
  accounts_manager_deps::PUZEventSubscriptionRef subscribeToForegroundAccountWillUpdateWithTarget(
      std::weak_ptr<void>, PHSSelectorChannel::Selector) override {
    return nullptr;
  }
  accounts_manager_deps::PUZEventSubscriptionRef subscribeToForegroundAccountWillUpdateWithBlock(
      std::function<void(const PUZForegroundAccountUpdateEventRef&)>) override {
    return nullptr;
  }
  accounts_manager_deps::PUZEventSubscriptionRef subscribeToForegroundAccountUpdatesWithTarget(
      std::weak_ptr<void>, PHSSelectorChannel::Selector) override {
    return nullptr;
  }
  accounts_manager_deps::PUZEventSubscriptionRef subscribeToForegroundAccountUpdatesWithBlock(
      std::function<void(const PUZForegroundAccountUpdateEventRef&)>) override {
    return nullptr;
  }
  accounts_manager_deps::PUZEventSubscriptionRef subscribeToUpdatesWithTarget(std::weak_ptr<void>,
                                                                               PHSSelectorChannel::Selector) override {
    return nullptr;
  }
  accounts_manager_deps::PUZEventSubscriptionRef subscribeToUpdatesWithBlock(
      std::function<void(const EUKAccountIDRef&)>) override {
    return nullptr;
  }
};

// An account as the tests build them: id and display name.
inline OIVAccountRef makeAccount(const EUKAccountIDRef& accountID, std::optional<std::string> displayName,
                                 std::optional<std::string> emailAddress = std::nullopt) {
  OIVAttributes attributes;
  if (emailAddress) attributes[kOIVAccountEmailAddressKey] = platform::storage::PropertyValue(*emailAddress);
  return OIVAccount::create(accountID, std::move(displayName), attributes);
}

}  // namespace qem_host_test
