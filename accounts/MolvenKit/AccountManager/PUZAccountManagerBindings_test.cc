#include <gtest/gtest.h>

#include "accounts/Kestrow/PUZActivityIndicatorUIService.h"
#include "accounts/Kestrow/PUZAddAccountUIService.h"
#include "accounts/Kestrow/PUZConfigurator.h"
#include "accounts/MolvenKit/AccountManager/PUZAccountFlatFileStore.h"
#include "accounts/MolvenKit/AccountManager/PUZAccountManagerBindings.h"
#include "accounts/MolvenKit/AccountManager/PUZAccountManagerTestSupport.h"
#include "accounts/MolvenKit/AccountManager/PUZForegroundAccountService.h"
#include "accounts/MolvenKit/AccountManager/PUZRecommendedAccountService.h"
#include "accounts/MolvenKit/AccountMenu/PUZAccountSourceService.h"
#include "accounts/MolvenKit/AccountMenu/PUZAccountStateUpdateService.h"
#include "accounts/MolvenKit/Migration/PUZAccountDataMigrator.h"
#include "accounts/MolvenKit/Wipeout/PUZAccountWipeoutInterfaces.h"
#include "accounts/MolvenKit/Wipeout/QWXKeyedUnarchiver.h"
#include "accounts/core/Accounts/OIVAccountsCoreBindings.h"
#include "app/ServiceRegistry/SRLBindings.h"
#include "app/ServiceRegistry/SRLBindingsModule.h"
#include "platform/storage/ScopedTemporaryHome.h"
#include "platform/ui/ViewController.h"

using namespace puz_account_manager_testing;
using platform::dispatch::MainRunLoop;

namespace {

// Stand-ins for the sign-on side and the identity kit's other services.
class TestExternalSource : public FakeSource {
 public:
  TestExternalSource() { list = {account("a", "Ann"), account("b", "Bob")}; }
};

class TestAccountSource : public PUZAccountSourceService {
 public:
  PUZAccountIDList accountIDs() override { return {tumo("a"), tumo("b")}; }
  PUZAccountIDList accountIDsSortedForDisplay() override { return accountIDs(); }
  PUZAccountIDList accountIDsRequiringReauth() override { return {}; }
  void subscribeToAccountListUpdatesWithChannel(std::shared_ptr<PHSChannel>) override {}
};

class TestStateUpdates : public PUZAccountStateUpdateService {
 public:
  void subscribeToAccountStateUpdatesWithChannel(std::shared_ptr<PHSChannel> channel) override {
    std::lock_guard<std::mutex> lock(mutex);
    channels.push_back(std::move(channel));
  }
  std::mutex mutex;
  std::vector<std::shared_ptr<PHSChannel>> channels;
};

class TestConfigurator : public PUZConfiguratorImpl {
 public:
  TestConfigurator()
      : PUZConfiguratorImpl(std::make_shared<PUZConfiguration>("client", "group.test.bindings", false, nullptr)) {}
};

class TestMigrator : public PUZAccountDataMigrator {
 public:
  bool shouldPerformMigration() override { return false; }
  bool performMigration() override {
    ++runs;
    return true;
  }
  std::atomic<int> runs{0};
};

class TestUnarchiver : public QWXKeyedUnarchiver {
 public:
  void setClassesForClassNames() override { ++calls; }
  std::atomic<int> calls{0};
};

class TestDeactivationWipeout : public PUZAccountDeactivationWipeoutManager {
 public:
  void performDeactivationWipeoutForAccountID(const EUKAccountIDRef& id, platform::dispatch::QueuePtr queue,
                                              std::function<void()> completion) override {
    {
      std::lock_guard<std::mutex> lock(mutex);
      wiped.push_back(label(id));
    }
    queue->async(std::move(completion));
  }
  Strings take() {
    std::lock_guard<std::mutex> lock(mutex);
    return wiped;
  }
  std::mutex mutex;
  Strings wiped;
};

class TestAddAccountUI : public PUZAddAccountUIService {
 public:
  YOXPromisePtr addAccountWithParams(const PUZAddAccountUIParamsRef& params) override {
    received = params;
    return YOXPromise::completedPromiseWithResult(EUKAccountIDRef(tumo("z")));
  }
  PUZAddAccountUIParamsRef received;
};

class TestIndicator : public PUZActivityIndicatorUIService {
 public:
  void showActivityIndicatorOnAccountActivation(const EUKAccountIDRef&,
                                                const std::shared_ptr<platform::ui::View>&) override {}
  void showActivityIndicatorOnAddAccountWithPresentingView(const std::shared_ptr<platform::ui::View>& view) override {
    shownOn.push_back(view);
  }
  void stopAndRemove() override { ++stops; }
  void displayAndAnimateWithTitle(const std::string&, const std::shared_ptr<platform::ui::View>&) override {}
  std::vector<std::shared_ptr<platform::ui::View>> shownOn;
  int stops = 0;
};

}  // namespace

#define TEST_SERVICE(Impl, API)                                                                      \
  SRL_IMPLEMENTATION(Impl, SRLScopeTypeApplication, SRLLifetimeMemoized, API) {                       \
    return std::make_shared<Impl>();                                                                 \
  }
TEST_SERVICE(TestExternalSource, OIVAccountsExternalSource)
TEST_SERVICE(TestAccountSource, PUZAccountSourceService)
TEST_SERVICE(TestStateUpdates, PUZAccountStateUpdateService)
TEST_SERVICE(TestConfigurator, PUZConfigurator)
TEST_SERVICE(TestMigrator, PUZAccountDataMigrator)
TEST_SERVICE(TestUnarchiver, QWXKeyedUnarchiver)
TEST_SERVICE(TestDeactivationWipeout, PUZAccountDeactivationWipeoutManager)
TEST_SERVICE(TestAddAccountUI, PUZAddAccountUIService)
TEST_SERVICE(TestIndicator, PUZActivityIndicatorUIService)
#undef TEST_SERVICE

namespace {

class AccountManagerBindingsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SRLBindingsModuleBuilder builder;
    OIVAddAccountsCoreBindings(builder);
    PUZAddAccountManagerBindings(builder);
    builder.bind<OIVAccountsExternalSource, TestExternalSource>();
    builder.bind<PUZAccountSourceService, TestAccountSource>();
    builder.bind<PUZAccountStateUpdateService, TestStateUpdates>();
    builder.bind<PUZConfigurator, TestConfigurator>();
    builder.bind<PUZAccountDataMigrator, TestMigrator>();
    builder.bind<QWXKeyedUnarchiver, TestUnarchiver>();
    builder.bind<PUZAccountDeactivationWipeoutManager, TestDeactivationWipeout>();
    builder.bind<PUZAddAccountUIService, TestAddAccountUI>();
    builder.bind<PUZActivityIndicatorUIService, TestIndicator>();
    registry = SRLRegistry::create();
    registry->internalRegisterBindings({builder.build()});
  }
  void TearDown() override {
    // The accounts service's queued work refers to it: drain before letting go.
    if (auto accounts = lookup<OIVAccountsMolvenKitService>()) {
      std::dynamic_pointer_cast<OIVAccountsServiceImpl>(accounts)->waitUntilIdle();
    }
    MainRunLoop::runUntilIdle();
  }

  template <typename API>
  std::shared_ptr<API> lookup() {
    return std::static_pointer_cast<API>(registry->internalService(&SRLAPIRecord<API>, SRLScopeTagSet{}));
  }
  template <typename API>
  const void* object() {
    auto service = lookup<API>();
    return service ? dynamic_cast<const void*>(service.get()) : nullptr;
  }

  platform::storage::ScopedTemporaryHome home;
  std::shared_ptr<SRLRegistry> registry;
};

TEST_F(AccountManagerBindingsTest, EveryInterfaceResolvesAndSharedImplementationsAreOneInstance) {
  const void* accounts = object<OIVAccountsService>();
  ASSERT_TRUE(accounts);
  EXPECT_EQ(object<OIVAccountsProtectedService>(), accounts);
  EXPECT_EQ(object<OIVAccountsMolvenKitService>(), accounts);

  const void* store = object<OIVAccountsStorageService>();
  ASSERT_TRUE(store);
  EXPECT_EQ(object<PUZAccountStorageService>(), store);

  const void* multiActive = object<PUZMultiActiveAccountService>();
  ASSERT_TRUE(multiActive);
  EXPECT_EQ(object<PUZMutableMultiActiveAccountService>(), multiActive);

  const void* foreground = object<PUZMutableForegroundAccountService>();
  ASSERT_TRUE(foreground);
  EXPECT_EQ(object<PUZForegroundAccountService>(), foreground);
  EXPECT_EQ(object<PUZBaseForegroundAccountService>(), foreground);
  EXPECT_EQ(object<PUZBaseMutableForegroundAccountService>(), foreground);

  EXPECT_TRUE(object<PUZRecommendedAccountService>());
  EXPECT_TRUE(object<PUZActiveAccountIDRetrievalService>());
  EXPECT_TRUE(object<PUZMultiActiveAccountServiceDependencies>());

  // The store ran the migration and the class-name mappings once, when made.
  EXPECT_EQ(std::static_pointer_cast<TestMigrator>(lookup<PUZAccountDataMigrator>())->runs.load(), 1);
  EXPECT_EQ(std::static_pointer_cast<TestUnarchiver>(lookup<QWXKeyedUnarchiver>())->calls.load(), 1);
  // The services listen to the account-state updates.
  EXPECT_EQ(std::static_pointer_cast<TestStateUpdates>(lookup<PUZAccountStateUpdateService>())->channels.size(), 2u);
}

TEST_F(AccountManagerBindingsTest, TheIdentityKitServicesAreReachedThroughTheAdapters) {
  auto foreground = lookup<PUZMutableForegroundAccountService>();
  auto multiActive = lookup<PUZMutableMultiActiveAccountService>();
  ASSERT_TRUE(foreground && multiActive);

  // Switching from "a" to "b" deactivates "a", which runs its wipe-out.
  auto wipeouts = std::static_pointer_cast<TestDeactivationWipeout>(lookup<PUZAccountDeactivationWipeoutManager>());
  for (const char* id : {"a", "b"}) {
    bool done = false;
    foreground->setForegroundAccountWithID(tumo(id), "test", [&](EUKAccountIDRef switched, std::optional<Error> error) {
      EXPECT_FALSE(error);
      EXPECT_EQ(label(switched), id);
      done = true;
    });
    ASSERT_TRUE(MainRunLoop::runUntil([&] { return done; }));
  }
  // The deactivation of "a" finishes on the main queue after the switch's
  // completion; wait for it rather than for one drain.
  EXPECT_TRUE(MainRunLoop::runUntil([&] { return labels(multiActive->activeAccountIDs()) == "b"; }));
  EXPECT_EQ(wipeouts->take(), Strings{"a"});
  EXPECT_EQ(labels(multiActive->activeAccountIDs()), "b");
  // The recommendation is the account source's first account.
  EXPECT_EQ(label(lookup<PUZRecommendedAccountService>()->recommendedAccountID()), "a");

  // Adding hands the typed parameters to the add-account flow and shields
  // the presenting controller's view.
  auto controller = std::make_shared<platform::ui::ViewController>();
  PUZAddAccountUIParamsRef params = std::make_shared<PUZAddAccountUIParamsImpl>(controller);
  Settled added = settleOnMain(multiActive->addAccountWithParams(params));
  EXPECT_EQ(label(idOf(added)), "z");
  auto addUI = std::static_pointer_cast<TestAddAccountUI>(lookup<PUZAddAccountUIService>());
  EXPECT_EQ(addUI->received, params);
  auto indicator = std::static_pointer_cast<TestIndicator>(lookup<PUZActivityIndicatorUIService>());
  ASSERT_EQ(indicator->shownOn.size(), 1u);
  EXPECT_EQ(indicator->shownOn[0], controller->view());
  EXPECT_EQ(indicator->stops, 1);
  // Parameters of another type are refused.
  EXPECT_EQ(settleOnMain(multiActive->addAccountWithParams(std::any(1))).error->code(), 2);

  // An external source is bound but no remove-account flow: removal is refused.
  EXPECT_EQ(settleOnMain(multiActive->removeAccountWithID(tumo("b"), std::any())).error->code(), 2);
}

}  // namespace
