#include "accounts/core/SSO/OIVSSOAccountsSource.h"

#include "accounts/Kestrow/PUZRemoveAccountUIService.h"
#include "accounts/core/Accounts/OIVAccount.h"
#include "app/Logging/OIVErrorHandler.h"

using namespace accounts_core_sso;
using platform::dispatch::DispatchQueue;

namespace {

bool sameAccounts(const std::map<std::string, std::shared_ptr<const OIVAccount>>& a,
                  const std::map<std::string, std::shared_ptr<const OIVAccount>>& b) {
  if (a.size() != b.size()) return false;
  for (const auto& [key, account] : a) {
    auto other = b.find(key);
    if (other == b.end()) return false;
    if (account != other->second && (!account || !other->second || !(*account == *other->second))) return false;
  }
  return true;
}

std::string keyOf(const EUKAccountIDRef& accountID) { return accountID ? accountID->identifier() : std::string(); }

}  // namespace

std::shared_ptr<OIVSSOAccountsSource> OIVSSOAccountsSource::create(
    std::shared_ptr<PUZRemoveAccountUIService> removeAccountUIService, std::shared_ptr<SSOService> ssoService,
    Options options) {
  auto source =
      std::make_shared<OIVSSOAccountsSource>(PassKey{}, std::move(removeAccountUIService), std::move(ssoService));
  source->start(options);
  return source;
}

OIVSSOAccountsSource::OIVSSOAccountsSource(PassKey, std::shared_ptr<PUZRemoveAccountUIService> removeAccountUIService,
                                           std::shared_ptr<SSOService> ssoService)
    : ivarQueue_(DispatchQueue::createSerial("com.zintra.OIVSSOAccountsSource.ivarQueue")),
      ssoQueue_(DispatchQueue::createSerial("com.zintra.OIVSSOAccountsSource.ssoQueue")),
      delegateQueue_(DispatchQueue::createSerial("com.zintra.OIVSSOAccountsSource.delegateQueue")),
      ssoService_(std::move(ssoService)),
      puzRemoveAccountUIService_(std::move(removeAccountUIService)) {}

bool OIVSSOAccountsSource::profileSourceDisabled() {
  return !ssoService_ || ssoService_->configuration().disableProfileSource;
}

std::optional<SSOProfile> OIVSSOAccountsSource::cachedProfile(const SSOIdentityRef& identity) {
  auto profiles = ssoService_ ? ssoService_->profileSource() : nullptr;
  return profiles ? profiles->cachedProfileForIdentity(identity) : std::nullopt;
}

void OIVSSOAccountsSource::start(const Options& options) {
  if (!ssoService_) {
    OIV_REPORT_ERROR("|ssoService| cannot be nil");
  } else {
    auto identities = ssoService_->identities();
    const bool withoutProfiles = options.usageIndicatorPresent || profileSourceDisabled();
    AccountsDict accounts;
    for (const auto& [key, identity] : identities) {
      if (!identity) continue;
      auto account = accountFromSSOIdentity(identity, withoutProfiles ? std::nullopt : cachedProfile(identity));
      if (account) accounts[keyOf(account->accountId())] = account;
    }
    ivarQueue_->sync([&] { accountsDict_ = std::move(accounts); });
    for (const auto& [key, identity] : identities) {
      if (identity) (void)refreshAccountWithSSOIdentity(identity);
    }
  }
  auto* center = options.notificationCenter ? options.notificationCenter
                                            : &platform::storage::NotificationCenter::defaultCenter();
  std::weak_ptr<OIVSSOAccountsSource> weakSelf = weak_from_this();
  observers_.push_back(center->addObserver(kKestrowIdentityListDidChange, nullptr, nullptr,
                                           [weakSelf](const platform::storage::Notification&) {
                                             if (auto self = weakSelf.lock()) self->ssoIdentityListDidChange();
                                           }));
  observers_.push_back(center->addObserver(kSSOProfileSourceProfileDidUpdate, nullptr, nullptr,
                                           [weakSelf](const platform::storage::Notification& notification) {
                                             if (auto self = weakSelf.lock()) self->ssoProfileDidUpdate(notification);
                                           }));
}

std::vector<std::shared_ptr<const OIVAccount>> OIVSSOAccountsSource::accounts() {
  std::vector<std::shared_ptr<const OIVAccount>> accounts;
  ivarQueue_->sync([&] {
    for (const auto& [key, account] : accountsDict_) accounts.push_back(account);
  });
  return accounts;
}

std::shared_ptr<OIVAccountsExternalSourceDelegate> OIVSSOAccountsSource::delegate() const {
  std::lock_guard lock(delegateMutex_);
  return delegate_.lock();
}

void OIVSSOAccountsSource::setDelegate(std::weak_ptr<OIVAccountsExternalSourceDelegate> delegate) {
  std::lock_guard lock(delegateMutex_);
  delegate_ = std::move(delegate);
}

std::shared_ptr<const OIVAccount> OIVSSOAccountsSource::accountFromSSOIdentity(
    const SSOIdentityRef& identity, const std::optional<SSOProfile>& profile) {
  if (!identity) return nullptr;
  OIVSSOAccountBuilder builder(identity->accountID, identity->userFullName.value_or(""));
  builder.emailAddress = identity->userEmail;
  if (profile) {
    builder.avatarURL = SSOProfileSourceUtils::primaryProfileImageURLStringForProfile(*profile);
    builder.avatarImage = SSOProfileSourceUtils::imageForProfile(*profile);
    builder.coverImage = SSOProfileSourceUtils::coverImageForProfile(*profile);
    builder.userType = userTypeForProfile(*profile);
  }
  return builder.build();
}

uint64_t OIVSSOAccountsSource::userTypeForProfile(const SSOProfile& profile) {
  const auto& types = SSOProfileSourceUtils::ownerUserTypesForProfile(profile);
  if (types.count("ZPLUS_DISABLED_BY_ADMIN")) return 3;
  if (types.count("ZPLUS_USER")) return 2;
  if (types.count("ZINTRA_USER")) return 1;
  return 0;
}

void OIVSSOAccountsSource::waitForSSOQueueToDrain() { ssoQueue_->sync([] {}); }

void OIVSSOAccountsSource::ssoIdentityListDidChange() {
  std::weak_ptr<OIVSSOAccountsSource> weakSelf = weak_from_this();
  ssoQueue_->async([weakSelf] {
    auto self = weakSelf.lock();
    if (!self || !self->ssoService_) return;
    auto identities = self->ssoService_->identities();
    const bool withoutProfiles = self->profileSourceDisabled();
    AccountsDict fresh;
    for (const auto& [key, identity] : identities) {
      if (!identity) continue;
      auto account = accountFromSSOIdentity(identity, withoutProfiles ? std::nullopt : self->cachedProfile(identity));
      if (account) fresh[keyOf(account->accountId())] = account;
    }
    bool changed = false;
    self->ivarQueue_->sync([&] {
      if (!sameAccounts(fresh, self->accountsDict_)) {
        self->accountsDict_ = std::move(fresh);
        changed = true;
      }
    });
    if (!changed) return;
    self->delegateQueue_->async([weakSelf] {
      auto strong = weakSelf.lock();
      if (!strong) return;
      if (auto delegate = strong->delegate()) delegate->didUpdateAccounts();
    });
    for (const auto& [key, identity] : identities) {
      if (identity) (void)self->refreshAccountWithSSOIdentity(identity);
    }
  });
}

void OIVSSOAccountsSource::ssoProfileDidUpdate(const platform::storage::Notification& notification) {
  SSOIdentityRef identity;
  auto it = notification.userInfo.find(kSSOProfileSourceIdentityKey);
  if (it != notification.userInfo.end()) {
    if (auto* value = std::any_cast<SSOIdentityRef>(&it->second)) identity = *value;
  }
  if (!identity) {
    OIV_REPORT_ERROR("Received kSSOProfileSourceProfileDidUpdate with nil SSO identity");
    return;
  }
  (void)refreshAccountWithSSOIdentity(identity);
}

YOXPromisePtr OIVSSOAccountsSource::refreshAccountWithSSOIdentity(const SSOIdentityRef& identity) {
  if (profileSourceDisabled()) {
    return YOXPromise::completedPromiseWithResult(accountFromSSOIdentity(identity, std::nullopt));
  }
  auto promise = YOXPromise::create();
  std::weak_ptr<OIVSSOAccountsSource> weakSelf = weak_from_this();
  ssoQueue_->async([weakSelf, identity, promise] {
    auto self = weakSelf.lock();
    if (!self) return;
    auto profiles = self->ssoService_->profileSource();
    auto cached = profiles ? profiles->cachedProfileForIdentity(identity) : std::nullopt;
    if (cached && !profiles->isStaleProfile(*cached)) {
      self->updateAccountWithPromise(accountFromSSOIdentity(identity, cached), promise);
      return;
    }
    if (!profiles) {
      self->updateAccountWithPromise(accountFromSSOIdentity(identity, std::nullopt), promise);
      return;
    }
    profiles->fetchProfileForIdentity(
        identity, false,
        [weakSelf, identity, promise](SSOIdentityRef fetchedIdentity, std::optional<SSOProfile> profile,
                                      std::optional<Error> error) {
          auto strong = weakSelf.lock();
          if (!strong) return;
          // A failed fetch still refreshes the name and e-mail address.
          auto account = error ? accountFromSSOIdentity(identity, std::nullopt)
                               : accountFromSSOIdentity(fetchedIdentity ? fetchedIdentity : identity, profile);
          strong->updateAccountWithPromise(account, promise);
        });
  });
  return promise;
}

YOXPromisePtr OIVSSOAccountsSource::updateAccount(const std::shared_ptr<const OIVAccount>& account) {
  auto promise = YOXPromise::create();
  auto global = DispatchQueue::global();
  if (!account) {
    global->async([promise] {
      promise->reject(Error(kOIVSSOAccountsSourceErrorDomain, kOIVSSOAccountsSourceErrorAccountNotFound));
    });
    return promise;
  }
  bool present = false;
  bool changed = false;
  ivarQueue_->sync([&] {
    auto it = accountsDict_.find(keyOf(account->accountId()));
    if (it == accountsDict_.end()) return;
    present = true;
    if (it->second && *it->second == *account) return;
    it->second = account;
    changed = true;
  });
  if (changed) {
    std::weak_ptr<OIVSSOAccountsSource> weakSelf = weak_from_this();
    delegateQueue_->async([weakSelf, account] {
      auto self = weakSelf.lock();
      if (!self) return;
      if (auto delegate = self->delegate()) delegate->didUpdateAccount(account);
    });
  }
  if (present) {
    global->async([promise, account] { promise->resolve(account); });
  } else {
    // A refresh never adds an account: only an identity-list change does.
    global->async([promise] {
      promise->reject(Error(kOIVSSOAccountsSourceErrorDomain, kOIVSSOAccountsSourceErrorAccountNotFound));
    });
  }
  return promise;
}

void OIVSSOAccountsSource::updateAccountWithPromise(const std::shared_ptr<const OIVAccount>& account,
                                                    const YOXPromisePtr& promise) {
  updateAccount(account)->withGlobalQueueOnSuccessOnFailure(
      [promise](const std::any& value) {
        promise->resolve(value);
        return std::any{};
      },
      [promise](const Error& error) -> std::optional<Error> {
        promise->reject(error);
        return std::nullopt;
      });
}

void OIVSSOAccountsSource::removeAccount(const std::string& accountKey) {
  ivarQueue_->sync([&] { accountsDict_.erase(accountKey); });
}

YOXPromisePtr OIVSSOAccountsSource::deleteAccountWithID(const EUKAccountIDRef& accountID, const std::any& params) {
  auto promise = YOXPromise::create();
  std::weak_ptr<OIVSSOAccountsSource> weakSelf = weak_from_this();
  ssoQueue_->async([weakSelf, accountID, params, promise] {
    auto self = weakSelf.lock();
    if (!self) {
      promise->reject(Error(kOIVSSOAccountsSourceErrorDomain, kOIVSSOAccountsSourceErrorAccountNotFound));
      return;
    }
    SSOIdentityRef identity;
    if (self->ssoService_ && accountID) {
      auto identities = self->ssoService_->identities();
      auto it = identities.find(accountID->identifier());
      if (it != identities.end()) identity = it->second;
    }
    if (identity && self->puzRemoveAccountUIService_) {
      accounts_kestrow_deps::VIXRemoveAccountParamsRef removalParams;
      if (auto* p = std::any_cast<accounts_kestrow_deps::VIXRemoveAccountParamsRef>(&params)) removalParams = *p;
      auto removal = self->puzRemoveAccountUIService_->removeAccountWithID(accountID, removalParams);
      if (!removal) {
        promise->reject(Error(kOIVSSOAccountsSourceErrorDomain, kOIVSSOAccountsSourceErrorAccountNotFound));
        return;
      }
      removal->withGlobalQueueOnSuccessOnFailure(
          [weakSelf, promise](const std::any& value) {
            auto removed = std::any_cast<EUKAccountIDRef>(&value);
            if (auto strong = weakSelf.lock(); strong && removed) strong->removeAccount(keyOf(*removed));
            promise->resolve(value);
            return std::any{};
          },
          [promise](const Error& error) -> std::optional<Error> {
            promise->reject(error);
            return std::nullopt;
          });
      return;
    }
    if (identity) {
      self->ssoService_->forgetIdentity(identity, [weakSelf, accountID, promise](std::optional<Error> error) {
        DispatchQueue::global()->async([weakSelf, accountID, promise, error] {
          if (error) {
            promise->reject(error);
            return;
          }
          if (auto strong = weakSelf.lock()) strong->removeAccount(keyOf(accountID));
          promise->resolve(accountID);
        });
      });
      return;
    }
    self->removeAccount(keyOf(accountID));
    DispatchQueue::global()->async([promise, accountID] { promise->resolve(accountID); });
  });
  return promise;
}
