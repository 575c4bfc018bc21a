#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <vector>

#include "platform/storage/ScopedTemporaryHome.h"
#include "qem/Services/AccountsMigration/DMMDataMigrationServiceImpl.h"
#include "qem/Services/AccountsMigration/QEMQAVAccountsDataMigrator.h"
#include "qem/Services/HostDependencies/QEMHostTestSupport.h"

namespace {

using platform::storage::UserDefaults;

EUKAccountIDRef account(const std::string& id) { return EUKTumoAccountID::accountIDWithTumoID(id); }

class FakeSSO : public SSOService {
 public:
  IdentitiesResult identitiesWithError() override {
    ++calls;
    return {identities, error};
  }
  void add(const std::string& userID, const std::string& accountID, std::optional<std::string> name) {
    identities[userID] = std::make_shared<SSOIdentity>(SSOIdentity{"hash-" + userID, account(accountID), name});
  }
  Identities identities;
  std::optional<Error> error;
  int calls = 0;
};

class FakeStore : public OIVAccountsStorageService {
 public:
  void loadSync() override { ++loads; }
  std::optional<Error> saveAccounts(const OIVAccountsByID& accounts, const std::vector<EUKAccountIDRef>& active,
                                    const std::vector<EUKAccountIDRef>& foreground) override {
    ++saves;
    saved = accounts;
    savedActive = active;
    savedForeground = foreground;
    return saveError;
  }
  int loads = 0;
  int saves = 0;
  OIVAccountsByID saved;
  std::vector<EUKAccountIDRef> savedActive;
  std::vector<EUKAccountIDRef> savedForeground;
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
  EXPECT_EQ(sso_->calls, 0);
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
  EXPECT_EQ(store_->saved[0].second->displayName(), "Ada");
  EXPECT_EQ(store_->saved[1].second->displayName(), "");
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
  EXPECT_EQ(store_->saved[0].second->displayName(), "New");
  EXPECT_EQ(ids(store_->savedForeground), (std::vector<std::string>{"200"}));
}

TEST_F(AccountsMigrationTest, ErrorsLeaveTheMigrationPending) {
  legacy({"u1"}, "u1");
  sso_->add("u1", "100", "Ada");
  sso_->error = Error("sso", 5);
  auto error = run();
  ASSERT_TRUE(error);
  EXPECT_TRUE(error->is("sso", 5));
  EXPECT_FALSE(marked());
  EXPECT_TRUE(migrator_.shouldPerformMigration());
  EXPECT_EQ(store_->saves, 0);

  // A failed save is no success either.
  sso_->error.reset();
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

class CountingMigrator : public DMMAppDataMigrator {
 public:
  CountingMigrator(bool should, std::optional<Error> error) : should_(should), error_(std::move(error)) {}
  std::string description() const override { return "counting"; }
  bool shouldPerformMigration() override { return should_; }
  void performMigrationWithCompletionBlock(Completion completion) override {
    ++runs;
    completion(*this, error_);
    completion(*this, error_);  // a second call is ignored
  }
  std::atomic<int> runs{0};

 private:
  bool should_;
  std::optional<Error> error_;
};

TEST(DataMigrationServiceTest, RunsOncePerProcessAndPerBundleVersion) {
  platform::storage::ScopedTemporaryHome home;
  qem_host_test::LogCapture logs;
  auto defaults = UserDefaults::standard();
  auto runs = std::make_shared<CountingMigrator>(true, std::nullopt);
  auto skipped = std::make_shared<CountingMigrator>(false, std::nullopt);
  QEMMultiBoundInjector<DMMAppDataMigrator> migrators = [&] {
    return std::vector<std::shared_ptr<DMMAppDataMigrator>>{runs, skipped};
  };

  DMMDataMigrationServiceImpl first(migrators, defaults, "5.0.1");
  first.performMigrationsSyncWithAccountIDs({});
  EXPECT_EQ(runs->runs, 1);
  EXPECT_EQ(skipped->runs, 0);
  EXPECT_EQ(defaults->stringForKey(kDMMLastMigratedBundleVersionKey), "5.0.1");
  first.performMigrationsSyncWithAccountIDs({});
  EXPECT_EQ(runs->runs, 1);
  EXPECT_EQ(logs.count(4, "performMigrations...: should only be called once"), 1u);

  // A later launch of the same version runs nothing.
  DMMDataMigrationServiceImpl sameVersion(migrators, defaults, "5.0.1");
  sameVersion.performMigrationsSyncWithAccountIDs({});
  EXPECT_EQ(runs->runs, 1);
}

TEST(DataMigrationServiceTest, AFailedMigratorRunsAgainAtTheNextLaunch) {
  platform::storage::ScopedTemporaryHome home;
  auto defaults = UserDefaults::standard();
  auto failing = std::make_shared<CountingMigrator>(true, Error("migration", 1));
  QEMMultiBoundInjector<DMMAppDataMigrator> migrators = [&] {
    return std::vector<std::shared_ptr<DMMAppDataMigrator>>{failing};
  };
  DMMDataMigrationServiceImpl(migrators, defaults, "6").performMigrationsSyncWithAccountIDs({});
  EXPECT_FALSE(defaults->stringForKey(kDMMLastMigratedBundleVersionKey));
  DMMDataMigrationServiceImpl(migrators, defaults, "6").performMigrationsSyncWithAccountIDs({});
  EXPECT_EQ(failing->runs, 2);
}

}  // namespace
