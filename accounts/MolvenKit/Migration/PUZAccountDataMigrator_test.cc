#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "accounts/MolvenKit/Migration/PUZAccountDataMigrator.h"
#include "accounts/MolvenKit/Wipeout/QWXKeyedUnarchiver.h"
#include "app/Logging/OIVErrorHandler.h"
#include "platform/storage/AtomicFile.h"
#include "platform/storage/DataRoot.h"
#include "platform/storage/ScopedTemporaryHome.h"

namespace {

namespace fs = std::filesystem;
using platform::storage::UserDefaults;

class CountingUnarchiver : public QWXKeyedUnarchiver {
 public:
  void setClassesForClassNames() override { ++calls; }
  int calls = 0;
};

std::string contents(const fs::path& file) { return platform::storage::readFile(file).value_or("<missing>"); }

class AccountDataMigratorTest : public ::testing::Test {
 protected:
  AccountDataMigratorTest() {
    root_ = platform::storage::dataRoot() / "migrator";
    current_ = root_ / "current" / kPUZAccountStorageDirectoryName;
    older_ = root_ / "older" / kPUZOlderAccountStorageDirectoryName;
  }

  std::unique_ptr<PUZAccountDataMigratorImpl> makeMigrator(std::string legacyKey = "") {
    PUZAccountDataMigratorEnvironment env;
    env.accountsStorageAppGroupName = "group.current";
    env.appGroupNameBeforeMigration = "group.older";
    env.userIDKeyNameBeforeMigration = std::move(legacyKey);
    env.directoryWithAppGroupName = [this](const std::string& group, const std::string& name) {
      fs::path dir = root_ / (group == "group.current" ? "current" : "older") / name;
      fs::create_directories(dir);
      return std::optional<fs::path>(dir);
    };
    env.writeAccountIDs = [this](const std::vector<EUKAccountIDRef>& ids, const fs::path& file, bool coordinated) {
      EXPECT_TRUE(coordinated);
      ++writes_;
      if (failWriteNumber_ == writes_) return std::optional<Error>(Error("test.write", 1));
      std::string text;
      for (const auto& id : ids) text += id->identifier() + ";";
      platform::storage::writeFileAtomically(file, text);
      return std::optional<Error>();
    };
    env.userDefaults = defaults_;
    return std::make_unique<PUZAccountDataMigratorImpl>(env, unarchiver_);
  }

  void writeOlder(const char* name, const std::string& text) {
    fs::create_directories(older_);
    platform::storage::writeFileAtomically(older_ / name, text);
  }

  platform::storage::ScopedTemporaryHome home_;
  fs::path root_, current_, older_;
  UserDefaults::Ptr defaults_ = UserDefaults::standard();
  std::shared_ptr<CountingUnarchiver> unarchiver_ = std::make_shared<CountingUnarchiver>();
  int writes_ = 0;
  int failWriteNumber_ = 0;
};

TEST_F(AccountDataMigratorTest, NothingToDoOnAFreshInstallOrOnceCurrentFilesExist) {
  auto migrator = makeMigrator("legacyUser");
  EXPECT_EQ(unarchiver_->calls, 1);
  EXPECT_FALSE(migrator->shouldPerformMigration());
  EXPECT_TRUE(migrator->performMigration());
  EXPECT_FALSE(fs::exists(current_ / kPUZForegroundAccountIDsFileName));

  platform::storage::writeFileAtomically(current_ / kPUZForegroundAccountIDsFileName, "fg");
  platform::storage::writeFileAtomically(current_ / kPUZActiveAccountIDsFileName, "act");
  writeOlder(kPUZOlderForegroundAccountIdsFileName, "old-fg");
  writeOlder(kPUZOlderActiveAccountIdsFileName, "old-act");
  EXPECT_FALSE(migrator->shouldPerformMigration());
  EXPECT_TRUE(migrator->performMigration());
  EXPECT_EQ(contents(current_ / kPUZForegroundAccountIDsFileName), "fg");
}

TEST_F(AccountDataMigratorTest, OlderFilesMoveAndTheOlderListGoesLast) {
  writeOlder(kPUZOlderForegroundAccountIdsFileName, "old-fg");
  writeOlder(kPUZOlderActiveAccountIdsFileName, "old-act");
  writeOlder(kPUZOlderAllAccountsFileName, "all");
  auto migrator = makeMigrator();
  ASSERT_TRUE(migrator->shouldPerformMigration());

  EXPECT_TRUE(migrator->performMigration());
  EXPECT_EQ(contents(current_ / kPUZForegroundAccountIDsFileName), "old-fg");
  EXPECT_EQ(contents(current_ / kPUZActiveAccountIDsFileName), "old-act");
  EXPECT_FALSE(fs::exists(older_ / kPUZOlderForegroundAccountIdsFileName));
  EXPECT_FALSE(fs::exists(older_ / kPUZOlderActiveAccountIdsFileName));
  EXPECT_FALSE(fs::exists(older_ / kPUZOlderAllAccountsFileName));
  EXPECT_FALSE(migrator->shouldPerformMigration());
}

TEST_F(AccountDataMigratorTest, AFailedMoveKeepsEveryOlderFileAndStaysPending) {
  writeOlder(kPUZOlderForegroundAccountIdsFileName, "old-fg");
  writeOlder(kPUZOlderActiveAccountIdsFileName, "old-act");
  writeOlder(kPUZOlderAllAccountsFileName, "all");
  auto migrator = makeMigrator();
  // The active file's destination cannot be written: a directory is in the way.
  fs::create_directories(current_ / kPUZActiveAccountIDsFileName / "blocker");

  bool done = true;
  EXPECT_EQ(OIVErrorHandler::errorCountInBlock([&] { done = migrator->performMigration(); }), 1);
  EXPECT_FALSE(done);
  EXPECT_FALSE(fs::exists(current_ / kPUZForegroundAccountIDsFileName));
  EXPECT_EQ(contents(older_ / kPUZOlderForegroundAccountIdsFileName), "old-fg");
  EXPECT_EQ(contents(older_ / kPUZOlderActiveAccountIdsFileName), "old-act");
  EXPECT_EQ(contents(older_ / kPUZOlderAllAccountsFileName), "all");
  EXPECT_TRUE(migrator->shouldPerformMigration());

  // Next start: the obstacle is gone and the migration completes.
  fs::remove_all(current_ / kPUZActiveAccountIDsFileName);
  EXPECT_TRUE(makeMigrator()->performMigration());
  EXPECT_EQ(contents(current_ / kPUZActiveAccountIDsFileName), "old-act");
}

TEST_F(AccountDataMigratorTest, LegacyUserIdBecomesBothCurrentFilesAndTheKeyGoes) {
  defaults_->setString("legacyUser", "12345");
  auto migrator = makeMigrator("legacyUser");
  ASSERT_TRUE(migrator->shouldPerformMigration());
  EXPECT_TRUE(migrator->performMigration());
  EXPECT_EQ(contents(current_ / kPUZForegroundAccountIDsFileName), "12345;");
  EXPECT_EQ(contents(current_ / kPUZActiveAccountIDsFileName), "12345;");
  EXPECT_FALSE(defaults_->objectForKey("legacyUser").has_value());
}

TEST_F(AccountDataMigratorTest, AFailedLegacyWriteKeepsTheKeyAndWritesNoFile) {
  defaults_->setString("legacyUser", "12345");
  failWriteNumber_ = 2;  // the active file
  auto migrator = makeMigrator("legacyUser");
  bool done = true;
  EXPECT_EQ(OIVErrorHandler::errorCountInBlock([&] { done = migrator->performMigration(); }), 1);
  EXPECT_FALSE(done);
  EXPECT_FALSE(fs::exists(current_ / kPUZForegroundAccountIDsFileName));
  EXPECT_EQ(defaults_->stringForKey("legacyUser"), "12345");
  EXPECT_TRUE(migrator->shouldPerformMigration());
}

}  // namespace
