#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "accounts/DataMigration/DMMDataMigrationManager.h"
#include "accounts/DataMigration/DMMDataMigrationServiceImpl.h"
#include "app/Logging/OIVErrorHandler.h"
#include "app/ServiceRegistry/SRLBindingsModule.h"
#include "platform/dispatch/Clock.h"
#include "platform/dispatch/DispatchSync.h"
#include "platform/storage/ScopedTemporaryHome.h"

namespace {

using platform::dispatch::DispatchQueue;
using platform::dispatch::DispatchSemaphore;
using platform::storage::UserDefaults;
using namespace std::chrono_literals;

// What happened, in order, across all migrators of a run.
class Journal {
 public:
  void add(std::string entry) {
    std::lock_guard lock(mutex_);
    entries_.push_back(std::move(entry));
  }
  std::vector<std::string> entries() {
    std::lock_guard lock(mutex_);
    return entries_;
  }

 private:
  std::mutex mutex_;
  std::vector<std::string> entries_;
};

template <typename Base>
class FakeMigrator : public Base {
 public:
  FakeMigrator(std::string name, Journal& journal) : name_(std::move(name)), journal_(journal) {}
  std::string description() const override { return name_; }
  bool shouldPerformMigration() override {
    ++asked;
    return needed;
  }
  void performMigrationWithCompletionBlock(DMMDataMigrator::Completion completion) override {
    ++runs;
    journal_.add(name_ + ":start");
    if (hangs) {
      started.signal();
      return;
    }
    // Completes later on another queue, so that batch order is not an
    // accident of synchronous completion.
    DispatchQueue::global()->async([this, completion] {
      journal_.add(name_ + ":end");
      std::optional<Error> error;
      if (failuresLeft > 0) {
        --failuresLeft;
        error = Error("test.migration", 7);
      }
      completion(*this, error);
    });
  }

  bool needed = true;
  bool hangs = false;
  int failuresLeft = 0;
  std::atomic<int> asked{0};
  std::atomic<int> runs{0};
  DispatchSemaphore started{0};

 private:
  std::string name_;
  Journal& journal_;
};

using AppMigrator = FakeMigrator<DMMAppDataMigrator>;
using AccountMigrator = FakeMigrator<DMMAccountDataMigrator>;

EUKAccountIDRef account(const std::string& id) { return EUKTumoAccountID::accountIDWithTumoID(id); }

class DataMigrationServiceTest : public ::testing::Test {
 protected:
  std::shared_ptr<DMMDataMigrationServiceImpl> makeService(std::string version = "2.0") {
    return std::make_shared<DMMDataMigrationServiceImpl>(
        [this](const EUKAccountIDRef& id) {
          std::vector<std::shared_ptr<DMMAccountDataMigrator>> out;
          for (auto& [owner, m] : accountMigrators_) {
            if (owner == id->identifier()) out.push_back(m);
          }
          return out;
        },
        [this] { return std::vector<std::shared_ptr<DMMAppDataMigrator>>(appMigrators_.begin(), appMigrators_.end()); },
        defaults_, std::move(version), 30s);
  }

  // Runs asynchronously and waits for the completion; its errors map.
  DMMDataMigrationErrorsMap run(DMMDataMigrationServiceImpl& service, const std::vector<EUKAccountIDRef>& ids,
                                std::vector<std::string>* progress = nullptr) {
    DispatchSemaphore done(0);
    DMMDataMigrationErrorsMap result;
    int completions = 0;
    auto queue = DispatchQueue::createSerial("test.callback");
    service.performMigrationsAsyncWithAccountIDs(
        ids, queue,
        [&](DMMDataMigrator& m, const std::optional<Error>& error) {
          EXPECT_TRUE(queue->isCurrent());
          if (progress) progress->push_back(m.description() + (error ? ":error" : ":ok"));
        },
        [&](const DMMDataMigrationErrorsMap& errors) {
          EXPECT_TRUE(queue->isCurrent());
          ++completions;
          result = errors;
          done.signal();
        });
    EXPECT_TRUE(done.wait(10s));
    queue->sync([] {});
    EXPECT_EQ(completions, 1);
    return result;
  }

  std::shared_ptr<AppMigrator> addApp(const std::string& name) {
    auto m = std::make_shared<AppMigrator>(name, journal_);
    appMigrators_.push_back(m);
    return m;
  }
  std::shared_ptr<AccountMigrator> addAccount(const std::string& owner, const std::string& name) {
    auto m = std::make_shared<AccountMigrator>(name, journal_);
    accountMigrators_.emplace_back(owner, m);
    return m;
  }
  std::optional<std::string> storedVersion() { return defaults_->stringForKey(kDMMLastMigratedBundleVersionKey); }

  platform::storage::ScopedTemporaryHome home_;
  UserDefaults::Ptr defaults_ = UserDefaults::standard();
  Journal journal_;
  std::vector<std::shared_ptr<AppMigrator>> appMigrators_;
  std::vector<std::pair<std::string, std::shared_ptr<AccountMigrator>>> accountMigrators_;
};

TEST_F(DataMigrationServiceTest, AppMigratorsFinishBeforeAnyAccountMigratorStarts) {
  addApp("app1");
  addApp("app2");
  addAccount("a", "a1");
  addAccount("b", "b1");
  addAccount("b", "b2");

  auto errors = run(*makeService(), {account("a"), account("b")});

  EXPECT_TRUE(errors.empty());
  auto entries = journal_.entries();
  ASSERT_EQ(entries.size(), 10u);
  size_t lastApp = 0, firstAccount = entries.size();
  for (size_t i = 0; i < entries.size(); ++i) {
    if (entries[i].rfind("app", 0) == 0) lastApp = i;
    else firstAccount = std::min(firstAccount, i);
  }
  EXPECT_LT(lastApp, firstAccount);
  EXPECT_EQ(storedVersion(), "2.0");
}

TEST_F(DataMigrationServiceTest, StoredVersionSkipsEveryMigrator) {
  defaults_->setString(kDMMLastMigratedBundleVersionKey, "2.0");
  auto app = addApp("app");
  auto acc = addAccount("a", "a1");

  EXPECT_TRUE(run(*makeService(), {account("a")}).empty());
  EXPECT_EQ(app->asked, 0);
  EXPECT_EQ(acc->asked, 0);
}

TEST_F(DataMigrationServiceTest, FailedMigrationsKeepTheVersionUnstoredAndRunAgainAtNextLaunch) {
  auto app = addApp("app");
  auto a1 = addAccount("a", "a1");
  auto b1 = addAccount("b", "b1");
  a1->failuresLeft = 1;
  b1->failuresLeft = 1;

  auto errors = run(*makeService(), {account("a"), account("b")});
  ASSERT_EQ(errors.size(), 2u);
  for (const auto& [migrator, error] : errors) {
    EXPECT_TRUE(migrator == a1 || migrator == b1);
    EXPECT_TRUE(error.is("test.migration", 7));
  }
  EXPECT_FALSE(storedVersion().has_value());

  // Next launch: a new service instance runs them again.
  EXPECT_TRUE(run(*makeService(), {account("a"), account("b")}).empty());
  EXPECT_EQ(a1->runs, 2);
  EXPECT_EQ(b1->runs, 2);
  EXPECT_EQ(app->runs, 2);
  EXPECT_EQ(storedVersion(), "2.0");
}

TEST_F(DataMigrationServiceTest, MigratorWithNothingToDoCountsAsFinishedWithoutError) {
  auto idle = addApp("idle");
  idle->needed = false;
  std::vector<std::string> progress;

  EXPECT_TRUE(run(*makeService(), {}, &progress).empty());
  EXPECT_EQ(idle->runs, 0);
  EXPECT_EQ(progress, std::vector<std::string>{"idle:ok"});
  EXPECT_EQ(storedVersion(), "2.0");
}

TEST_F(DataMigrationServiceTest, DuplicateAccountIdsMigrateOnce) {
  auto a1 = addAccount("a", "a1");
  EXPECT_TRUE(run(*makeService(), {account("a"), account("a")}).empty());
  EXPECT_EQ(a1->runs, 1);
}

TEST_F(DataMigrationServiceTest, SecondRunCompletesEmptyAndRunsNothing) {
  auto app = addApp("app");
  app->failuresLeft = 1;
  auto service = makeService();
  EXPECT_EQ(run(*service, {}).size(), 1u);

  int reports = OIVErrorHandler::errorCountInBlock([&] { EXPECT_TRUE(run(*service, {}).empty()); });
  EXPECT_EQ(reports, 1);
  EXPECT_EQ(app->runs, 1);
}

TEST_F(DataMigrationServiceTest, SyncRunGivesUpAfterItsTimeLimitAndRetriesNextLaunch) {
  platform::dispatch::ScopedManualClock clock;
  auto stuck = addApp("stuck");
  stuck->hangs = true;
  auto service = makeService();

  std::thread advancer([&] {
    ASSERT_TRUE(stuck->started.wait(10s));
    clock->advance(31s);
  });
  EXPECT_FALSE(service->performMigrationsSyncWithinLimit({}));
  advancer.join();
  EXPECT_FALSE(storedVersion().has_value());

  stuck->hangs = false;
  EXPECT_TRUE(makeService()->performMigrationsSyncWithinLimit({}));
  EXPECT_EQ(stuck->runs, 2);
  EXPECT_EQ(storedVersion(), "2.0");
}

TEST(DataMigrationManagerTest, RefusesMissingPartsAndSecondRuns) {
  int reports = OIVErrorHandler::errorCountInBlock([] {
    EXPECT_EQ(DMMDataMigrationManager::create(std::nullopt, nullptr, nullptr, [](const auto&) {}), nullptr);
    EXPECT_EQ(DMMDataMigrationManager::create(DMMDataMigrationManager::Migrators{}, nullptr, nullptr, nullptr),
              nullptr);
  });
  EXPECT_EQ(reports, 2);

  DispatchSemaphore done(0);
  int completions = 0;
  auto manager = DMMDataMigrationManager::create(DMMDataMigrationManager::Migrators{}, nullptr, nullptr,
                                                 [&](const DMMDataMigrationErrorsMap& errors) {
                                                   EXPECT_TRUE(errors.empty());
                                                   ++completions;
                                                   done.signal();
                                                 });
  manager->performMigrations();
  ASSERT_TRUE(done.wait(10s));
  EXPECT_EQ(OIVErrorHandler::errorCountInBlock([&] { manager->performMigrations(); }), 1);
  EXPECT_EQ(completions, 1);
}

TEST(DataMigrationManagerTest, ASecondReportOfOneMigratorIsIgnored) {
  Journal journal;
  auto twice = std::make_shared<FakeMigrator<DMMAppDataMigrator>>("twice", journal);
  auto other = std::make_shared<FakeMigrator<DMMAppDataMigrator>>("other", journal);
  auto queue = DispatchQueue::createSerial("test.callback");
  DispatchSemaphore done(0);
  int progress = 0, completions = 0;
  auto manager = DMMDataMigrationManager::create(
      DMMDataMigrationManager::Migrators{twice, other}, queue,
      [&](DMMDataMigrator&, const std::optional<Error>&) { ++progress; },
      [&](const DMMDataMigrationErrorsMap&) {
        ++completions;
        done.signal();
      });
  OIVErrorHandler::errorCountInBlock([&] {
    manager->finishMigrator(*twice, std::nullopt);
    manager->finishMigrator(*twice, Error("late", 1));
    manager->finishMigrator(*other, std::nullopt);
    ASSERT_TRUE(done.wait(10s));
  });
  queue->sync([] {});
  EXPECT_EQ(progress, 2);
  EXPECT_EQ(completions, 1);
}

}  // namespace

// ---- registry wiring

namespace data_migration_bindings_test {
std::atomic<int> appRuns{0};
std::mutex accountsMutex;
std::vector<std::string> migratedAccounts;

class AppMigrator : public DMMAppDataMigrator {
 public:
  std::string description() const override { return "app"; }
  bool shouldPerformMigration() override { return true; }
  void performMigrationWithCompletionBlock(Completion completion) override {
    ++appRuns;
    completion(*this, std::nullopt);
  }
};

class AccountMigrator : public DMMAccountDataMigrator {
 public:
  explicit AccountMigrator(std::string account) : account_(std::move(account)) {}
  std::string description() const override { return "account"; }
  bool shouldPerformMigration() override { return true; }
  void performMigrationWithCompletionBlock(Completion completion) override {
    {
      std::lock_guard lock(accountsMutex);
      migratedAccounts.push_back(account_);
    }
    completion(*this, std::nullopt);
  }

 private:
  std::string account_;
};
}  // namespace data_migration_bindings_test

SRL_IMPLEMENTATION(data_migration_bindings_test::AppMigrator, SRLScopeTypeApplication, SRLLifetimeMemoized,
                   DMMAppDataMigrator) {
  return std::make_shared<data_migration_bindings_test::AppMigrator>();
}

SRL_IMPLEMENTATION(data_migration_bindings_test::AccountMigrator, SRLScopeTypeAccount, SRLLifetimeMemoized,
                   DMMAccountDataMigrator) {
  auto account = std::dynamic_pointer_cast<const EUKAccountID>(context.tag(0));
  return std::make_shared<data_migration_bindings_test::AccountMigrator>(account ? account->identifier() : "?");
}

namespace {

TEST(DataMigrationBindingsTest, RegistryMigratorsRunPerAccountScope) {
  platform::storage::ScopedTemporaryHome home;
  SRLBindingsModuleBuilder builder;
  builder.bind<DMMAppDataMigrator, data_migration_bindings_test::AppMigrator>();
  builder.bind<DMMAccountDataMigrator, data_migration_bindings_test::AccountMigrator>();
  DMMAddDataMigrationBindings(builder);
  auto registry = SRLRegistry::create();
  registry->internalRegisterBindings({builder.build()});

  auto service = std::dynamic_pointer_cast<DMMDataMigrationServiceImpl>(std::static_pointer_cast<DMMDataMigrationService>(
      registry->internalService(&SRLAPIRecord<DMMDataMigrationService>, {})));
  ASSERT_NE(service, nullptr);
  EXPECT_TRUE(service->performMigrationsSyncWithinLimit({account("a"), account("b")}));
  EXPECT_EQ(data_migration_bindings_test::appRuns, 1);
  std::lock_guard lock(data_migration_bindings_test::accountsMutex);
  auto migrated = data_migration_bindings_test::migratedAccounts;
  std::sort(migrated.begin(), migrated.end());
  EXPECT_EQ(migrated, (std::vector<std::string>{"a", "b"}));
}

}  // namespace
