#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "qem/Services/AppDelegate/QEMAppDelegateServiceImpl.h"
#include "qem/Services/HostDependencies/QEMHostTestSupport.h"

namespace {

using platform::app::Application;
using platform::app::BackgroundFetchResult;
using platform::app::Dictionary;
using platform::app::URL;

std::vector<std::string> journal;

class Lifecycle : public QEMHostAppLifecycleService {
 public:
  void willFinishLaunchingWithOptions(Application&, const Dictionary&) override { journal.push_back("lifecycle.willFinish"); }
  void didFinishLaunchingWithOptions(Application&, const Dictionary&) override { journal.push_back("lifecycle.didFinish"); }
  void applicationDidBecomeActive(Application&) override { journal.push_back("lifecycle.didBecomeActive"); }
  void applicationWillResignActive(Application&) override { journal.push_back("lifecycle.willResignActive"); }
  void applicationWillTerminate(Application&) override { journal.push_back("lifecycle.willTerminate"); }
  void applicationDidEnterBackground(Application&) override { journal.push_back("lifecycle.didEnterBackground"); }
  void applicationWillEnterForeground(Application&) override { journal.push_back("lifecycle.willEnterForeground"); }
};

class Environment : public QEMHostEnvironmentChangesService {
 public:
  void applicationProtectedDataDidBecomeAvailable(Application&) override { journal.push_back("env.available"); }
  void applicationProtectedDataWillBecomeUnavailable(Application&) override { journal.push_back("env.unavailable"); }
  void applicationDidReceiveMemoryWarning(Application&) override { journal.push_back("env.memory"); }
  void applicationSignificantTimeChange(Application&) override { journal.push_back("env.time"); }
};

class ExtensionPoints : public QEMHostExtensionPointService {
 public:
  bool shouldAllowExtensionPointIdentifier(Application&, const std::string& id) override { return id != "refused"; }
};

class Router : public QEMAppRouterService {
 public:
  bool requestOpenURL(const URL&, Completion) override { return false; }
  bool openURL(Application&, const URL& url, const Dictionary& options) override {
    journal.push_back("router.openURL:" + url.absoluteString + ":" + std::to_string(options.size()));
    return answer;
  }
  bool willContinueUserActivityWithType(Application&, const std::string& type) override {
    journal.push_back("router.willContinue:" + type);
    return answer;
  }
  bool continueUserActivity(Application&, const platform::app::UserActivity& activity, RestorationHandler) override {
    journal.push_back("router.continue:" + activity.activityType);
    return answer;
  }
  bool answer = false;
};

class DynamicLinks : public QEMHostLumbrookDynamicLinksService {
 public:
  explicit DynamicLinks(bool handles) : handles_(handles) {}
  bool handleCustomSchemeURL(const URL& url, std::shared_ptr<YOXPromise> promise) override {
    journal.push_back(std::string("dynamicLinks:") + url.absoluteString + (promise ? ":promise" : ":none"));
    return handles_;
  }

 private:
  bool handles_;
};

class RootUI : public QEMRootUIService {
 public:
  std::shared_ptr<platform::app::Window> window() const override { return nullptr; }
  void configureKeyWindow() override { journal.push_back("rootUI.configureKeyWindow"); }
};

class BackgroundWork : public QEMBackgroundWorkService {
 public:
  void configureBackgroundFetch() override { journal.push_back("backgroundWork.configure"); }
};

class BackgroundDownloads : public QEMBackgroundDataDownloadService {
 public:
  void handleEventsForBackgroundURLSession(Application&, const std::string& id, std::function<void()> done) override {
    journal.push_back("downloads:" + id);
    done();
  }
};

class Shortcuts : public QEMHostHomescreenShortcutsService {
 public:
  void performActionForShortcutItem(const platform::app::ShortcutItem& item, std::function<void(bool)> done) override {
    journal.push_back("shortcuts:" + item.type);
    done(true);
  }
  void refreshShortcuts() override {}
};

class RemoteNotifications : public QEMHostRemoteNotificationsService {
 public:
  void didRegisterForRemoteNotificationsWithDeviceToken(Application&, const std::vector<uint8_t>& token) override {
    journal.push_back("remote.token:" + std::to_string(token.size()));
  }
  void didFailToRegisterForRemoteNotificationsWithError(Application&, const platform::app::Error& error) override {
    journal.push_back("remote.failed:" + error.domain);
  }
  void didReceiveRemoteNotification(Application&, const Dictionary&,
                                    std::function<void(BackgroundFetchResult)> completion) override {
    journal.push_back("remote.received");
    completion(BackgroundFetchResult::NewData);
  }
};

class AppDelegateServiceTest : public ::testing::Test {
 protected:
  void SetUp() override { journal.clear(); }

  QEMAppDelegateServiceImpl service(std::shared_ptr<QEMHostLumbrookDynamicLinksService> dynamicLinks = nullptr) {
    QEMAppDelegateServiceImplDeps d;
    d.appRouterServiceInjector = [this] { return router_; };
    d.backgroundDataDownloadServiceInjector = [] { return std::make_shared<BackgroundDownloads>(); };
    d.backgroundWorkServiceInjector = [] { return std::make_shared<BackgroundWork>(); };
    d.deviceStableInjector = [] { return nullptr; };
    d.hostAppLifecycleServiceInjector = [] { return std::make_shared<Lifecycle>(); };
    d.hostEnvironmentChangesServiceInjector = [] { return std::make_shared<Environment>(); };
    d.hostExtensionPointServiceInjector = [] { return std::make_shared<ExtensionPoints>(); };
    d.hostLumbrookDynamicLinksServiceInjector = [dynamicLinks] { return dynamicLinks; };
    d.hostHomescreenShortcutsServiceInjector = [] { return std::make_shared<Shortcuts>(); };
    d.hostRemoteNotificationsServiceInjector = [] { return std::make_shared<RemoteNotifications>(); };
    d.rootUIServiceInjector = [] { return std::make_shared<RootUI>(); };
    return QEMAppDelegateServiceImpl(d);
  }

  Application app_;
  std::shared_ptr<Router> router_ = std::make_shared<Router>();
};

TEST_F(AppDelegateServiceTest, LaunchCallsGoToTheLifecycleThenTheirFollowUpsAndAnswerYes) {
  auto delegate = service();
  router_->answer = false;
  EXPECT_TRUE(delegate.willFinishLaunchingWithOptions(app_, {}));
  EXPECT_TRUE(delegate.didFinishLaunchingWithOptions(app_, {}));
  EXPECT_EQ(journal, (std::vector<std::string>{"lifecycle.willFinish", "rootUI.configureKeyWindow",
                                               "lifecycle.didFinish", "backgroundWork.configure"}));
}

TEST_F(AppDelegateServiceTest, EveryCallReachesItsOwner) {
  auto delegate = service();
  delegate.applicationDidBecomeActive(app_);
  delegate.applicationWillResignActive(app_);
  delegate.applicationDidEnterBackground(app_);
  delegate.applicationWillEnterForeground(app_);
  delegate.applicationWillTerminate(app_);
  delegate.applicationProtectedDataDidBecomeAvailable(app_);
  delegate.applicationProtectedDataWillBecomeUnavailable(app_);
  delegate.applicationDidReceiveMemoryWarning(app_);
  delegate.applicationSignificantTimeChange(app_);
  delegate.didRegisterForRemoteNotificationsWithDeviceToken(app_, {1, 2, 3});
  delegate.didFailToRegisterForRemoteNotificationsWithError(app_, {"push", 3, "no"});
  BackgroundFetchResult fetched = BackgroundFetchResult::Failed;
  delegate.didReceiveRemoteNotification(app_, {}, [&](BackgroundFetchResult r) { fetched = r; });
  bool shortcutDone = false;
  delegate.performActionForShortcutItem(app_, {"compose", "Compose", {}}, [&](bool done) { shortcutDone = done; });
  int downloadsDone = 0;
  delegate.handleEventsForBackgroundURLSession(app_, "session", [&] { ++downloadsDone; });
  EXPECT_EQ(journal, (std::vector<std::string>{
                         "lifecycle.didBecomeActive", "lifecycle.willResignActive", "lifecycle.didEnterBackground",
                         "lifecycle.willEnterForeground", "lifecycle.willTerminate", "env.available", "env.unavailable",
                         "env.memory", "env.time", "remote.token:3", "remote.failed:push", "remote.received",
                         "shortcuts:compose", "downloads:session"}));
  EXPECT_EQ(fetched, BackgroundFetchResult::NewData);
  EXPECT_TRUE(shortcutDone);
  EXPECT_EQ(downloadsDone, 1);
  EXPECT_TRUE(delegate.shouldAllowExtensionPointIdentifier(app_, "custom-keyboard"));
  EXPECT_FALSE(delegate.shouldAllowExtensionPointIdentifier(app_, "refused"));
}

TEST_F(AppDelegateServiceTest, UserActivitiesGetTheRoutersAnswer) {
  auto delegate = service();
  for (bool answer : {true, false}) {
    router_->answer = answer;
    EXPECT_EQ(delegate.willContinueUserActivityWithType(app_, "join"), answer);
    EXPECT_EQ(delegate.continueUserActivity(app_, {"join", "", {}}, nullptr), answer);
  }
  EXPECT_EQ(journal.size(), 4u);
}

TEST_F(AppDelegateServiceTest, DynamicLinksAreAskedFirstAndANoGoesToTheRouter) {
  const URL url{"vosk://meet/abc"};
  struct Case {
    std::shared_ptr<QEMHostLumbrookDynamicLinksService> dynamicLinks;
    bool routerAnswer;
    bool expected;
    std::vector<std::string> calls;
  } cases[] = {
      {std::make_shared<DynamicLinks>(true), false, true, {"dynamicLinks:vosk://meet/abc:none"}},
      {std::make_shared<DynamicLinks>(false), true, true,
       {"dynamicLinks:vosk://meet/abc:none", "router.openURL:vosk://meet/abc:1"}},
      {std::make_shared<DynamicLinks>(false), false, false,
       {"dynamicLinks:vosk://meet/abc:none", "router.openURL:vosk://meet/abc:1"}},
      {nullptr, true, true, {"router.openURL:vosk://meet/abc:1"}},
  };
  for (auto& c : cases) {
    journal.clear();
    router_->answer = c.routerAnswer;
    auto delegate = service(c.dynamicLinks);
    EXPECT_EQ(delegate.openURL(app_, url, {{"source", std::string("x")}}), c.expected);
    EXPECT_EQ(journal, c.calls);
  }
}

TEST_F(AppDelegateServiceTest, SettingTheWindowIsRefused) {
  qem_host_test::LogCapture logs;
  auto delegate = service();
  delegate.setWindow(nullptr);
  EXPECT_EQ(logs.hostFaults("Setting the window on the App delegate service is not supported!"), 1u);
  EXPECT_EQ(delegate.window(), nullptr);
}

TEST_F(AppDelegateServiceTest, BackgroundFetchIsAnsweredWithoutData) {
  auto delegate = service();
  std::optional<BackgroundFetchResult> result;
  delegate.performFetchWithCompletionHandler(app_, [&](BackgroundFetchResult r) { result = r; });
  EXPECT_EQ(result, BackgroundFetchResult::NoData);
  EXPECT_TRUE(journal.empty());
}

}  // namespace
