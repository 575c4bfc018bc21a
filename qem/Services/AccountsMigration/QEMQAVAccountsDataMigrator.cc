#include "qem/Services/AccountsMigration/QEMQAVAccountsDataMigrator.h"

#include <algorithm>

#include "app/Logging/EUKLog.h"

namespace {

bool sameAccount(const EUKAccountIDRef& a, const EUKAccountIDRef& b) {
  return a && b && (a == b || a->isEqual(*b));
}

}  // namespace

QEMQAVAccountsDataMigratorDepsImpl::QEMQAVAccountsDataMigratorDepsImpl(std::weak_ptr<SRLRegistry> registry) {
  accountsStorageServiceInjector = QEMRequiredInjector<OIVAccountsStorageService>(registry);
  SSOServiceInjector = QEMRequiredInjector<SSOService>(registry);
}

QEMQAVAccountsDataMigrator::QEMQAVAccountsDataMigrator(QEMQAVAccountsDataMigratorDeps deps,
                                                       platform::storage::UserDefaults::Ptr userDefaults)
    : deps_(std::move(deps)), userDefaults_(std::move(userDefaults)) {}

bool QEMQAVAccountsDataMigrator::shouldPerformMigration() {
  return !(userDefaults_ && userDefaults_->boolForKey(kQEMQAVAccountsMigrationCompletedKey).value_or(false));
}

void QEMQAVAccountsDataMigrator::complete(const Completion& completion, const std::optional<Error>& error) {
  if (!error && userDefaults_) userDefaults_->setBool(kQEMQAVAccountsMigrationCompletedKey, true);
  if (completion) completion(*this, error);
}

void QEMQAVAccountsDataMigrator::performMigrationWithCompletionBlock(Completion completion) {
  auto userIDs = userDefaults_ ? userDefaults_->stringArrayForKey(kQEMLegacySignedInUserIDsKey) : std::nullopt;
  auto foregroundUserID = userDefaults_ ? userDefaults_->stringForKey(kQEMLegacySignedInUserIdKey) : std::nullopt;
  if (!userIDs || !foregroundUserID) {
    complete(completion, std::nullopt);
    return;
  }

  auto sso = deps_.SSOServiceInjector ? deps_.SSOServiceInjector() : nullptr;
  if (!sso) {
    complete(completion, Error("QEMQAVAccountsDataMigrator", 1,
                               {{kErrorLocalizedDescriptionKey, std::string("No single-sign-on service.")}}));
    return;
  }
  const SSOService::Identities identities = sso->identities();

  // Account id -> account, in the legacy order.
  std::vector<std::pair<EUKAccountIDRef, OIVAccountRef>> accounts;
  for (const auto& userID : *userIDs) {
    auto identity = identities.find(userID);
    if (identity == identities.end() || !identity->second || !identity->second->accountID) continue;
    const EUKAccountIDRef accountID = identity->second->accountID;
    auto account = OIVAccount::create(accountID, identity->second->userFullName.value_or(""));
    if (!account) continue;
    auto existing = std::find_if(accounts.begin(), accounts.end(),
                                 [&](const auto& entry) { return sameAccount(entry.first, accountID); });
    if (existing != accounts.end()) {
      existing->second = std::move(account);
    } else {
      accounts.emplace_back(accountID, std::move(account));
    }
  }
  if (accounts.empty()) {
    complete(completion, std::nullopt);
    return;
  }

  auto storage = deps_.accountsStorageServiceInjector ? deps_.accountsStorageServiceInjector() : nullptr;
  if (!storage) {
    complete(completion, Error("QEMQAVAccountsDataMigrator", 2,
                               {{kErrorLocalizedDescriptionKey, std::string("No account store.")}}));
    return;
  }
  if (auto error = storage->loadSync()) {
    complete(completion, error);
    return;
  }

  // The legacy foreground user's account; when it has no identity (or is
  // not among the migrated users) the first migrated account takes the
  // foreground, so the users still end up signed in.
  EUKAccountIDRef foregroundAccountID = accounts.front().first;
  if (auto identity = identities.find(*foregroundUserID); identity != identities.end() && identity->second) {
    const EUKAccountIDRef candidate = identity->second->accountID;
    if (std::any_of(accounts.begin(), accounts.end(),
                    [&](const auto& entry) { return sameAccount(entry.first, candidate); })) {
      foregroundAccountID = candidate;
    } else {
      EUK_LOG_INFO("The legacy foreground user was not migrated; the first account takes the foreground.");
    }
  } else {
    EUK_LOG_INFO("The legacy foreground user has no identity; the first account takes the foreground.");
  }

  OIVAccountsDictionary stored;
  OIVAccountIDOrderedSet activeAccountIDs;
  for (const auto& entry : accounts) {
    stored[entry.first] = entry.second;
    OIVOrderedSetAdd(activeAccountIDs, entry.first);
  }
  const OIVAccountIDOrderedSet foregroundAccountIDs{foregroundAccountID};
  // The caller waits for the whole migration; the store saves on its own
  // queue.
  const YOXPromiseResult saved = YOXPromise::waitSync(
      [&] { return storage->saveAccounts(stored, activeAccountIDs, foregroundAccountIDs); });
  complete(completion, saved.error());
}
