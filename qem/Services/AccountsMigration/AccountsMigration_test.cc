#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <vector>

#include "platform/storage/ScopedTemporaryHome.h"
#include "accounts/core/SSO/OIVFakeIdentityProvider.h"
#include "qem/Services/AccountsMigration/QEMQAVAccountsDataMigrator.h"

namespace {

using platform::storage::UserDefaults;

EUKAccountIDRef account(const std::string& id) { return EUKTumoAccountID::accountIDWithTumoID(id); }

class FakeSSO : public accounts_core_sso_testing::FakeSSOService {
 public:
  void add(const std::string& userID, const std::string& accountID, std::optional<std::string> name) {
    identityMap[userID] = std::make_shared<SSOIdentity>(SSOIdentity{userID, EUKTumoAccountID::accountIDWithTumoID(accountID), name, std::nullopt});
  }
};

class FakeStore : public OIVAccountsStorageService {
 public:
  std::optional<Error> loadSync() override {
    ++loads;
    return loadError;
  }
  OIVAccountsDictionary accountsDict() override { return saved; }
  OIVAccountIDOrderedSet activeAccountIds() override { return savedActive; }
  OIVAccountIDOrderedSet foregroundAccountIds() override { return savedForeground; }
  YOXPromisePtr saveAccounts(const OIVAccountsDictionary& accounts, const OIVAccountIDOrderedSet& active,
                             const OIVAccountIDOrderedSet& foreground) override {
    ++saves;
    saved = accounts;
    savedActive = active;
    savedForeground = foreground;
    if (saveError) return YOXPromise::failedPromiseWithError(saveError);
    return YOXPromise::completedPromiseWithResult(true);
  }
  // The saved account of |accountID|'s identifier.
  OIVAccountRef savedAccount(const std::string& accountID) const {
    auto it = saved.find(account(accountID));
    return it == saved.end() ? nullptr : it->second;
  }
  int loads = 0;
  int saves = 0;
  OIVAccountsDictionary saved;
  OIVAccountIDOrderedSet savedActive;
  OIVAccountIDOrderedSet savedForeground;
  std::optional<Error> loadError;
  std::optional<Error> saveError;
};

std::vector<std::string> ids(const std::vector<EUKAccountIDRef>& accounts) {
  std::vector<std::string> out;
  for (const auto& a : accounts) out.push_back(a->identifier());
  return out;
}

class AccountsMigrationTest : public ::testing::Test {
 protected:
  void legacy(std::vector<std::string> users, std::string foreground) {
    defaults_->setStringArray(kQEMLegacySignedInUserIDsKey, users);
    defaults_->setString(kQEMLegacySignedInUserIdKey, foreground);
  }
  // Runs the migration; the error it completed with.
  std::optional<Error> run() {
    int completions = 0;
    std::optional<Error> result;
    migrator_.performMigrationWithCompletionBlock([&](DMMDataMigrator& m, const std::optional<Error>& error) {
      EXPECT_EQ(&m, &migrator_);
      ++completions;
      result = error;
    });
    EXPECT_EQ(completions, 1);
    return result;
  }
  bool marked() { return defaults_->boolForKey(kQEMQAVAccountsMigrationCompletedKey).value_or(false); }

  platform::storage::ScopedTemporaryHome home_;
  UserDefaults::Ptr defaults_ = UserDefaults::standard();
  std::shared_ptr<FakeSSO> sso_ = std::make_shared<FakeSSO>();
  std::shared_ptr<FakeStore> store_ = std::make_shared<FakeStore>();
  QEMQAVAccountsDataMigrator migrator_{
      QEMQAVAccountsDataMigratorDeps{[this] { return store_; }, [this] { return sso_; }}, defaults_};
};

TEST_F(AccountsMigrationTest, WithoutLegacyRecordsTheMigrationIsMarkedDone) {
  EXPECT_TRUE(migrator_.shouldPerformMigration());
  EXPECT_FALSE(run());
  EXPECT_TRUE(marked());
  EXPECT_FALSE(migrator_.shouldPerformMigration());
  EXPECT_EQ(sso_->identityReads, 0);
  EXPECT_EQ(store_->loads + store_->saves, 0);
  EXPECT_EQ(migrator_.description(), "Migrate Vosk standalone accounts to OIVAccountsService for QAV");
}

TEST_F(AccountsMigrationTest, UsersWithIdentitiesAreSavedWithTheForegroundUser) {
  legacy({"u1", "u2", "u3"}, "u3");
  sso_->add("u1", "100", "Ada");
  sso_->add("u3", "300", std::nullopt);
  EXPECT_FALSE(run());
  EXPECT_EQ(store_->loads, 1);
  ASSERT_EQ(store_->saved.size(), 2u);
  EXPECT_EQ(store_->savedAccount("100")->displayName(), "Ada");
  EXPECT_EQ(store_->savedAccount("300")->displayName(), "");
  EXPECT_EQ(ids(store_->savedActive), (std::vector<std::string>{"100", "300"}));
  EXPECT_EQ(ids(store_->savedForeground), (std::vector<std::string>{"300"}));
  EXPECT_TRUE(marked());
}

TEST_F(AccountsMigrationTest, AForegroundUserWithoutIdentityStillSavesTheOthers) {
  legacy({"u1", "u2"}, "u9");
  sso_->add("u1", "100", "Ada");
  sso_->add("u2", "200", "Bo");
  EXPECT_FALSE(run());
  EXPECT_EQ(ids(store_->savedActive), (std::vector<std::string>{"100", "200"}));
  EXPECT_EQ(ids(store_->savedForeground), (std::vector<std::string>{"100"}));
  EXPECT_TRUE(marked());
}

TEST_F(AccountsMigrationTest, DuplicateAccountsKeepTheirPlaceAndTheLaterRecord) {
  legacy({"u1", "u2", "u1b"}, "u2");
  sso_->add("u1", "100", "Old");
  sso_->add("u2", "200", "Bo");
  sso_->add("u1b", "100", "New");
  EXPECT_FALSE(run());
  ASSERT_EQ(store_->saved.size(), 2u);
  EXPECT_EQ(store_->savedAccount("100")->displayName(), "New");
  EXPECT_EQ(ids(store_->savedActive), (std::vector<std::string>{"100", "200"}));
  EXPECT_EQ(ids(store_->savedForeground), (std::vector<std::string>{"200"}));
}

TEST_F(AccountsMigrationTest, ErrorsLeaveTheMigrationPending) {
  legacy({"u1"}, "u1");
  sso_->add("u1", "100", "Ada");
  store_->loadError = Error("store", 5);
  auto error = run();
  ASSERT_TRUE(error);
  EXPECT_TRUE(error->is("store", 5));
  EXPECT_FALSE(marked());
  EXPECT_TRUE(migrator_.shouldPerformMigration());
  EXPECT_EQ(store_->saves, 0);

  // A failed save is no success either.
  store_->loadError.reset();
  store_->saveError = Error("store", 2);
  error = run();
  ASSERT_TRUE(error);
  EXPECT_TRUE(error->is("store", 2));
  EXPECT_FALSE(marked());

  store_->saveError.reset();
  EXPECT_FALSE(run());
  EXPECT_TRUE(marked());
}

TEST_F(AccountsMigrationTest, NoUserWithAnIdentityMarksDoneWithoutTouchingTheStore) {
  legacy({"u1", "u2"}, "u1");
  EXPECT_FALSE(run());
  EXPECT_TRUE(marked());
  EXPECT_EQ(store_->loads + store_->saves, 0);
}

}  // namespace
