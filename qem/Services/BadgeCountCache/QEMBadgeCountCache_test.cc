#include <gtest/gtest.h>

#include <atomic>
#include <map>

#include "qem/Services/HostDependencies/QEMAccountsTestFakes.h"
#include "platform/dispatch/Clock.h"
#include "platform/dispatch/MainRunLoop.h"
#include "qem/Libraries/Async/Channel/QEMBroadcast.h"
#include "qem/Libraries/Async/Channel/QEMTestLogCapture.h"
#include "qem/Libraries/UI/QEMGuestBadgeCountChangedEvent.h"
#include "qem/Services/AppStateManager/QEMAppStateManager.h"
#include "qem/Services/BadgeCountCache/QEMBadgeCountCacheImpl.h"

using namespace std::chrono_literals;
using platform::dispatch::MainRunLoop;
using qem_badge_deps::QEMMultiUserBadgeCounts;

namespace {

class ImapAccountID : public EUKAccountID, public qem_badge_deps::EUKExternalEmailAccountID {
 public:
  explicit ImapAccountID(std::string id) : id_(std::move(id)) {}
  const std::string& identifier() const override { return id_; }
  bool isEqual(const SRLScopeTag& other) const override {
    auto* o = dynamic_cast<const ImapAccountID*>(&other);
    return o && o->id_ == id_;
  }
  std::size_t hash() const override { return std::hash<std::string>()(id_) ^ 0x5; }
  std::string description() const override { return "imap:" + id_; }
  std::shared_ptr<const SRLScopeTag> copy() const override { return std::make_shared<ImapAccountID>(id_); }
  void encodeWithCoder(Json::Value&) const override {}

 private:
  std::string id_;
};

class FakeAccounts : public qem_host_test::AccountsServiceDefaults<> {
 public:
  std::vector<OIVAccountRef> activeAccounts() const override { return active; }
  std::vector<OIVAccountRef> foregroundAccounts() const override { return foreground; }
  void subscribeToAccountListUpdatesWithChannel(std::shared_ptr<PHSChannel> channel) override {
    broadcast->addSubchannel(channel);
  }
  std::vector<OIVAccountRef> active;
  std::vector<OIVAccountRef> foreground;
  std::shared_ptr<QEMBroadcast> broadcast = QEMBroadcast::init();
};

class FakeAvailability : public QEMAppAvailabilityService {
 public:
  bool isFeatureEnabledForApp(int64_t feature, int64_t app) const override {
    return feature == 1 && enabledApps.count(app) > 0;
  }
  bool shouldRunStartupForApp(int64_t) const override { return true; }
  bool isVoskTabUIToggleAvailable() const override { return false; }
  int64_t qemConfigurationForLogging() const override { return 7; }
  void subscribeToAppAvailabilityValueUpdates(std::shared_ptr<PHSChannel>) override {}
  EUKAccountIDRef accountID() const override { return nullptr; }
  std::set<int64_t> enabledApps{3};
};

class FakeBadgeService : public CallGuestBadgeService {
 public:
  int64_t badgeCount() const override { return count; }
  void subscribeToBadgeCountChanges(const std::shared_ptr<PHSChannel>& channel) override {
    broadcast->addSubchannel(channel);
  }
  void change(const EUKAccountIDRef& account, int64_t value) {
    count = value;
    broadcast->send(QEMGuestBadgeCountChangedEvent::eventWithAccountID(account, value));
  }
  int64_t count = 0;
  std::shared_ptr<QEMBroadcast> broadcast = QEMBroadcast::init();
};

class FakeNotifications : public qem_badge_deps::QEMHostZintraNotificationsService {
 public:
  // Called on a background queue: counted only once the promise is there to
  // be answered.
  YOXPromisePtr fetchMultiUserBadgeCounts() override {
    auto promise = YOXPromise::create();
    std::lock_guard lock(mutex);
    pending.push_back(promise);
    ++fetches;
    return promise;
  }
  YOXPromisePtr last() {
    std::lock_guard lock(mutex);
    return pending.empty() ? nullptr : pending.back();
  }
  std::atomic<int> fetches{0};
  std::mutex mutex;
  std::vector<YOXPromisePtr> pending;
};

class FakeLogger : public qem_badge_deps::YIQBramwispLogger {
 public:
  void logCounters(std::shared_ptr<qem_badge_deps::YIQBramwispCounters> counters) override {
    std::lock_guard lock(mutex);
    for (const auto& increment : counters->increments()) counts[increment.name] += increment.amount;
  }
  int count(const std::string& name) {
    std::lock_guard lock(mutex);
    return static_cast<int>(counts[name]);
  }
  std::mutex mutex;
  std::map<std::string, int64_t> counts;
};

class FakeLoggerProvider : public qem_badge_deps::YIQBramwispLoggerProvider {
 public:
  std::shared_ptr<qem_badge_deps::YIQBramwispLogger> loggerWithLogSource(int32_t source) override {
    requestedSource = source;
    return logger;
  }
  std::shared_ptr<FakeLogger> logger = std::make_shared<FakeLogger>();
  int32_t requestedSource = 0;
};

class FakeIcon : public QEMApplicationIconBadge {
 public:
  int64_t applicationIconBadgeNumber() const override { return number; }
  void setApplicationIconBadgeNumber(int64_t n) override { number = n; }
  int64_t number = 11;
};

class FakeDeps : public QEMBadgeCountCacheDeps {
 public:
  std::shared_ptr<OIVAccountsService> accountsService() const override { return accounts; }
  std::shared_ptr<QEMAppAvailabilityService> appAvailabilityService(const EUKAccountIDRef&) const override {
    return availability;
  }
  std::shared_ptr<QEMGuestBadgeService> callsGuestBadgeService(const EUKAccountIDRef& account) const override {
    auto it = calls.find(account->identifier());
    return it == calls.end() ? nullptr : it->second;
  }
  std::shared_ptr<QEMGuestBadgeService> chatGuestBadgeService(const EUKAccountIDRef&) const override { return nullptr; }
  std::shared_ptr<RUQGuestWembaNotificationsService> chatGuestWembaNotificationsService(
      const EUKAccountIDRef&) const override {
    return nullptr;
  }
  std::shared_ptr<qem_badge_deps::YIQBramwispLoggerProvider> bramwispLoggerProvider(
      const EUKAccountIDRef&) const override {
    return loggerProvider;
  }
  std::shared_ptr<QEMGuestBadgeService> quiroGuestBadgeService(const EUKAccountIDRef&) const override { return nullptr; }
  std::shared_ptr<VKMGuestWembaNotificationsService> quiroGuestWembaNotificationsService(
      const EUKAccountIDRef&) const override {
    return nullptr;
  }
  std::shared_ptr<QEMGuestBadgeService> groupsGuestBadgeService(const EUKAccountIDRef&) const override { return nullptr; }
  std::shared_ptr<qem_badge_deps::QEMHostZintraNotificationsService> hostZintraNotificationsService() const override {
    return notifications;
  }
  std::shared_ptr<QEMApplicationIconBadge> applicationIconBadge() const override { return icon; }

  std::shared_ptr<FakeAccounts> accounts = std::make_shared<FakeAccounts>();
  std::shared_ptr<FakeAvailability> availability = std::make_shared<FakeAvailability>();
  std::map<std::string, std::shared_ptr<FakeBadgeService>> calls;
  std::shared_ptr<FakeLoggerProvider> loggerProvider = std::make_shared<FakeLoggerProvider>();
  std::shared_ptr<FakeNotifications> notifications = std::make_shared<FakeNotifications>();
  std::shared_ptr<FakeIcon> icon = std::make_shared<FakeIcon>();
};

class QEMBadgeCountCacheTest : public ::testing::Test {
 protected:
  void start() {
    cache_ = QEMBadgeCountCacheImpl::initWithBadgeCountCacheDeps(deps_,
                                                                 QEMBadgeCountCacheImplOptions::initWithLogSource(77));
    MainRunLoop::runUntilIdle();
  }
  // Lets the batching timer fire and answers the fetch.
  void answerFetch(QEMMultiUserBadgeCounts counts) {
    int before = deps_->notifications->fetches;
    clock_->advance(500ms);
    ASSERT_TRUE(MainRunLoop::runUntil([&] { return deps_->notifications->fetches > before; }));
    QEMTestLogCapture answered;
    deps_->notifications->last()->resolve(std::move(counts));
    // The fetching thread may chain onto the promise only after this answer;
    // the cache takes it on the main queue then.
    ASSERT_TRUE(MainRunLoop::runUntil(
        [&] { return answered.contains("Successfully fetched multi user badge counts."); }));
    MainRunLoop::runUntilIdle();
  }
  void post(const char* name) {
    platform::storage::NotificationCenter::defaultCenter().post(name);
    MainRunLoop::runUntilIdle();
  }
  static OIVAccountRef account(const EUKAccountIDRef& id) { return qem_host_test::makeAccount(id, "name"); }

  platform::dispatch::ScopedManualClock clock_;
  std::shared_ptr<FakeDeps> deps_ = std::make_shared<FakeDeps>();
  std::shared_ptr<QEMBadgeCountCacheImpl> cache_;
  EUKAccountIDRef a_ = EUKTumoAccountID::accountIDWithTumoID("a");
  EUKAccountIDRef b_ = EUKTumoAccountID::accountIDWithTumoID("b");
};

TEST_F(QEMBadgeCountCacheTest, PushOutranksFetchUntilTheNextActivation) {
  start();
  EXPECT_EQ(cache_->badgeCountForAccountID(a_), -1);
  answerFetch({{a_, 3}});
  EXPECT_EQ(cache_->badgeCountForAccountID(a_), 3);
  cache_->APNSDidSendBadgeCountValue(5, a_);
  EXPECT_EQ(cache_->badgeCountForAccountID(a_), 5);

  cache_->applicationRegisteredForNotifications();  // requests another fetch
  answerFetch({{a_, 7}});
  EXPECT_EQ(cache_->badgeCountForAccountID(a_), 5);

  post(platform::storage::kApplicationDidEnterBackgroundNotification);
  post(kQEMApplicationDidBecomeActiveNotification);
  EXPECT_TRUE(cache_->cacheIsActive());
  // Flushed: the old value still answers, any source may replace it.
  EXPECT_EQ(cache_->badgeCountForAccountID(a_), 5);
  answerFetch({{a_, 7}});
  EXPECT_EQ(cache_->badgeCountForAccountID(a_), 7);
  EXPECT_EQ(deps_->loggerProvider->requestedSource, 77);
}

TEST_F(QEMBadgeCountCacheTest, SharedLayerOutranksPushAndFetchAndFollowsGuestChanges) {
  auto calls = std::make_shared<FakeBadgeService>();
  calls->count = 4;
  deps_->calls["a"] = calls;
  deps_->accounts->foreground = {account(a_)};
  start();
  EXPECT_EQ(cache_->entryForAccountID(a_)->source, QEMBadgeCountSourceSharedLayer);
  EXPECT_EQ(cache_->badgeCountForAccountID(a_), 4);
  cache_->APNSDidSendBadgeCountValue(9, a_);
  answerFetch({{a_, 8}});
  EXPECT_EQ(cache_->badgeCountForAccountID(a_), 4);

  calls->change(a_, 6);
  MainRunLoop::runUntilIdle();
  EXPECT_EQ(cache_->badgeCountForAccountID(a_), 6);
  // A change for another account is not the foreground's.
  calls->count = 1;
  calls->broadcast->send(QEMGuestBadgeCountChangedEvent::eventWithAccountID(b_, 1));
  MainRunLoop::runUntilIdle();
  EXPECT_EQ(cache_->badgeCountForAccountID(a_), 6);
}

TEST_F(QEMBadgeCountCacheTest, UnknownGuestCountMarksTheSharedEntryDirtyInsteadOfZero) {
  auto calls = std::make_shared<FakeBadgeService>();
  calls->count = 2;
  deps_->calls["a"] = calls;
  deps_->accounts->foreground = {account(a_)};
  start();
  calls->change(a_, -1);
  MainRunLoop::runUntilIdle();
  auto entry = cache_->entryForAccountID(a_);
  EXPECT_EQ(entry->value, 2u);
  EXPECT_TRUE(entry->dirty);
  // Dirty: a lower source may now replace it.
  answerFetch({{a_, 1}});
  EXPECT_EQ(cache_->badgeCountForAccountID(a_), 1);

  QEMTestLogCapture logs;
  calls->change(a_, -5);
  MainRunLoop::runUntilIdle();
  EXPECT_TRUE(logs.contains("Received unexpected badge count: -5", EUKLogLevelFault));
}

TEST_F(QEMBadgeCountCacheTest, IconGetsTheSumOnlyWhenEveryActiveAccountIsFresh) {
  QEMTestLogCapture logs;
  deps_->accounts->active = {account(a_), account(b_)};
  start();
  answerFetch({{a_, 2}});
  post(platform::storage::kApplicationDidEnterBackgroundNotification);
  EXPECT_EQ(deps_->icon->number, 11);
  EXPECT_TRUE(logs.contains("Unable to set application icon badge count"));

  post(kQEMApplicationDidBecomeActiveNotification);
  answerFetch({{a_, 2}, {b_, 3}});
  post(platform::storage::kApplicationDidEnterBackgroundNotification);
  EXPECT_EQ(deps_->icon->number, 5);
  EXPECT_TRUE(logs.contains("Setting application icon badge count to 5"));
  EXPECT_EQ(deps_->loggerProvider->logger->count("ios/badge_notification_different_count.count"), 1);

  deps_->accounts->active.clear();
  post(kQEMApplicationDidBecomeActiveNotification);
  post(platform::storage::kApplicationDidEnterBackgroundNotification);
  EXPECT_EQ(deps_->icon->number, 0);
}

TEST_F(QEMBadgeCountCacheTest, RequestsWithinHalfASecondShareOneFetch) {
  start();
  cache_->applicationRegisteredForNotifications();
  cache_->applicationRegisteredForNotifications();
  clock_->advance(500ms);
  ASSERT_TRUE(MainRunLoop::runUntil([&] { return deps_->notifications->fetches == 1; }));
  clock_->advance(2s);
  MainRunLoop::runUntilIdle();
  EXPECT_EQ(deps_->notifications->fetches, 1);
  auto& logger = *deps_->loggerProvider->logger;
  EXPECT_EQ(logger.count("ios/fetch_multi_user_badge_count_client_request.count"), 3);
  EXPECT_EQ(logger.count("ios/fetch_multi_user_badge_count_server_request.count"), 1);

  QEMTestLogCapture logs;
  deps_->notifications->last()->reject(Error("domain", 3, {{kErrorLocalizedDescriptionKey, std::string("down")}}));
  // As in answerFetch: the failure may reach the main queue only later.
  EXPECT_TRUE(MainRunLoop::runUntil([&] {
    return logs.contains("Failed to fetch multi user badge counts with status message \"down\"", EUKLogLevelError);
  }));
}

TEST_F(QEMBadgeCountCacheTest, AccountListEventsRemoveEntriesAndSwitchTheForegroundAccount) {
  auto callsA = std::make_shared<FakeBadgeService>();
  auto callsB = std::make_shared<FakeBadgeService>();
  callsA->count = 1;
  callsB->count = 2;
  deps_->calls["a"] = callsA;
  deps_->calls["b"] = callsB;
  deps_->accounts->foreground = {account(a_)};
  start();

  deps_->accounts->broadcast->send(
      OIVAccountListUpdatedEvent::foregroundAccountsChangedEventWithAccounts({account(b_)}));
  MainRunLoop::runUntilIdle();
  EXPECT_TRUE(SRLScopeTagsEqual(cache_->foregroundAccountID(), b_));
  EXPECT_EQ(cache_->badgeCountForAccountID(b_), 2);
  EXPECT_TRUE(cache_->entryForAccountID(a_)->dirty);

  QEMTestLogCapture logs;
  deps_->accounts->broadcast->send(
      OIVAccountListUpdatedEvent::foregroundAccountsChangedEventWithAccounts({account(a_), account(b_)}));
  MainRunLoop::runUntilIdle();
  EXPECT_TRUE(logs.contains("Expected at most one foreground account.", EUKLogLevelFault));
  EXPECT_TRUE(SRLScopeTagsEqual(cache_->foregroundAccountID(), b_));

  deps_->accounts->broadcast->send(OIVAccountListUpdatedEvent::accountsDeactivatedEventWithAccounts({account(a_)}));
  MainRunLoop::runUntilIdle();
  EXPECT_EQ(cache_->badgeCountForAccountID(a_), -1);
}

TEST_F(QEMBadgeCountCacheTest, ExternalMailAccountsAreFollowedThroughTheirOwnChannel) {
  auto imap = std::make_shared<ImapAccountID>("x");
  auto calls = std::make_shared<FakeBadgeService>();
  calls->count = 3;
  deps_->calls["x"] = calls;
  deps_->accounts->active = {account(imap)};
  start();
  EXPECT_EQ(cache_->badgeCountForAccountID(imap), 3);
  calls->change(imap, 8);
  MainRunLoop::runUntilIdle();
  EXPECT_EQ(cache_->badgeCountForAccountID(imap), 8);
}

TEST(QEMBadgeCountTest, DescribesItselfAndNamesSources) {
  QEMBadgeCount count;
  EXPECT_EQ(count.description(), "QEMBadgeCount value: 0, source: 0, dirty: YES, canBeWrittenToApplicationIcon: NO");
  EXPECT_EQ(QEMBadgeCountSourceLogName(1), "Wemba");
  EXPECT_EQ(QEMBadgeCountSourceLogName(2), "APNS");
  EXPECT_EQ(QEMBadgeCountSourceLogName(9), "Shared Layer");
}

}  // namespace
