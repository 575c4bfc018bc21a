// The spine bound as start-up binds it, with the least fakes of the
// services other subsystems provide.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "qem/Services/HostDependencies/QEMAccountsTestFakes.h"
#include "accounts/core/SSO/OIVFakeIdentityProvider.h"
#include "platform/dispatch/MainRunLoop.h"
#include "platform/storage/ScopedTemporaryHome.h"
#include "qem/Services/AccountsMigration/QEMQAVAccountsDataMigrator.h"
#include "qem/Services/AppDelegate/QEMAppDelegateServiceImpl.h"
#include "qem/Services/AppDelegate/QEMHostSpineBindings.h"
#include "qem/Services/AppLifecycle/QEMGuestAppLifecycleService.h"
#include "qem/Services/AppStateManager/QEMAppStateManager.h"
#include "qem/Services/Authorization/QEMHostAuthorizationScopesService.h"
#include "qem/Services/HostDependencies/QEMHostTestSupport.h"
#include "qem/Services/SharedStorage/QEMSharedStorageService.h"

namespace wiring_test {

using platform::app::Application;
using platform::app::Dictionary;

inline std::vector<std::string> wiringJournal;

class Router : public QEMAppRouterService {
 public:
  bool requestOpenURL(const platform::app::URL&, Completion) override { return false; }
  bool openURL(Application&, const platform::app::URL&, const Dictionary&) override {
    wiringJournal.push_back("router.openURL");
    return true;
  }
};
class Downloads : public QEMBackgroundDataDownloadService {
 public:
  void handleEventsForBackgroundURLSession(Application&, const std::string&, std::function<void()> done) override {
    done();
  }
};
class BackgroundWork : public QEMBackgroundWorkService {
 public:
  void configureBackgroundFetch() override { wiringJournal.push_back("backgroundWork.configure"); }
};
class DeviceStable : public QEMDeviceStable {
 public:
  bool CrashpadMigrationFeature__enabled() const override { return false; }
};
class Shortcuts : public QEMHostHomescreenShortcutsService {
 public:
  void performActionForShortcutItem(const platform::app::ShortcutItem&, std::function<void(bool)> done) override {
    done(false);
  }
  void refreshShortcuts() override { wiringJournal.push_back("shortcuts.refresh"); }
};
class RemoteNotifications : public QEMHostRemoteNotificationsService {
 public:
  RemoteNotifications() { wiringJournal.push_back("remoteNotifications.created"); }
  void didRegisterForRemoteNotificationsWithDeviceToken(Application&, const std::vector<uint8_t>&) override {}
  void didFailToRegisterForRemoteNotificationsWithError(Application&, const platform::app::Error&) override {}
  void didReceiveRemoteNotification(Application&, const Dictionary&,
                                    std::function<void(platform::app::BackgroundFetchResult)> done) override {
    done(platform::app::BackgroundFetchResult::NoData);
  }
};
class RootUI : public QEMRootUIService {
 public:
  std::shared_ptr<platform::app::Window> window() const override { return nullptr; }
  void configureKeyWindow() override { wiringJournal.push_back("rootUI.configureKeyWindow"); }
};
class Accounts : public qem_host_test::AccountsServiceDefaults<> {
 public:
  std::vector<OIVAccountRef> activeAccounts() const override { return {}; }
  std::vector<OIVAccountRef> foregroundAccounts() const override { return {}; }
  void subscribeToAccountListUpdatesWithChannel(std::shared_ptr<PHSChannel>) override {}
};
class Flags : public QEMHostMarrowickService {
 public:
  void registerPackages() override { wiringJournal.push_back("flags.registerPackages"); }
};
class Upgrade : public QEMHostUpgradeService {
 public:
  platform::ui::ViewController::Ptr hardBrickingVCForTab(int64_t, bool) override { return nullptr; }
  bool shouldForceUpdateAppFromExperiment() const override { return false; }
  bool shouldForceUpgradeCallsFromExperiment() const override { return false; }
  void subscribeToForceUpdateValueChanges(std::shared_ptr<PHSChannel>) override {}
};
class Performance : public QEMPerformanceMonitoringManagerService {
 public:
  void qemApplicationWillFinishLaunchingWithUserActivity(bool) override {}
  void qemApplicationDidFinishLaunching() override {}
  void qemApplicationDidBecomeActive() override {}
  void qemApplicationWillResignActive() override {}
  void qemApplicationWillTerminate() override {}
  void qemApplicationDidEnterBackground() override {}
  void qemApplicationWillEnterForeground() override {}
  void qemApplicationDidReceiveMemoryWarning() override { wiringJournal.push_back("performance.memoryWarning"); }
};
class UserNotifications : public QEMUserNotificationsService {
 public:
  void registerCategories() override { wiringJournal.push_back("userNotifications.registerCategories"); }
};
class AccountStore : public OIVAccountsStorageService {
 public:
  std::optional<Error> loadSync() override { return std::nullopt; }
  OIVAccountsDictionary accountsDict() override { return {}; }
  OIVAccountIDOrderedSet activeAccountIds() override { return {}; }
  OIVAccountIDOrderedSet foregroundAccountIds() override { return {}; }
  YOXPromisePtr saveAccounts(const OIVAccountsDictionary& accounts, const OIVAccountIDOrderedSet&,
                             const OIVAccountIDOrderedSet&) override {
    wiringJournal.push_back("accountStore.save:" + std::to_string(accounts.size()));
    return YOXPromise::completedPromiseWithResult(true);
  }
};
class SSO : public accounts_core_sso_testing::FakeSSOService {
 public:
  SSO() { identityMap["legacy-user"] = makeIdentity("55", "Ada"); }
};
class MeetingGuest : public TUOGuestAppLifecycleService, public TUOGuestAppStartUpService {
 public:
  void willFinishLaunchingWithOptions(Application&, const Dictionary&) override { wiringJournal.push_back("meetings.willFinish"); }
  void didFinishLaunchingWithOptions(Application&, const Dictionary&) override { wiringJournal.push_back("meetings.didFinish"); }
  void applicationDidBecomeActive(Application&) override { wiringJournal.push_back("meetings.didBecomeActive"); }
  void applicationWillResignActive(Application&) override {}
  void applicationWillTerminate(Application&) override {}
  void applicationDidEnterBackground(Application&) override { wiringJournal.push_back("meetings.didEnterBackground"); }
  void applicationWillEnterForeground(Application&) override {}
  void startUp() override { wiringJournal.push_back("meetings.startUp"); }
};

}  // namespace wiring_test

#define WIRING_FAKE(Impl, API)                                                                   \
  SRL_IMPLEMENTATION(wiring_test::Impl, SRLScopeTypeApplication, SRLLifetimeMemoized, API) {      \
    return std::make_shared<wiring_test::Impl>();                                                \
  }
WIRING_FAKE(Router, QEMAppRouterService)
WIRING_FAKE(Downloads, QEMBackgroundDataDownloadService)
WIRING_FAKE(BackgroundWork, QEMBackgroundWorkService)
WIRING_FAKE(DeviceStable, QEMDeviceStable)
WIRING_FAKE(Shortcuts, QEMHostHomescreenShortcutsService)
WIRING_FAKE(RemoteNotifications, QEMHostRemoteNotificationsService)
WIRING_FAKE(RootUI, QEMRootUIService)
WIRING_FAKE(Accounts, OIVAccountsService)
WIRING_FAKE(Flags, QEMHostMarrowickService)
WIRING_FAKE(Upgrade, QEMHostUpgradeService)
WIRING_FAKE(Performance, QEMPerformanceMonitoringManagerService)
WIRING_FAKE(UserNotifications, QEMUserNotificationsService)
WIRING_FAKE(AccountStore, OIVAccountsStorageService)
WIRING_FAKE(SSO, SSOService)
WIRING_FAKE(MeetingGuest, TUOGuestAppLifecycleService)

namespace {

using namespace wiring_test;

class HostSpineWiringTest : public ::testing::Test {
 protected:
  void SetUp() override { wiringJournal.clear(); }

  platform::storage::ScopedTemporaryHome home_;
  std::shared_ptr<SRLRegistry> registry_ = qem_host_test::makeRegistry([](SRLBindingsModuleBuilder& builder) {
    QEMAddHostSpineBindings(builder);
    builder.bind<QEMAppRouterService, wiring_test::Router>();
    builder.bind<QEMBackgroundDataDownloadService, wiring_test::Downloads>();
    builder.bind<QEMBackgroundWorkService, wiring_test::BackgroundWork>();
    builder.bind<QEMDeviceStable, wiring_test::DeviceStable>();
    builder.bind<QEMHostHomescreenShortcutsService, wiring_test::Shortcuts>();
    builder.bind<QEMHostRemoteNotificationsService, wiring_test::RemoteNotifications>();
    builder.bind<QEMRootUIService, wiring_test::RootUI>();
    builder.bind<OIVAccountsService, wiring_test::Accounts>();
    builder.bind<QEMHostMarrowickService, wiring_test::Flags>();
    builder.bind<QEMHostUpgradeService, wiring_test::Upgrade>();
    builder.bind<QEMPerformanceMonitoringManagerService, wiring_test::Performance>();
    builder.bind<QEMUserNotificationsService, wiring_test::UserNotifications>();
    builder.bind<OIVAccountsStorageService, wiring_test::AccountStore>();
    builder.bind<SSOService, wiring_test::SSO>();
    builder.bind<TUOGuestAppLifecycleService, wiring_test::MeetingGuest>();
  });
  Application app_;
};

TEST_F(HostSpineWiringTest, ALaunchRunsTheMigrationAndReachesTheMeetingGuest) {
  auto defaults = platform::storage::UserDefaults::standard();
  defaults->setStringArray(kQEMLegacySignedInUserIDsKey, {"legacy-user"});
  defaults->setString(kQEMLegacySignedInUserIdKey, "legacy-user");

  qem_host_test::LogCapture logs;
  auto delegate = qem_host_test::lookup<QEMAppDelegateService>(registry_);
  ASSERT_NE(delegate, nullptr);
  EXPECT_TRUE(delegate->willFinishLaunchingWithOptions(app_, {}));
  EXPECT_TRUE(delegate->didFinishLaunchingWithOptions(app_, {}));
  delegate->applicationDidBecomeActive(app_);
  delegate->applicationDidReceiveMemoryWarning(app_);
  EXPECT_TRUE(delegate->openURL(app_, {"vosk://x"}, {}));
  delegate->applicationDidEnterBackground(app_);
  platform::dispatch::MainRunLoop::runUntilIdle();

  EXPECT_EQ(wiringJournal, (std::vector<std::string>{
                         "accountStore.save:1", "meetings.willFinish", "userNotifications.registerCategories",
                         "rootUI.configureKeyWindow", "meetings.didFinish", "flags.registerPackages",
                         "remoteNotifications.created", "backgroundWork.configure", "meetings.didBecomeActive",
                         "performance.memoryWarning", "router.openURL", "meetings.didEnterBackground",
                         "shortcuts.refresh"}));
  EXPECT_TRUE(defaults->boolForKey(kQEMQAVAccountsMigrationCompletedKey).value_or(false));
  // Nothing required was missing.
  EXPECT_EQ(logs.count(4, "No binding"), 0u);
  EXPECT_EQ(logs.count(4, "returned nil"), 0u);

  // The start-up service is the lifecycle service; the meeting guest was
  // started with the launch.
  auto startUp = qem_host_test::lookup<QEMHostAppStartUpService>(registry_);
  EXPECT_EQ(std::dynamic_pointer_cast<void>(startUp),
            std::dynamic_pointer_cast<void>(qem_host_test::lookup<QEMHostAppLifecycleService>(registry_)));
}

TEST_F(HostSpineWiringTest, TheSmallerServicesResolveWithTheirBuildOptions) {
  auto store = qem_host_test::lookup<QEMAppScopedSharedStorageService>(registry_);
  ASSERT_NE(store, nullptr);
  store->setInteger(1, "k");
  EXPECT_EQ(store->integerForKey("k"), 1);
  EXPECT_EQ(qem_host_test::lookup<QEMHostAuthorizationScopesService>(registry_)->scopes().size(), 1u);
  auto stateManager = qem_host_test::lookup<QEMAppStateManager>(registry_);
  ASSERT_NE(stateManager, nullptr);
  EXPECT_FALSE(stateManager->applicationOpenedWithPendingAction());
  EXPECT_NE(qem_host_test::lookup<QEMApplicationService>(registry_), nullptr);
}

}  // namespace
