#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cstdlib>
#include <fstream>

#include "accounts/MolvenKit/AccountManager/PUZAccountFlatFileStore.h"
#include "accounts/MolvenKit/AccountManager/PUZFileURLUtils.h"
#include "accounts/MolvenKit/AccountManager/PUZIncognitoAccountID.h"
#include "accounts/core/Accounts/OIVAccountsChangeNotifier.h"
#include "app/Logging/OIVErrorHandler.h"
#include "platform/dispatch/MainRunLoop.h"
#include "platform/storage/ScopedTemporaryHome.h"

extern char** environ;

namespace {

constexpr char kGroup[] = "group.test.accounts";
constexpr char kChildRoleVariable[] = "PUZ_STORE_TEST_CHILD_ROLE";

EUKAccountIDRef tumo(const std::string& id) { return EUKTumoAccountID::accountIDWithTumoID(id); }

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
  for (char** e = environ; *e; ++e) env.push_back(*e);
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

TEST(AccountFlatFileStoreTest, AnotherProcessesChangesSurviveOurSaveAndAreAnnounced) {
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

  // Our save did not see "c" but must not drop it.
  ASSERT_TRUE(waitOK(store->saveAccounts({}, {tumo("a"), tumo("b")}, {tumo("a")})));
  auto fresh = makeStore();
  ASSERT_FALSE(fresh->loadSync());
  EXPECT_TRUE(OIVOrderedSetsEqual(fresh->activeAccountIds(), {tumo("a"), tumo("c"), tumo("b")}))
      << OIVOrderedSetDescription(fresh->activeAccountIds());
  EXPECT_TRUE(OIVOrderedSetsEqual(fresh->foregroundAccountIds(), {tumo("a")}));
}

TEST(AccountFlatFileStoreTest, DamagedFileIsAnErrorNotASignOut) {
  platform::storage::ScopedTemporaryHome home;
  auto store = makeStore();
  ASSERT_TRUE(waitOK(store->saveAccounts({}, {tumo("a")}, {tumo("a")})));
  {
    std::ofstream torn(*store->activeAccountIDsFile(), std::ios::trunc);
    torn << "[{\"$class\":\"EUKTumoAcc";
  }
  auto error = store->loadSync();
  ASSERT_TRUE(error);
  EXPECT_EQ(error->domain(), kPUZAccountFilesErrorDomain);
  EXPECT_TRUE(OIVOrderedSetsEqual(store->activeAccountIds(), {tumo("a")}));  // the last good state stays
  EXPECT_FALSE(waitOK(store->saveAccounts({}, {tumo("a"), tumo("b")}, {tumo("a")})));  // nothing is guessed over it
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
