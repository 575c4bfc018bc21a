#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <future>
#include <string_view>
#include <thread>

#include "accounts/MolvenKit/AccountManager/PUZAccountFlatFileStore.h"
#include "accounts/MolvenKit/AccountManager/PUZFileURLUtils.h"
#include "accounts/MolvenKit/AccountManager/PUZIncognitoAccountID.h"
#include "accounts/MolvenKit/Wipeout/QWXKeyedUnarchiver.h"
#include "accounts/core/Accounts/OIVAccountsChangeNotifier.h"
#include "accounts/core/Accounts/OIVAccountsServiceTestSupport.h"
#include "app/Logging/OIVErrorHandler.h"
#include "platform/dispatch/Clock.h"
#include "platform/dispatch/MainRunLoop.h"
#include "platform/storage/AtomicFile.h"
#include "platform/storage/FileLock.h"
#include "platform/storage/ScopedTemporaryHome.h"

extern char** environ;

namespace {

constexpr char kGroup[] = "group.test.accounts";
constexpr char kChildRoleVariable[] = "PUZ_STORE_TEST_CHILD_ROLE";

using oiv_accounts_testing::tumo;

class KnownIDs : public accounts_manager_deps::AccountIDsSource {
 public:
  OIVAccountIDOrderedSet accountIDs() override { return {tumo("a"), tumo("b"), tumo("c")}; }
};

std::shared_ptr<PUZAccountFlatFileStore> makeStore() {
  PUZAccountFlatFileStore::Options options;
  options.accountSourceService = std::make_shared<KnownIDs>();
  options.accountsStorageAppGroupName = kGroup;
  return PUZAccountFlatFileStore::create(options);
}

bool waitOK(const YOXPromisePtr& promise) { return !YOXPromise::waitSync([promise] { return promise; }).error(); }

// Runs this test binary again as a second process playing |role|.
int runChild(const std::string& role) {
  std::string filter = "--gtest_filter=AccountFlatFileStoreChild.Run";
  std::string variable = std::string(kChildRoleVariable) + "=" + role;
  std::vector<char*> env;
  for (char** e = environ; *e; ++e) {
    // The child runs its one case whatever share of the cases this process runs.
    if (std::string_view(*e).starts_with("GTEST_")) continue;
    env.push_back(*e);
  }
  env.push_back(variable.data());
  env.push_back(nullptr);
  char self[] = "/proc/self/exe";
  char* argv[] = {self, filter.data(), nullptr};
  pid_t pid = 0;
  if (posix_spawn(&pid, "/proc/self/exe", nullptr, nullptr, argv, env.data()) != 0) return -1;
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The second process: adds "c" to the active ids and posts the change.
TEST(AccountFlatFileStoreChild, Run) {
  const char* role = std::getenv(kChildRoleVariable);
  if (!role) GTEST_SKIP() << "only run as the second process";
  auto store = makeStore();
  ASSERT_FALSE(store->loadSync());
  auto active = store->activeAccountIds();
  active.push_back(tumo("c"));
  ASSERT_TRUE(waitOK(store->saveAccounts({}, active, store->foregroundAccountIds())));
  auto notifier = OIVMakeFileChangeNotifier();
  ASSERT_FALSE(notifier->post(12345));
}

TEST(AccountFlatFileStoreTest, AnotherProcessesSaveIsAnnouncedAndTheLaterSaveIsStoredAsGiven) {
  platform::storage::ScopedTemporaryHome home;
  auto store = makeStore();
  ASSERT_FALSE(store->loadSync());
  ASSERT_TRUE(waitOK(store->saveAccounts({}, {tumo("a")}, {tumo("a")})));

  std::mutex mutex;
  std::vector<std::pair<uint64_t, bool>> seen;
  auto notifier = OIVMakeFileChangeNotifier();
  auto registration = notifier->registerHandler(platform::dispatch::DispatchQueue::global(),
                                                [&](uint64_t state, bool coalesced) {
                                                  std::lock_guard<std::mutex> lock(mutex);
                                                  seen.push_back({state, coalesced});
                                                });
  ASSERT_EQ(runChild("add"), 0);
  ASSERT_TRUE(platform::dispatch::MainRunLoop::runUntil([&] {
    std::lock_guard<std::mutex> lock(mutex);
    return !seen.empty();
  }));
  {
    std::lock_guard<std::mutex> lock(mutex);
    EXPECT_EQ(seen.front(), (std::pair<uint64_t, bool>{12345, false}));
  }
  auto reader = makeStore();
  ASSERT_FALSE(reader->loadSync());
  EXPECT_TRUE(OIVOrderedSetsEqual(reader->activeAccountIds(), {tumo("a"), tumo("c")}))
      << OIVOrderedSetDescription(reader->activeAccountIds());

  // A save stores its lists whole: the other process's "c" stays only for a
  // saver that reloaded after its announcement.
  ASSERT_TRUE(waitOK(store->saveAccounts({}, {tumo("a"), tumo("b")}, {tumo("a")})));
  ASSERT_FALSE(reader->loadSync());
  EXPECT_TRUE(OIVOrderedSetsEqual(reader->activeAccountIds(), {tumo("a"), tumo("b")}))
      << OIVOrderedSetDescription(reader->activeAccountIds());
  ASSERT_TRUE(waitOK(reader->saveAccounts({}, {tumo("c"), tumo("a"), tumo("b")}, {tumo("c")})));
  ASSERT_FALSE(store->loadSync());
  EXPECT_TRUE(OIVOrderedSetsEqual(store->activeAccountIds(), {tumo("c"), tumo("a"), tumo("b")}));
  EXPECT_TRUE(OIVOrderedSetsEqual(store->foregroundAccountIds(), {tumo("c")}));
}

// The state in a fresh store's load: what the files hold.
struct StoredIDs {
  OIVAccountIDOrderedSet active;
  OIVAccountIDOrderedSet foreground;
};
StoredIDs storedIDs() {
  auto reader = makeStore();
  EXPECT_FALSE(reader->loadSync());
  return {reader->activeAccountIds(), reader->foregroundAccountIds()};
}

TEST(AccountFlatFileStoreTest, OverlappingSavesFromSeveralThreadsEndAsTheLastOneAsked) {
  platform::storage::ScopedTemporaryHome home;
  auto store = makeStore();
  ASSERT_FALSE(store->loadSync());
  auto saveOnAThreadOfItsOwn = [&](const OIVAccountIDOrderedSet& active) {
    YOXPromisePtr promise;
    std::thread([&] { promise = store->saveAccounts({}, active, {}); }).join();
    EXPECT_TRUE(OIVOrderedSetsEqual(store->activeAccountIds(), active));  // the cache follows each request
    return promise;
  };
  // Holding the directory's lock keeps every write pending until all are asked for.
  auto held = platform::storage::FileLock::acquire(
      PUZFileURLUtils::lockFileForDirectory(store->activeAccountIDsFile()->parent_path()));
  ASSERT_TRUE(held);
  saveOnAThreadOfItsOwn({});
  YOXPromisePtr savedA = saveOnAThreadOfItsOwn({tumo("a")});
  YOXPromisePtr savedAB = saveOnAThreadOfItsOwn({tumo("a"), tumo("b")});
  // The last save is asked for on the store's write thread, right after the
  // {a} write, while {a,b} is still to be written.
  std::promise<YOXPromisePtr> lastSave;
  savedA->withAnyQueueOnSuccessOnFailureOnCancelWithProgress(
      [&](const std::any& value) -> std::any {
        lastSave.set_value(store->saveAccounts({}, {tumo("a")}, {}));
        return value;
      },
      nullptr, nullptr, nullptr);
  held.reset();
  YOXPromisePtr savedLast = lastSave.get_future().get();
  ASSERT_TRUE(waitOK(savedAB));
  ASSERT_TRUE(waitOK(savedLast));
  EXPECT_TRUE(OIVOrderedSetsEqual(store->activeAccountIds(), {tumo("a")}))
      << OIVOrderedSetDescription(store->activeAccountIds());
  EXPECT_TRUE(OIVOrderedSetsEqual(storedIDs().active, {tumo("a")})) << OIVOrderedSetDescription(storedIDs().active);
}

TEST(AccountFlatFileStoreTest, ConcurrentSavesLeaveTheCacheAsTheFiles) {
  platform::storage::ScopedTemporaryHome home;
  auto store = makeStore();
  ASSERT_FALSE(store->loadSync());
  const std::vector<OIVAccountIDOrderedSet> lists = {
      {}, {tumo("a")}, {tumo("b"), tumo("a")}, {tumo("a"), tumo("b"), tumo("c")}, {tumo("c"), tumo("a")}};
  std::vector<std::thread> threads;
  std::mutex mutex;
  std::vector<YOXPromisePtr> promises;
  for (size_t t = 0; t < 4; ++t) {
    threads.emplace_back([&, t] {
      for (size_t i = 0; i < 8; ++i) {
        const auto& active = lists[(t + i) % lists.size()];
        auto promise = store->saveAccounts({}, active, active.empty() ? active : OIVAccountIDOrderedSet{active.back()});
        std::lock_guard<std::mutex> lock(mutex);
        promises.push_back(promise);
      }
    });
  }
  for (auto& thread : threads) thread.join();
  for (const auto& promise : promises) ASSERT_TRUE(waitOK(promise));
  auto stored = storedIDs();
  EXPECT_TRUE(OIVOrderedSetsEqual(store->activeAccountIds(), stored.active))
      << OIVOrderedSetDescription(store->activeAccountIds()) << " vs " << OIVOrderedSetDescription(stored.active);
  EXPECT_TRUE(OIVOrderedSetsEqual(store->foregroundAccountIds(), stored.foreground));
}

TEST(AccountFlatFileStoreTest, SavesStoreTheGivenOrder) {
  platform::storage::ScopedTemporaryHome home;
  auto store = makeStore();
  ASSERT_FALSE(store->loadSync());
  auto first = store->saveAccounts({}, {tumo("a"), tumo("b")}, {tumo("a"), tumo("b")});
  auto second = store->saveAccounts({}, {tumo("b"), tumo("a")}, {tumo("b"), tumo("a")});
  ASSERT_TRUE(waitOK(first));
  ASSERT_TRUE(waitOK(second));
  auto stored = storedIDs();
  EXPECT_TRUE(OIVOrderedSetsEqual(stored.active, {tumo("b"), tumo("a")})) << OIVOrderedSetDescription(stored.active);
  EXPECT_TRUE(OIVOrderedSetsEqual(stored.foreground, {tumo("b"), tumo("a")}));
  EXPECT_TRUE(OIVOrderedSetsEqual(store->activeAccountIds(), {tumo("b"), tumo("a")}));
}

TEST(AccountFlatFileStoreTest, UnreadableFileIsSetAsideSoLoadsAndSavesGoOn) {
  struct Case {
    std::string what;
    bool foregroundFile;
    std::string bytes;  // empty: a directory takes the file's place
  };
  const std::vector<Case> cases = {
      {"torn archive", false, "[{\"$class\":\"EUKTumoAcc"},
      {"unknown class", false, "[{\"$class\":\"Nope\"}]"},
      {"not a list", true, "{\"$class\":\"EUKTumoAccountID\",\"kEUKTumoAccountIDKey\":\"a\"}"},
      {"too large", false, "[" + std::string(2u << 20, ' ') + "]"},
      {"not a file", true, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    platform::storage::ScopedTemporaryHome home;
    platform::dispatch::ScopedManualClock clock;  // 2023-11-14T22:13:20Z
    auto store = makeStore();
    ASSERT_TRUE(waitOK(store->saveAccounts({}, {tumo("a")}, {tumo("a")})));
    const std::filesystem::path file =
        c.foregroundFile ? *store->foregroundAccountIDsFile() : *store->activeAccountIDsFile();
    std::filesystem::remove(file);
    if (c.bytes.empty()) {
      std::filesystem::create_directory(file);
    } else {
      std::ofstream(file, std::ios::binary) << c.bytes;
    }

    auto fresh = makeStore();
    EXPECT_FALSE(fresh->loadSync());
    EXPECT_TRUE(OIVOrderedSetsEqual(fresh->activeAccountIds(),
                                    c.foregroundFile ? OIVAccountIDOrderedSet{tumo("a")} : OIVAccountIDOrderedSet{}));
    EXPECT_TRUE(fresh->foregroundAccountIds().empty());
    std::filesystem::path aside = file;
    aside += ".damaged-20231114T221320Z";
    if (c.bytes.empty()) {
      EXPECT_TRUE(std::filesystem::is_directory(aside));
    } else {
      EXPECT_EQ(platform::storage::readFile(aside), c.bytes);  // kept for a look later
    }

    ASSERT_TRUE(waitOK(fresh->saveAccounts({}, {tumo("b"), tumo("a")}, {tumo("b")})));
    auto stored = storedIDs();
    EXPECT_TRUE(OIVOrderedSetsEqual(stored.active, {tumo("b"), tumo("a")}));
    EXPECT_TRUE(OIVOrderedSetsEqual(stored.foreground, {tumo("b")}));

    // Damaged again within the same second: set aside under a new name.
    std::filesystem::remove(file);
    std::ofstream(file, std::ios::binary) << "garbage";
    ASSERT_FALSE(store->loadSync());
    std::filesystem::path second = aside;
    second += "-1";
    EXPECT_EQ(platform::storage::readFile(second), "garbage");
    EXPECT_TRUE(std::filesystem::exists(aside));
  }
}

TEST(AccountFlatFileStoreTest, FileNamingAnOlderClassLoadsThroughTheUnarchiversMappings) {
  platform::storage::ScopedTemporaryHome home;
  QWXKeyedUnarchiverImpl::resetForTesting();
  PUZAccountFlatFileStore::Options options;
  options.accountSourceService = std::make_shared<KnownIDs>();
  options.accountsStorageAppGroupName = kGroup;
  options.registerClassNameMappings = [] {
    QWXKeyedUnarchiverImpl({std::make_shared<QWXClassMigrator>("EUKTumoAccountID", "PUZStoreTestOldTumoID")})
        .setClassesForClassNames();
  };
  auto store = PUZAccountFlatFileStore::create(options);
  const std::string older = "[{\"$class\":\"PUZStoreTestOldTumoID\",\"kEUKTumoAccountIDKey\":\"b\"}]\n";
  std::ofstream(*store->activeAccountIDsFile(), std::ios::binary | std::ios::trunc) << older;
  std::ofstream(*store->foregroundAccountIDsFile(), std::ios::binary | std::ios::trunc) << older;
  EXPECT_FALSE(store->loadSync());
  EXPECT_TRUE(OIVOrderedSetsEqual(store->activeAccountIds(), {tumo("b")}))
      << OIVOrderedSetDescription(store->activeAccountIds());
  EXPECT_TRUE(OIVOrderedSetsEqual(store->foregroundAccountIds(), {tumo("b")}));
  QWXKeyedUnarchiverImpl::resetForTesting();
}

TEST(AccountFlatFileStoreTest, ValidationKeepsKnownAndAnonymousIdsOnly) {
  platform::storage::ScopedTemporaryHome home;
  auto store = makeStore();
  auto incognito = PUZIncognitoAccountID::accountIDWithPreviousForegroundAccountID(tumo("a"));
  ASSERT_TRUE(waitOK(store->saveAccounts({}, {tumo("stranger"), incognito, tumo("b")}, {tumo("stranger"), incognito})));
  auto fresh = makeStore();
  ASSERT_FALSE(fresh->loadSync());
  EXPECT_TRUE(OIVOrderedSetsEqual(fresh->activeAccountIds(), {incognito, tumo("b")}));
  EXPECT_TRUE(OIVOrderedSetsEqual(fresh->foregroundAccountIds(), {incognito}));
  EXPECT_EQ(fresh->accountsDict().count(incognito), 1u);

  ASSERT_TRUE(waitOK(fresh->saveActiveAccountIDs({tumo("b")}, nullptr)));
  EXPECT_TRUE(fresh->foregroundAccountIds().empty());
  EXPECT_EQ(fresh->foregroundAccountID(), nullptr);
}

TEST(AccountFlatFileStoreTest, PendingMigrationLeavesCurrentFilesUncreated) {
  platform::storage::ScopedTemporaryHome home;
  PUZAccountFlatFileStore::Options options;
  options.accountSourceService = std::make_shared<KnownIDs>();
  options.accountsStorageAppGroupName = kGroup;
  options.performMigration = [] { return false; };
  auto store = PUZAccountFlatFileStore::create(options);
  ASSERT_TRUE(store->activeAccountIDsFile());
  EXPECT_FALSE(std::filesystem::exists(*store->activeAccountIDsFile()));
  EXPECT_FALSE(store->loadSync());
  EXPECT_TRUE(store->activeAccountIds().empty());
}

TEST(PUZFileURLUtilsTest, DirectoriesAndFiles) {
  platform::storage::ScopedTemporaryHome home;
  EXPECT_EQ(OIVErrorHandler::errorCountInBlock([] {
              EXPECT_FALSE(PUZFileURLUtils::directoryWithAppGroupName(std::string("bad/group"), "Dir"));
            }),
            1);
  auto support = PUZFileURLUtils::directoryWithAppGroupName(std::nullopt, "Dir");
  ASSERT_TRUE(support);
  EXPECT_EQ(*support, PUZFileURLUtils::applicationSupportDirectory());  // no directory name appended
  auto file = PUZFileURLUtils::fileURLWithDirectoryURL(support, "ids");
  ASSERT_TRUE(file);
  ASSERT_FALSE(PUZFileURLUtils::writeData({tumo("x")}, *file, true));
  auto again = PUZFileURLUtils::fileURLWithDirectoryURL(support, "ids");  // existing file is kept
  auto read = PUZFileURLUtils::readData(*again, true);
  ASSERT_TRUE(read.accountIDs);
  EXPECT_TRUE(OIVOrderedSetsEqual(*read.accountIDs, {tumo("x")}));
}

}  // namespace
