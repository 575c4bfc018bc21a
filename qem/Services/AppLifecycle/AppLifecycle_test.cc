#include <gtest/gtest.h>

#include <atomic>
#include <set>
#include <string>
#include <vector>

#include "qem/Services/HostDependencies/QEMAccountsTestFakes.h"
#include "app/Dispatch/QEMDispatch.h"
#include "platform/dispatch/MainRunLoop.h"
#include "qem/QEMTracer.h"
#include "qem/Services/AppLifecycle/QEMHostAppLifecycleServiceImpl.h"
#include "qem/Services/AppLifecycle/QEMLifecycleTracing.h"
#include "qem/Services/HostDependencies/QEMHostTestSupport.h"

namespace {

using platform::app::Application;
using platform::app::Dictionary;
using platform::dispatch::MainRunLoop;

std::vector<std::string> journal;

template <typename Base>
class GuestBase : public Base {
 public:
  explicit GuestBase(std::string name) : name_(std::move(name)) {}
  void willFinishLaunchingWithOptions(Application&, const Dictionary&) override { log("willFinish"); }
  void didFinishLaunchingWithOptions(Application&, const Dictionary&) override { log("didFinish"); }
  void applicationDidBecomeActive(Application&) override { log("didBecomeActive"); }
  void applicationWillResignActive(Application&) override { log("willResignActive"); }
  void applicationWillTerminate(Application&) override { log("willTerminate"); }
  void applicationDidEnterBackground(Application&) override { log("didEnterBackground"); }
  void applicationWillEnterForeground(Application&) override { log("willEnterForeground"); }

 protected:
  void log(const std::string& call) { journal.push_back(name_ + "." + call); }

 private:
  std::string name_;
};

class MailGuest : public GuestBase<VKMGuestAppLifecycleService>, public QEMGuestAppStartUpService {
 public:
  MailGuest() : GuestBase("mail") {}
  void startUp() override { log("startUp"); }
};

class ChatGuest : public GuestBase<RUQGuestAppLifecycleService>, public QEMGuestAppStartUpService {
 public:
  ChatGuest() : GuestBase("chat") {}
  void startUp() override { log("startUp"); }
};

class MeetingGuest : public GuestBase<TUOGuestAppLifecycleService>, public TUOGuestAppStartUpService {
 public:
  MeetingGuest() : GuestBase("meetings") {}
  void startUp() override { log("startUp"); }
};

// A meeting guest whose object cannot be started.
class UnstartableMeetingGuest : public GuestBase<TUOGuestAppLifecycleService> {
 public:
  UnstartableMeetingGuest() : GuestBase("unstartable") {}
};

class Availability : public QEMAppScopedAppAvailabilityService {
 public:
  bool shouldRunStartupCodeForApp(int64_t app) const override { return allowed.contains(app); }
  void subscribeToAppAvailabilityValueUpdates(std::shared_ptr<PHSChannel>) override {}
  void temporarilyAllowStartUpForApp(int64_t app) override { allowed.insert(app); }
  std::set<int64_t> allowed{3};
};

class StateManager : public QEMAppStateManager {
 public:
  int64_t applicationState() override { return 0; }
  void addListener(const std::shared_ptr<QEMAppStateListener>&) override {}
  void removeListener(const std::shared_ptr<QEMAppStateListener>&) override {}
  void applicationWillFinishLaunchingWithOptions() override { journal.push_back("state.willFinish"); }
  void applicationDidBecomeActive() override { journal.push_back("state.didBecomeActive"); }
  bool applicationOpenedWithPendingAction() const override { return pending; }
  void setApplicationOpenedWithPendingAction(bool value) override {
    pending = value;
    journal.push_back(std::string("state.pendingAction=") + (value ? "1" : "0"));
  }
  bool pending = true;
};

class Performance : public QEMPerformanceMonitoringManagerService {
 public:
  void qemApplicationWillFinishLaunchingWithUserActivity(bool activity) override {
    journal.push_back(std::string("perf.willFinish:") + (activity ? "activity" : "none"));
  }
  void qemApplicationDidFinishLaunching() override { journal.push_back("perf.didFinish"); }
  void qemApplicationDidBecomeActive() override { journal.push_back("perf.didBecomeActive"); }
  void qemApplicationWillResignActive() override { journal.push_back("perf.willResignActive"); }
  void qemApplicationWillTerminate() override { journal.push_back("perf.willTerminate"); }
  void qemApplicationDidEnterBackground() override { journal.push_back("perf.didEnterBackground"); }
  void qemApplicationWillEnterForeground() override { journal.push_back("perf.willEnterForeground"); }
  void qemApplicationDidReceiveMemoryWarning() override {}
};

class Migrations : public DMMDataMigrationService {
 public:
  void performMigrationsSyncWithAccountIDs(const std::vector<EUKAccountIDRef>& ids) override {
    std::string line = "migrations:";
    for (const auto& id : ids) line += id->identifier() + ",";
    journal.push_back(line);
  }
};

class UserNotifications : public QEMUserNotificationsService {
 public:
  void registerCategories() override { journal.push_back("notifications.registerCategories"); }
};

class Accounts : public qem_host_test::AccountsServiceDefaults<> {
 public:
  std::vector<OIVAccountRef> activeAccounts() const override {
    return {qem_host_test::makeAccount(EUKTumoAccountID::accountIDWithTumoID("7"), "Ada"),
            qem_host_test::makeAccount(EUKTumoAccountID::accountIDWithTumoID("8"), "Bo")};
  }
  std::vector<OIVAccountRef> foregroundAccounts() const override { return {}; }
  void subscribeToAccountListUpdatesWithChannel(std::shared_ptr<PHSChannel> channel) override {
    channels.push_back(std::move(channel));
  }
  void publish(OIVAccountListUpdateType type) {
    auto event = OIVAccountListUpdatedEvent::create(type, {});
    for (auto& channel : channels) channel->send(PHSMessage(event));
    MainRunLoop::runUntilIdle();
  }
  std::vector<std::shared_ptr<PHSChannel>> channels;
};

class DeviceStable : public QEMDeviceStable, public QEMAppTogglingImprovementsFlag {
 public:
  explicit DeviceStable(bool toggling) : toggling_(toggling) {}
  bool CrashpadMigrationFeature__enabled() const override { return false; }
  bool AppTogglingImprovementsFeature__enabled() const override { return toggling_; }

 private:
  bool toggling_;
};

class Upgrade : public QEMHostUpgradeService {
 public:
  platform::ui::ViewController::Ptr hardBrickingVCForTab(int64_t, bool) override { return nullptr; }
  bool shouldForceUpdateAppFromExperiment() const override { return forceUpdate; }
  bool shouldForceUpgradeCallsFromExperiment() const override { return false; }
  void subscribeToForceUpdateValueChanges(std::shared_ptr<PHSChannel>) override {}
  bool forceUpdate = false;
};

class Shortcuts : public QEMHostHomescreenShortcutsService {
 public:
  void performActionForShortcutItem(const platform::app::ShortcutItem&, std::function<void(bool)>) override {}
  void refreshShortcuts() override { journal.push_back("shortcuts.refresh"); }
};

class Flags : public QEMHostMarrowickService {
 public:
  void registerPackages() override { journal.push_back("flags.registerPackages"); }
};

class CallNotifications : public QEMHostCallNotificationsService {
 public:
  void requestPushKitDeviceTokenIfNeeded() override { journal.push_back("callNotifications.pushKit"); }
};

class Protection : public QEMDataExfiltrationProtectionService {
 public:
  void prepare() override {
    onUtilityQueue = QEMDispatch::hostInstance()->utilityQueue()->isCurrent();
    prepared = true;
  }
  std::atomic<bool> prepared{false};
  std::atomic<bool> onUtilityQueue{false};
};

class Uploader : public YIQBramwispUploader {
 public:
  void startAutoUpload() override { journal.push_back("uploader.startAutoUpload"); }
};

class HostAppLifecycleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    journal.clear();
    YIQBramwispUploader::setFactory([](std::shared_ptr<YIQBramwispAuthorizer> authorizer) {
      journal.push_back(authorizer ? "uploader.made" : "uploader.madeWithoutAuthorizer");
      return std::make_shared<Uploader>();
    });
  }
  void TearDown() override {
    YIQBramwispUploader::setFactory(nullptr);
    QEMSetHostLifecycleSignpostHandler(nullptr);
  }

  // Guests 1 to 3 bound as |bound| says; optional host services bound when
  // |withOptionalServices|.
  QEMHostAppLifecycleServiceImplDeps deps(bool toggling, std::set<int64_t> bound, bool withOptionalServices = false) {
    QEMHostAppLifecycleServiceImplDeps d;
    d.accountsServiceInjector = [this] { return accounts_; };
    d.appScopedAppAvailabilityServiceInjector = [this] { return availability_; };
    d.appStateManagerInjector = [this] { return stateManager_; };
    d.bramwispAuthorizerInjector = [withOptionalServices]() -> std::shared_ptr<YIQBramwispAuthorizer> {
      return withOptionalServices ? std::make_shared<YIQBramwispAuthorizer>() : nullptr;
    };
    d.dataExfiltrationProtectionServiceInjector = [this, withOptionalServices]()
        -> std::shared_ptr<QEMDataExfiltrationProtectionService> { return withOptionalServices ? protection_ : nullptr; };
    d.dataMigrationServiceInjector = [] { return std::make_shared<Migrations>(); };
    d.deviceStableInjector = [toggling] { return std::make_shared<DeviceStable>(toggling); };
    d.vkmGuestAppLifecycleServiceInjector = [this, bound]() -> std::shared_ptr<VKMGuestAppLifecycleService> {
      return bound.contains(1) ? mail_ : nullptr;
    };
    d.ruqGuestAppLifecycleServiceInjector = [this, bound]() -> std::shared_ptr<RUQGuestAppLifecycleService> {
      return bound.contains(2) ? chat_ : nullptr;
    };
    d.tuoGuestAppLifecycleServiceInjector = [this, bound]() -> std::shared_ptr<TUOGuestAppLifecycleService> {
      return bound.contains(3) ? meetings_ : nullptr;
    };
    d.hostCallNotificationsServiceInjector = [withOptionalServices]() -> std::shared_ptr<QEMHostCallNotificationsService> {
      return withOptionalServices ? std::make_shared<CallNotifications>() : nullptr;
    };
    d.hostHomescreenShortcutsServiceInjector = [] { return std::make_shared<Shortcuts>(); };
    d.hostMarrowickServiceInjector = [] { return std::make_shared<Flags>(); };
    d.hostRemoteNotificationsServiceInjector = []() -> std::shared_ptr<QEMHostRemoteNotificationsService> {
      journal.push_back("remoteNotifications.resolved");
      return nullptr;
    };
    d.hostUpgradeServiceInjector = [this] { return upgrade_; };
    d.mdmServiceInjector = []() -> std::shared_ptr<QEMMDMService> {
      journal.push_back("mdm.resolved");
      return nullptr;
    };
    d.performanceMonitoringManagerServiceInjector = [] { return std::make_shared<Performance>(); };
    d.userNotificationsServiceInjector = [this] { return userNotifications_; };
    return d;
  }

  std::shared_ptr<QEMHostAppLifecycleServiceImpl> make(bool toggling, std::set<int64_t> bound,
                                                       bool withOptionalServices = false) {
    return QEMHostAppLifecycleServiceImpl::initWithHostAppLifecycleServiceImplDeps(
        deps(toggling, std::move(bound), withOptionalServices));
  }

  std::vector<std::string> guestCalls() const {
    std::vector<std::string> calls;
    for (const auto& line : journal) {
      if (line.starts_with("mail.") || line.starts_with("chat.") || line.starts_with("meetings.") ||
          line.starts_with("unstartable.")) {
        calls.push_back(line);
      }
    }
    return calls;
  }

  Application app_;
  std::shared_ptr<Accounts> accounts_ = std::make_shared<Accounts>();
  std::shared_ptr<Availability> availability_ = std::make_shared<Availability>();
  std::shared_ptr<StateManager> stateManager_ = std::make_shared<StateManager>();
  std::shared_ptr<Upgrade> upgrade_ = std::make_shared<Upgrade>();
  std::shared_ptr<UserNotifications> userNotifications_ = std::make_shared<UserNotifications>();
  std::shared_ptr<Protection> protection_ = std::make_shared<Protection>();
  std::shared_ptr<MailGuest> mail_ = std::make_shared<MailGuest>();
  std::shared_ptr<ChatGuest> chat_ = std::make_shared<ChatGuest>();
  std::shared_ptr<MeetingGuest> meetings_ = std::make_shared<MeetingGuest>();
};

TEST_F(HostAppLifecycleTest, WillFinishLaunchingMigratesBeforeAnyGuestHearsAndCallsGuestsInOrder) {
  availability_->allowed = {1, 2, 3};
  auto service = make(false, {1, 3});
  service->willFinishLaunchingWithOptions(app_, {});
  EXPECT_EQ(journal, (std::vector<std::string>{"state.willFinish", "perf.willFinish:none", "migrations:7,8,",
                                               "mdm.resolved", "mail.willFinish", "meetings.willFinish",
                                               "notifications.registerCategories"}));
  EXPECT_EQ(QEMUserNotificationCenter::current().delegate(), userNotifications_);
}

TEST_F(HostAppLifecycleTest, DidFinishLaunchingStartsUploadsAndCreatesTheRemoteNotificationsService) {
  auto service = make(false, {3}, /*withOptionalServices=*/true);
  service->didFinishLaunchingWithOptions(app_, {{kQEMApplicationLaunchOptionsUserActivityDictionaryKey, 1}});
  EXPECT_EQ(journal, (std::vector<std::string>{"perf.didFinish", "uploader.made", "uploader.startAutoUpload",
                                               "meetings.didFinish", "callNotifications.pushKit",
                                               "flags.registerPackages", "remoteNotifications.resolved"}));
  // The protection is prepared off the launch, on the host utility queue.
  EXPECT_TRUE(MainRunLoop::runUntil([&] { return protection_->prepared.load(); }));
  EXPECT_TRUE(protection_->onUtilityQueue);
}

TEST_F(HostAppLifecycleTest, ALaunchWithAUserActivityTellsThePerformanceManager) {
  auto service = make(false, {3});
  service->willFinishLaunchingWithOptions(app_, {{kQEMApplicationLaunchOptionsUserActivityDictionaryKey, 1}});
  EXPECT_EQ(journal[1], "perf.willFinish:activity");
}

TEST_F(HostAppLifecycleTest, TheOtherCallsDoTheHostStepsAroundTheFanOut) {
  auto service = make(false, {3});
  service->applicationDidBecomeActive(app_);
  service->applicationWillResignActive(app_);
  service->applicationDidEnterBackground(app_);
  service->applicationWillEnterForeground(app_);
  service->applicationWillTerminate(app_);
  EXPECT_EQ(journal, (std::vector<std::string>{
                         "state.didBecomeActive", "perf.didBecomeActive", "meetings.didBecomeActive",
                         "perf.willResignActive", "meetings.willResignActive", "perf.didEnterBackground",
                         "state.pendingAction=0", "meetings.didEnterBackground", "shortcuts.refresh",
                         "perf.willEnterForeground", "meetings.willEnterForeground", "perf.willTerminate",
                         "meetings.willTerminate"}));
  EXPECT_FALSE(stateManager_->pending);
}

TEST_F(HostAppLifecycleTest, WithNoGuestAllowedOnlyTheHostStepsRun) {
  availability_->allowed = {};
  auto service = make(false, {1, 2, 3});
  service->willFinishLaunchingWithOptions(app_, {});
  service->didFinishLaunchingWithOptions(app_, {});
  service->applicationDidBecomeActive(app_);
  service->applicationDidEnterBackground(app_);
  EXPECT_TRUE(guestCalls().empty());
  EXPECT_NE(std::find(journal.begin(), journal.end(), "flags.registerPackages"), journal.end());
  EXPECT_NE(std::find(journal.begin(), journal.end(), "shortcuts.refresh"), journal.end());
}

TEST_F(HostAppLifecycleTest, NoGuestHearsOfActivationWhileAForcedUpdateIsPending) {
  upgrade_->forceUpdate = true;
  auto service = make(false, {3});
  service->applicationDidBecomeActive(app_);
  EXPECT_EQ(journal, (std::vector<std::string>{"state.didBecomeActive", "perf.didBecomeActive"}));
}

TEST_F(HostAppLifecycleTest, EachGuestCallIsTracedOnTheGuestsClass) {
  auto service = make(false, {3});
  const auto tracer = QEMTracer::tracerWithName(QEMClassNameOfObject(*meetings_));
  const size_t before = tracer->periods().size();
  service->applicationWillResignActive(app_);
  const auto periods = tracer->periods();
  ASSERT_EQ(periods.size(), before + 1);
  EXPECT_EQ(periods.back()->name(), "applicationWillResignActive:");
  EXPECT_EQ(periods.back()->annotations().at("level"), 1.0);
  EXPECT_TRUE(periods.back()->annotations().contains("duration"));
}

TEST_F(HostAppLifecycleTest, SignpostsBracketTheLaunchCalls) {
  std::vector<std::string> signposts;
  QEMSetHostLifecycleSignpostHandler([&](QEMSignpostEvent event, uint64_t id, std::string_view name) {
    EXPECT_NE(id, 0u);
    signposts.push_back((event == QEMSignpostEvent::IntervalBegin ? "begin:" : "end:") + std::string(name));
  });
  auto service = make(false, {3});
  service->applicationDidBecomeActive(app_);
  service->applicationWillResignActive(app_);
  service->applicationDidEnterBackground(app_);
  EXPECT_EQ(signposts, (std::vector<std::string>{"begin:applicationDidBecomeActive", "end:applicationDidBecomeActive",
                                                 "begin:applicationDidEnterBackground",
                                                 "end:applicationDidEnterBackground"}));
}

TEST_F(HostAppLifecycleTest, WithTogglingOnAccountEventsStartOnlyNewGuests) {
  auto service = make(true, {1, 2, 3});
  ASSERT_EQ(accounts_->channels.size(), 1u);
  service->willFinishLaunchingWithOptions(app_, {});
  journal.clear();

  // The launched meeting guest is recorded as started; type 4 changes nothing.
  availability_->allowed = {1, 3};
  accounts_->publish(OIVAccountListUpdateTypeForegroundAccountsWillChange);
  EXPECT_EQ(service->guestAppLifecycleServices().size(), 1u);
  EXPECT_TRUE(guestCalls().empty());

  accounts_->publish(OIVAccountListUpdateTypeAccountsAdded);
  EXPECT_EQ(service->guestAppLifecycleServices().size(), 2u);
  EXPECT_EQ(guestCalls(), (std::vector<std::string>{"mail.startUp"}));

  // Already started guests are never started again.
  accounts_->publish(OIVAccountListUpdateTypeForegroundAccountsChanged);
  service->startUpGuestApps();
  EXPECT_EQ(guestCalls(), (std::vector<std::string>{"mail.startUp"}));
  // A guest that joins after launch misses the launch calls but hears the rest.
  service->applicationWillResignActive(app_);
  EXPECT_EQ(guestCalls(),
            (std::vector<std::string>{"mail.startUp", "mail.willResignActive", "meetings.willResignActive"}));
}

TEST_F(HostAppLifecycleTest, WithTogglingOffEveryListedGuestIsStartedEachTime) {
  availability_->allowed = {2, 3};
  auto service = make(false, {2, 3});
  EXPECT_TRUE(accounts_->channels.empty());
  service->willFinishLaunchingWithOptions(app_, {});
  journal.clear();
  service->startUpGuestApps();
  service->startUpGuestApps();
  EXPECT_EQ(guestCalls(),
            (std::vector<std::string>{"chat.startUp", "meetings.startUp", "chat.startUp", "meetings.startUp"}));
}

TEST_F(HostAppLifecycleTest, AGuestThatCannotStartIsLoggedAndTriedAgain) {
  qem_host_test::LogCapture logs;
  auto d = deps(true, {});
  auto unstartable = std::make_shared<UnstartableMeetingGuest>();
  d.tuoGuestAppLifecycleServiceInjector = [unstartable] { return unstartable; };
  auto service = QEMHostAppLifecycleServiceImpl::initWithHostAppLifecycleServiceImplDeps(d);
  service->startUpGuestApps();
  service->startUpGuestApps();
  EXPECT_EQ(logs.hostFaults("guestAppLifecycleService should conform to QEMGuestAppStartUpService."), 2u);
  EXPECT_TRUE(guestCalls().empty());
}

TEST_F(HostAppLifecycleTest, TemporarilyAllowedGuestsStartThroughTheStartUpService) {
  auto service = make(true, {1, 2, 3});
  service->willFinishLaunchingWithOptions(app_, {});
  journal.clear();
  availability_->temporarilyAllowStartUpForApp(2);
  std::shared_ptr<QEMHostAppStartUpService> startUp = service;
  startUp->startUpGuestApps();
  EXPECT_EQ(guestCalls(), (std::vector<std::string>{"chat.startUp"}));
  EXPECT_EQ(service->activeAccountIDs().size(), 2u);
}

}  // namespace
