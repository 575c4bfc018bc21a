#include <any>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "app/PubSub/PHSChannel.h"
#include "app/PubSub/PubSubTestSupport.h"
#include "orvandakit/Clients/Qem/AppLifecycleService/TUOGuestAppLifecycleServiceImpl.h"
#include "orvandakit/Services/AppLifecycleService/AppLifecycleServiceImpl.h"
#include "platform/dispatch/Clock.h"
#include "platform/dispatch/MainRunLoop.h"
#include "platform/storage/ScopedTemporaryHome.h"

namespace {

using platform::dispatch::DispatchQueue;
using platform::dispatch::MainRunLoop;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using Journal = std::vector<std::string>;

std::string name(const EUKAccountIDRef& id) { return id->isNoAccountID() ? "none" : id->identifier(); }

class FakeAccountsService final : public OIVAccountsService {
 public:
  std::vector<OIVAccountRef> accounts() const override { return active; }
  std::vector<OIVAccountRef> activeAccounts() const override { return active; }
  std::vector<OIVAccountRef> foregroundAccounts() const override { return {}; }
  OIVAccountRef accountWithId(const EUKAccountIDRef&) const override { return nullptr; }
  bool hasActiveAccountWithId(const EUKAccountIDRef&) const override { return false; }
  bool hasForegroundAccountWithId(const EUKAccountIDRef& id) const override {
    return foreground.count(id->identifier()) > 0;
  }
  void subscribeToAccountListUpdatesWithChannel(std::shared_ptr<PHSChannel> c) override { channel = c; }
  void subscribeToUpdatesForAccountWithId(const EUKAccountIDRef&, std::shared_ptr<PHSChannel>) override {}

  std::vector<OIVAccountRef> active;
  std::set<std::string> foreground;
  std::weak_ptr<PHSChannel> channel;
};

class RecordingReporter final : public guest_lifecycle_deps::LifecycleImpressionReporter {
 public:
  explicit RecordingReporter(Journal& journal) : journal_(journal) {}
  void logImpression(int32_t code) override { journal_.push_back("impression:" + std::to_string(code)); }
  void logImpression(int32_t code, const std::string& details) override {
    journal_.push_back("impression:" + std::to_string(code) + ":" + details);
  }

 private:
  Journal& journal_;
};

class FakeNeighbours final : public guest_lifecycle_deps::GuestAppLifecycleNeighbours {
 public:
  explicit FakeNeighbours(Journal& journal) : journal(journal) {}

  void makeCallKitHostServiceExist() override { journal.push_back("callKitHost"); }
  void makeDataExfiltrationProtectionIdentityServiceExist() override { journal.push_back("dataExfiltration"); }
  bool areWidgetsEnabled() override { return widgetsEnabled; }
  void makeWidgetServiceExist() override { journal.push_back("widgets"); }
  void callHistoryApplicationDidFinishLaunching() override { journal.push_back("callHistory"); }
  std::shared_ptr<guest_lifecycle_deps::LifecycleImpressionReporter> impressionReporter() override {
    return hasReporter ? std::make_shared<RecordingReporter>(journal) : nullptr;
  }
  bool isNewShadowFeatureEnabled() override { return newShadow; }
  void enablePerformantShadow() override { journal.push_back("performantShadow"); }
  std::optional<float> monitoredBatteryLevel() override { return battery; }

  bool shouldRunStartupForApp(const EUKAccountIDRef& id, int64_t app) override {
    return app == 3 && !blockedStartUp.count(name(id));
  }
  bool isUserPermissionServiceRunning(const EUKAccountIDRef& id) override { return running.count(name(id)) > 0; }
  void startUserPermissionService(const EUKAccountIDRef& id) override {
    journal.push_back("permissions.start:" + name(id));
    running.insert(name(id));
  }
  void syncExperiments(const EUKAccountIDRef& id) override { journal.push_back("experiments.sync:" + name(id)); }
  bool isCapableOfDirectQemCalling(const EUKAccountIDRef& id) override { return capable.count(name(id)) > 0; }
  void updateCallingCapabilitiesSharedSettings(const EUKAccountIDRef& id) override {
    journal.push_back("calling.update:" + name(id));
  }
  void makeMissedCallNotificationManagerExist(const EUKAccountIDRef& id) override {
    journal.push_back("missedCalls:" + name(id));
  }
  bool isRuvelSettingsEmailOptInEnabled(const EUKAccountIDRef& id) override { return emailOptIn.count(name(id)) > 0; }
  void fetchEmailOptInPreferenceFromBackend(const EUKAccountIDRef& id) override {
    journal.push_back("emailOptIn.fetch:" + name(id));
  }
  Promise<Void> deleteCalendarEntriesOlderThanThreeDays(const EUKAccountIDRef& id) override {
    journal.push_back("calendar.start:" + name(id));
    Promise<Void> pending;
    calendarCleanUps[name(id)] = pending;
    return pending;
  }
  void checkInCallCrash(const EUKAccountIDRef& id) override { journal.push_back("crashCheck:" + name(id)); }

  Journal& journal;
  bool widgetsEnabled = false;
  bool hasReporter = true;
  bool newShadow = false;
  std::optional<float> battery;
  std::set<std::string> blockedStartUp, running, capable, emailOptIn;
  std::map<std::string, Promise<Void>> calendarCleanUps;
};

class RecordingLifecycle final : public PSObject, public AppLifecycleService {
 public:
  explicit RecordingLifecycle(Journal& journal) : journal_(journal) {}
  void applicationDidBecomeActive(platform::app::Application&) override { journal_.push_back("didBecomeActive"); }
  void applicationWillResignActive(platform::app::Application&) override { journal_.push_back("willResignActive"); }
  void applicationWillTerminate(platform::app::Application&) override { journal_.push_back("willTerminate"); }
  void applicationDidEnterBackground(platform::app::Application&) override {
    journal_.push_back("didEnterBackground");
  }
  void applicationWillEnterForeground(platform::app::Application&) override {
    journal_.push_back("willEnterForeground");
  }

 private:
  Journal& journal_;
};

class FakeRecentIncomingCalls final : public TUORecentIncomingCallEventService {
 public:
  void addEvent(const std::shared_ptr<TUOIncomingCallEvent>&) override {}
  std::shared_ptr<TUOIncomingCallEvent> incomingCallEventForCall(const TUOCXCallProtocol&) override { return nullptr; }
  void wipeoutAccount(const EUKAccountIDRef&) override {}
  void removeExpiredEvents() override { ++sweeps; }
  int sweeps = 0;
};

class FakeDynamicLinks final : public LumbrookDynamicLinksService {
 public:
  explicit FakeDynamicLinks(Journal& journal) : journal_(journal) {}
  void setUp(const platform::app::Dictionary* options) override {
    journal_.push_back(options ? "links.setUp:options" : "links.setUp:none");
  }
  void checkForPendingDynamicLink() override { journal_.push_back("links.pending"); }

 private:
  Journal& journal_;
};

class FakeGrowth final : public QEMBelmarKitService {
 public:
  explicit FakeGrowth(Journal& journal) : journal_(journal) {}
  void performStartupSetup() override { journal_.push_back("growth.setUp"); }

 private:
  Journal& journal_;
};

OIVAccountRef tumo(const std::string& id) { return OIVAccount::create(EUKTumoAccountID::accountIDWithTumoID(id), id); }
OIVAccountRef noAccount() { return OIVAccount::create(EUKNoAccountID::sharedInstance(), std::string("none")); }

Journal matching(const Journal& journal, const std::string& prefix) {
  Journal found;
  for (const auto& entry : journal)
    if (entry.rfind(prefix, 0) == 0) found.push_back(entry);
  return found;
}

class GuestAppLifecycleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    MainRunLoop::markMainThread();
    MainRunLoop::runUntilIdle();
  }
  // Work left on the main queue refers to this fixture's fakes.
  void TearDown() override { MainRunLoop::runUntilIdle(); }

  std::shared_ptr<TUOGuestAppLifecycleServiceImpl> make(int64_t appIdentifier = 5, bool withOptionals = false) {
    TUOGuestAppLifecycleServiceImpl::Services services;
    services.appConfiguration = std::make_shared<orvandakit_settings_deps::TUOFixedAppConfiguration>(appIdentifier, 4);
    services.accountsService = accounts;
    services.appLifecycleService = lifecycle;
    services.recentIncomingCallEventService = recentCalls;
    if (withOptionals) {
      auto links = std::make_shared<FakeDynamicLinks>(journal);
      auto growth = std::make_shared<FakeGrowth>(journal);
      services.lumbrookDynamicLinksService = std::make_shared<Lazy<std::shared_ptr<LumbrookDynamicLinksService>>>(
          [links]() -> std::shared_ptr<LumbrookDynamicLinksService> { return links; });
      services.belmarKitService = std::make_shared<Lazy<std::shared_ptr<QEMBelmarKitService>>>(
          [growth]() -> std::shared_ptr<QEMBelmarKitService> { return growth; });
    }
    services.enablePseudonymousIDStore = [this] { journal.push_back("pseudonymousIDStore"); };
    services.neighbours = neighbours;
    services.defaultQueue = defaultQueue;
    services.userDefaults = defaults;
    return TUOGuestAppLifecycleServiceImpl::create(std::move(services));
  }

  void sendAccountListEvent(OIVAccountListUpdateType type, std::vector<OIVAccountRef> list) {
    auto channel = accounts->channel.lock();
    ASSERT_TRUE(channel);
    channel->send(PHSMessage(OIVAccountListUpdatedEvent::create(type, std::move(list))));
    MainRunLoop::runUntilIdle();
  }

  platform::storage::ScopedTemporaryHome home;
  platform::dispatch::ScopedManualClock clock;
  Journal journal;
  std::shared_ptr<FakeAccountsService> accounts = std::make_shared<FakeAccountsService>();
  std::shared_ptr<RecordingLifecycle> lifecycle = std::make_shared<RecordingLifecycle>(journal);
  std::shared_ptr<FakeNeighbours> neighbours = std::make_shared<FakeNeighbours>(journal);
  std::shared_ptr<FakeRecentIncomingCalls> recentCalls = std::make_shared<FakeRecentIncomingCalls>();
  // Drains into the main queue, so work sent there runs only when the test
  // pumps the main loop.
  platform::dispatch::QueuePtr defaultQueue = DispatchQueue::create("test.default", {}, DispatchQueue::main());
  platform::storage::UserDefaults::Ptr defaults = platform::storage::UserDefaults::atPath(home.path() / "defaults");
  platform::app::Application application;
};

// Either entry point initialises; the other one afterwards only logs the
// error line (startUp still handles the activation).
TEST_F(GuestAppLifecycleTest, InitialisesOnceWhicheverEntryComesFirst) {
  for (bool launchFirst : {true, false}) {
    SCOPED_TRACE(launchFirst ? "launch, then startUp" : "startUp, then launch");
    journal.clear();
    defaults->removeObjectForKey(kTUOOneTimeInstallationTasksCompletedKey);
    auto service = make();
    pubsub_test::ScopedLogCapture logs;
    if (launchFirst) {
      service->didFinishLaunchingWithOptions(application, {});
      service->startUp();
    } else {
      service->startUp();
      service->didFinishLaunchingWithOptions(application, {});
    }
    EXPECT_EQ(matching(journal, "pseudonymousIDStore").size(), 1u);
    EXPECT_EQ(matching(journal, "callHistory").size(), 1u);
    EXPECT_EQ(matching(journal, "impression:").size(), 1u);
    EXPECT_EQ(matching(journal, "didBecomeActive").size(), 1u);
    int initialising = 0, errors = 0;
    for (const auto& line : logs.lines()) {
      initialising += line.text == "GuestAppLifecycleService: Initializing Vosk.";
      errors += line.text == "Attempted to run initializeVosk more than once.";
    }
    EXPECT_EQ(initialising, 2);
    EXPECT_EQ(errors, 1);
    service.reset();
    MainRunLoop::runUntilIdle();
  }
}

TEST_F(GuestAppLifecycleTest, InitialisationStepsRunInOrder) {
  neighbours->widgetsEnabled = true;
  neighbours->newShadow = true;
  auto service = make(2, true);
  service->didFinishLaunchingWithOptions(application, {});
  EXPECT_THAT(journal, ElementsAre("pseudonymousIDStore", "growth.setUp", "links.setUp:options", "callKitHost",
                                   "dataExfiltration", "widgets", "callHistory", "impression:3738", "links.pending",
                                   "performantShadow"));
}

TEST_F(GuestAppLifecycleTest, StartUpAloneHasNoLaunchOptions) {
  auto service = make(2, true);
  service->startUp();
  EXPECT_THAT(matching(journal, "links.setUp"), ElementsAre("links.setUp:none"));
  EXPECT_THAT(matching(journal, "impression:"), ElementsAre("impression:3738"));
  EXPECT_THAT(matching(journal, "didBecomeActive"), ElementsAre("didBecomeActive"));
}

struct LaunchCase {
  const char* label;
  platform::app::Dictionary options;
  const char* impression;
};

TEST_F(GuestAppLifecycleTest, LaunchImpressionFollowsTheLaunchURL) {
  const LaunchCase cases[] = {
      {"no options", {}, "impression:3738"},
      {"other keys only", {{"other", std::any(1)}}, "impression:3738"},
      {"text instead of a URL",
       {{kTUOApplicationLaunchOptionsURLKey, std::any(std::string("https://meet.example/abc"))}},
       "impression:3738"},
      {"a URL",
       {{kTUOApplicationLaunchOptionsURLKey, std::any(platform::app::URL{"https://meet.example/abc-defg-hij"})}},
       "impression:3739:link:https://meet.example/abc-defg-hij"},
      {"private parts dropped",
       {{kTUOApplicationLaunchOptionsURLKey,
         std::any(platform::app::URL{"https://user:secret@meet.example/abc?authuser=me@example.com#frag"})}},
       "impression:3739:link:https://meet.example/abc"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    journal.clear();
    auto service = make();
    service->didFinishLaunchingWithOptions(application, c.options);
    EXPECT_THAT(matching(journal, "impression:"), ElementsAre(c.impression));
    MainRunLoop::runUntilIdle();
  }
}

TEST_F(GuestAppLifecycleTest, LaunchURLForImpressionKeepsOnlySchemeHostAndPath) {
  const std::pair<const char*, const char*> cases[] = {
      {"https://meet.example/abc", "https://meet.example/abc"},
      {"https://meet.example/abc?x=1", "https://meet.example/abc"},
      {"https://meet.example/abc#x", "https://meet.example/abc"},
      {"https://me@meet.example/abc", "https://meet.example/abc"},
      {"https://meet.example/a@b", "https://meet.example/a@b"},
      {"https://u:p@meet.example", "https://meet.example"},
      {"orvanda:abc?x", "orvanda:abc"},
      {"", ""},
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(TUOLaunchURLForImpression(in), out) << in;
}

// Account-system ids get the full preparation in list order; no-account ids
// only the start-up of their services, after the others.
TEST_F(GuestAppLifecycleTest, PreparesAccountsByIdKind) {
  accounts->active = {tumo("A"), noAccount(), tumo("B")};
  accounts->foreground = {"A"};
  neighbours->capable = {"A", "B"};
  neighbours->emailOptIn = {"B"};
  neighbours->running = {"B"};
  auto service = make();
  service->didFinishLaunchingWithOptions(application, {});
  Journal accountWork;
  for (const auto& entry : journal)
    if (entry.find(':') != std::string::npos && entry.rfind("impression", 0) != 0 && entry.rfind("calendar", 0) != 0)
      accountWork.push_back(entry);
  EXPECT_THAT(accountWork, ElementsAre("permissions.start:A", "experiments.sync:A", "missedCalls:A",
                                       "calling.update:A", "experiments.sync:B", "calling.update:B",
                                       "emailOptIn.fetch:B", "permissions.start:none"));
}

TEST_F(GuestAppLifecycleTest, PermissionStartNeedsTheHostsYesForTheMeetingGuest) {
  accounts->active = {tumo("A"), tumo("B")};
  neighbours->blockedStartUp = {"A"};
  auto service = make();
  service->didFinishLaunchingWithOptions(application, {});
  EXPECT_THAT(matching(journal, "permissions.start"), ElementsAre("permissions.start:B"));
}

TEST_F(GuestAppLifecycleTest, AccountListEventsPrepareOnlyForActivationAndForegroundChange) {
  auto service = make();
  const std::pair<OIVAccountListUpdateType, bool> cases[] = {
      {OIVAccountListUpdateTypeAccountsAdded, false},
      {OIVAccountListUpdateTypeAccountsRemoved, false},
      {OIVAccountListUpdateTypeAccountsActivated, true},
      {OIVAccountListUpdateTypeAccountsDeactivated, false},
      {OIVAccountListUpdateTypeForegroundAccountsWillChange, false},
      {OIVAccountListUpdateTypeForegroundAccountsChanged, true},
  };
  for (const auto& [type, prepares] : cases) {
    SCOPED_TRACE(static_cast<int>(type));
    journal.clear();
    sendAccountListEvent(type, {tumo("C")});
    if (prepares) {
      EXPECT_THAT(matching(journal, "experiments.sync"), ElementsAre("experiments.sync:C"));
    } else {
      EXPECT_THAT(journal, IsEmpty());
    }
  }
}

TEST_F(GuestAppLifecycleTest, AccountListSubscriptionEndsWithTheService) {
  auto service = make();
  auto channel = accounts->channel.lock();
  ASSERT_TRUE(channel);
  service.reset();
  channel->send(PHSMessage(OIVAccountListUpdatedEvent::create(OIVAccountListUpdateTypeAccountsActivated, {tumo("C")})));
  MainRunLoop::runUntilIdle();
  EXPECT_THAT(journal, IsEmpty());
}

// Each account's calendar clean-up starts only after the previous one
// finished; only the first account gets the crash check, off the main call.
TEST_F(GuestAppLifecycleTest, CalendarChainAndCrashCheck) {
  accounts->active = {noAccount(), tumo("A"), tumo("B")};
  auto service = make();
  service->didFinishLaunchingWithOptions(application, {});
  EXPECT_THAT(matching(journal, "crashCheck"), IsEmpty());
  MainRunLoop::runUntilIdle();
  EXPECT_THAT(matching(journal, "calendar.start"), ElementsAre("calendar.start:A"));
  EXPECT_THAT(matching(journal, "crashCheck"), ElementsAre("crashCheck:A"));
  MainRunLoop::runUntilIdle();
  EXPECT_THAT(matching(journal, "calendar.start"), ElementsAre("calendar.start:A"));
  // Settling hops through the promise library's own queue before the next
  // step runs on the main queue.
  neighbours->calendarCleanUps["A"].resolve(Void{});
  EXPECT_TRUE(MainRunLoop::runUntil([&] { return neighbours->calendarCleanUps.count("B") > 0; }));
  EXPECT_THAT(matching(journal, "calendar.start"), ElementsAre("calendar.start:A", "calendar.start:B"));
  neighbours->calendarCleanUps["B"].resolve(Void{});
  MainRunLoop::runUntilIdle();
}

TEST_F(GuestAppLifecycleTest, NoAccountsStillReportsAndRunsOneTimeTasks) {
  auto service = make(2, true);
  service->didFinishLaunchingWithOptions(application, {});
  MainRunLoop::runUntilIdle();
  EXPECT_THAT(matching(journal, "calendar"), IsEmpty());
  EXPECT_THAT(matching(journal, "crashCheck"), IsEmpty());
  EXPECT_THAT(matching(journal, "permissions"), IsEmpty());
  EXPECT_THAT(matching(journal, "impression:"), ElementsAre("impression:3738"));
  EXPECT_THAT(matching(journal, "links.pending"), ElementsAre("links.pending"));
}

TEST_F(GuestAppLifecycleTest, OneTimeTasksRunOnTheFirstLaunchOfTheMeetingProductOnly) {
  struct Case {
    const char* label;
    std::optional<int64_t> stored;
    int64_t appIdentifier;
    bool runs;
  };
  const Case cases[] = {
      {"first launch, meeting product", std::nullopt, 2, true},
      {"later launch", 1, 2, false},
      {"first launch, other build", std::nullopt, 5, false},
      {"stored zero counts as not done", 0, 2, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    journal.clear();
    if (c.stored) {
      defaults->setInteger(kTUOOneTimeInstallationTasksCompletedKey, *c.stored);
    } else {
      defaults->removeObjectForKey(kTUOOneTimeInstallationTasksCompletedKey);
    }
    pubsub_test::ScopedLogCapture logs;
    auto service = make(c.appIdentifier, true);
    service->didFinishLaunchingWithOptions(application, {});
    EXPECT_EQ(defaults->integerForKey(kTUOOneTimeInstallationTasksCompletedKey), c.stored.value_or(0) > 0 ? *c.stored : 1);
    EXPECT_EQ(matching(journal, "links.pending").size(), c.runs ? 1u : 0u);
    int lines = 0;
    for (const auto& line : logs.lines()) lines += line.text == "Running one-time QaV Installation tasks";
    EXPECT_EQ(lines, c.runs ? 1 : 0);
    MainRunLoop::runUntilIdle();
  }
}

TEST_F(GuestAppLifecycleTest, ExpirySweepRunsThreeSecondsAfterEachActivation) {
  auto service = make();
  EXPECT_DOUBLE_EQ(service->removeExpiredEventsDelay(), 3.0);
  service->applicationDidBecomeActive(application);
  EXPECT_THAT(journal, ElementsAre("didBecomeActive"));
  clock->advance(std::chrono::milliseconds(2999));
  MainRunLoop::runUntilIdle();
  EXPECT_EQ(recentCalls->sweeps, 0);
  clock->advance(std::chrono::milliseconds(1));
  MainRunLoop::runUntilIdle();
  EXPECT_EQ(recentCalls->sweeps, 1);

  service->applicationDidBecomeActive(application);
  service.reset();
  clock->advance(std::chrono::seconds(3));
  MainRunLoop::runUntilIdle();
  EXPECT_EQ(recentCalls->sweeps, 1);
}

TEST_F(GuestAppLifecycleTest, TerminationReportsBatteryAndTimeInBackground) {
  struct Case {
    const char* label;
    std::optional<float> battery;
    bool background, foregroundAgain;
    const char* details;
  };
  const Case cases[] = {
      {"never backgrounded, no battery", std::nullopt, false, false,
       "BatteryLevel:;TimeSinceBackgrounded:-1.000000"},
      {"backgrounded 2.5 s", 0.5f, true, false, "BatteryLevel:0.5;TimeSinceBackgrounded:2.500000"},
      {"back in the foreground", 1.0f, true, true, "BatteryLevel:1.0;TimeSinceBackgrounded:-1.000000"},
      {"level unknown", -1.0f, false, false, "BatteryLevel:-1.0;TimeSinceBackgrounded:-1.000000"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    journal.clear();
    neighbours->battery = c.battery;
    auto service = make();
    if (c.background) service->applicationDidEnterBackground(application);
    clock->advance(std::chrono::milliseconds(2500));
    if (c.foregroundAgain) service->applicationWillEnterForeground(application);
    service->applicationWillTerminate(application);
    EXPECT_EQ(journal.end()[-2], std::string("impression:3742:") + c.details);
    EXPECT_EQ(journal.back(), "willTerminate");
    service.reset();
    MainRunLoop::runUntilIdle();
  }
}

TEST_F(GuestAppLifecycleTest, BatteryTextIsTheShortestDecimalWithAFraction) {
  const std::pair<float, const char*> cases[] = {
      {0.5f, "0.5"}, {1.0f, "1.0"}, {-1.0f, "-1.0"}, {0.1f, "0.1"}, {0.25f, "0.25"}, {0.0f, "0.0"}};
  for (const auto& [level, text] : cases) EXPECT_EQ(TUOBatteryLevelText(level), text) << level;
}

TEST_F(GuestAppLifecycleTest, BackgroundAndForegroundReportBeforeForwarding) {
  auto service = make();
  service->applicationDidEnterBackground(application);
  service->applicationWillEnterForeground(application);
  service->applicationWillResignActive(application);
  EXPECT_THAT(journal, ElementsAre("impression:3741", "didEnterBackground", "impression:3740",
                                   "willEnterForeground", "willResignActive"));
}

TEST_F(GuestAppLifecycleTest, NoImpressionServiceSkipsImpressionsOnly) {
  neighbours->hasReporter = false;
  auto service = make();
  service->didFinishLaunchingWithOptions(application, {});
  service->applicationWillTerminate(application);
  EXPECT_THAT(matching(journal, "impression"), IsEmpty());
  EXPECT_THAT(matching(journal, "willTerminate"), ElementsAre("willTerminate"));
}

// The five forwarded delegate calls reach the real lifecycle service: five
// log lines and five events.
TEST_F(GuestAppLifecycleTest, ForwardedCallsBecomeLinesAndEvents) {
  auto real = std::make_shared<AppLifecycleServiceImpl>();
  TUOGuestAppLifecycleServiceImpl::Services services;
  services.appConfiguration = std::make_shared<orvandakit_settings_deps::TUOFixedAppConfiguration>(5, 4);
  services.accountsService = accounts;
  services.appLifecycleService = real;
  services.neighbours = neighbours;
  services.defaultQueue = defaultQueue;
  services.userDefaults = defaults;
  auto service = TUOGuestAppLifecycleServiceImpl::create(std::move(services));
  auto recorder = std::make_shared<pubsub_test::Recorder>();
  real->addSubscriber<PSEvent>(
      recorder, [](pubsub_test::Recorder& r, const PSEvent& event) { r.record(event.eventClass().name); },
      DispatchQueue::main());
  pubsub_test::ScopedLogCapture logs;
  service->applicationDidBecomeActive(application);
  service->applicationWillResignActive(application);
  service->applicationDidEnterBackground(application);
  service->applicationWillEnterForeground(application);
  service->applicationWillTerminate(application);
  MainRunLoop::runUntilIdle();
  EXPECT_THAT(recorder->entries(), ElementsAre("AppDidBecomeActiveEvent", "AppWillResignActiveEvent",
                                               "AppDidEnterBackgroundEvent", "AppWillEnterForegroundEvent",
                                               "AppWillTerminateEvent"));
  Journal lines;
  for (const auto& line : logs.lines())
    if (line.text.rfind("Application ", 0) == 0) lines.push_back(line.text);
  EXPECT_THAT(lines, ElementsAre("Application did become active.", "Application will resign active.",
                                 "Application did enter background.", "Application will enter foreground.",
                                 "Application will terminate."));
}

}  // namespace
