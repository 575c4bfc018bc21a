#pragma once

#include <any>
#include <map>
#include <mutex>
#include <memory>
#include <string>
#include <vector>

#include "accounts/core/SSO/OIVAccountsExternalSource.h"
#include "accounts/core/SSO/OIVSSOServiceDeps.h"
#include "platform/storage/NotificationCenter.h"

class PUZRemoveAccountUIService;
class SRLBindingsModuleBuilder;

inline constexpr const char* kOIVSSOAccountsSourceErrorDomain = "OIVSSOAccountsSource.ErrorDomain";
inline constexpr long kOIVSSOAccountsSourceErrorAccountNotFound = 5;

// The accounts service's external source in this app: turns the sign-on
// service's identities and profiles into accounts, follows their changes,
// and removes accounts on the sign-on side.
class OIVSSOAccountsSource : public OIVAccountsExternalSource,
                             public std::enable_shared_from_this<OIVSSOAccountsSource> {
 public:
  struct Options {
    // Whether the profile source is kept out at start-up (a usage-indicator
    // build).
    bool usageIndicatorPresent = false;
    // Where the sign-on notifications are observed.
    platform::storage::NotificationCenter* notificationCenter = nullptr;
  };

  // A null |ssoService| is a programming error; the source then stays empty.
  static std::shared_ptr<OIVSSOAccountsSource> create(
      std::shared_ptr<PUZRemoveAccountUIService> removeAccountUIService,
      std::shared_ptr<accounts_core_sso::SSOService> ssoService, Options options);
  static std::shared_ptr<OIVSSOAccountsSource> create(
      std::shared_ptr<PUZRemoveAccountUIService> removeAccountUIService,
      std::shared_ptr<accounts_core_sso::SSOService> ssoService) {
    return create(std::move(removeAccountUIService), std::move(ssoService), Options{});
  }

  std::vector<std::shared_ptr<const OIVAccount>> accounts() override;
  YOXPromisePtr deleteAccountWithID(const EUKAccountIDRef& accountID, const std::any& params) override;
  std::shared_ptr<OIVAccountsExternalSourceDelegate> delegate() const override;
  void setDelegate(std::weak_ptr<OIVAccountsExternalSourceDelegate> delegate) override;

  // Resolves with the rebuilt account (std::shared_ptr<const OIVAccount>).
  YOXPromisePtr refreshAccountWithSSOIdentity(const accounts_core_sso::SSOIdentityRef& identity);
  // Resolves with |account| once stored; code 5 when the source does not
  // hold an account of that id.
  YOXPromisePtr updateAccount(const std::shared_ptr<const OIVAccount>& account);
  void updateAccountWithPromise(const std::shared_ptr<const OIVAccount>& account, const YOXPromisePtr& promise);
  static std::shared_ptr<const OIVAccount> accountFromSSOIdentity(
      const accounts_core_sso::SSOIdentityRef& identity, const std::optional<accounts_core_sso::SSOProfile>& profile);
  static uint64_t userTypeForProfile(const accounts_core_sso::SSOProfile& profile);
  // Blocks until every task already queued on the sign-on queue has run.
  void waitForSSOQueueToDrain();

  void ssoIdentityListDidChange();
  void ssoProfileDidUpdate(const platform::storage::Notification& notification);

  struct PassKey {};
  OIVSSOAccountsSource(PassKey, std::shared_ptr<PUZRemoveAccountUIService> removeAccountUIService,
                       std::shared_ptr<accounts_core_sso::SSOService> ssoService);

 private:
  using AccountsDict = std::map<std::string, std::shared_ptr<const OIVAccount>>;
  void start(const Options& options);
  bool profileSourceDisabled();
  std::optional<accounts_core_sso::SSOProfile> cachedProfile(const accounts_core_sso::SSOIdentityRef& identity);
  void removeAccount(const std::string& accountKey);

  const platform::dispatch::QueuePtr ivarQueue_;
  const platform::dispatch::QueuePtr ssoQueue_;
  const platform::dispatch::QueuePtr delegateQueue_;
  const std::shared_ptr<accounts_core_sso::SSOService> ssoService_;
  const std::shared_ptr<PUZRemoveAccountUIService> puzRemoveAccountUIService_;
  // On ivarQueue_ only. Keyed by the account id's archive.
  AccountsDict accountsDict_;
  mutable std::mutex delegateMutex_;
  std::weak_ptr<OIVAccountsExternalSourceDelegate> delegate_;
  std::vector<platform::storage::NotificationObserverToken> observers_;
};

// Binds OIVAccountsExternalSource to OIVSSOAccountsSource (optional
// PUZRemoveAccountUIService, required accounts_core_sso::SSOService).
void OIVAddSSOAccountsSourceBindings(SRLBindingsModuleBuilder& builder);
