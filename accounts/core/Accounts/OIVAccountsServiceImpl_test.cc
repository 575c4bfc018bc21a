#include <gtest/gtest.h>

#include <algorithm>

#include "accounts/core/Accounts/OIVAccountsServiceImpl.h"
#include "accounts/core/Accounts/OIVAccountsServiceTestSupport.h"
#include "app/Logging/OIVErrorHandler.h"
#include "platform/dispatch/MainRunLoop.h"
#include "platform/storage/ScopedTemporaryHome.h"

using namespace oiv_accounts_testing;
using Strings = std::vector<std::string>;

namespace {

// Ids of a kind that is neither the account system's nor anonymous.
class EmailID : public EUKAccountID {
 public:
  explicit EmailID(std::string email) : email_(std::move(email)) {}
  const std::string& identifier() const override { return email_; }
  void encodeWithCoder(Json::Value&) const override {}
  bool isEqual(const SRLScopeTag& other) const override {
    auto* e = dynamic_cast<const EmailID*>(&other);
    return e && e->email_ == email_;
  }
  std::size_t hash() const override { return std::hash<std::string>{}(email_); }
  std::string description() const override { return "Email " + email_; }
  std::shared_ptr<const SRLScopeTag> copy() const override { return std::make_shared<EmailID>(email_); }

 private:
  std::string email_;
};

class ControlledOutOfBox : public OIVOutOfBoxService {
 public:
  YOXPromisePtr runOutOfBoxWithAccount(const OIVAccountRef& account) override {
    std::lock_guard<std::mutex> lock(mutex);
    ++runs;
    auto promise = YOXPromise::create();
    pending.push_back({account, promise});
    return promise;
  }
  size_t pendingCount() {
    std::lock_guard<std::mutex> lock(mutex);
    return pending.size();
  }
  void finishAll() {
    std::vector<std::pair<OIVAccountRef, YOXPromisePtr>> all;
    {
      std::lock_guard<std::mutex> lock(mutex);
      all.swap(pending);
    }
    for (auto& [account, promise] : all) promise->resolve(account);
  }
  std::mutex mutex;
  int runs = 0;
  std::vector<std::pair<OIVAccountRef, YOXPromisePtr>> pending;
};

class AccountsServiceTest : public ::testing::Test {
 protected:
  void SetUp() override { source->list = {account("a", "Ann"), account("b", "Bob")}; }
  void TearDown() override {
    if (service) service->waitUntilIdle();
  }

  void start(bool fallback, std::shared_ptr<OIVOutOfBoxService> outOfBox = nullptr) {
    OIVAccountsServiceImpl::Collaborators c;
    c.externalSource = source;
    c.storage = storage;
    if (fallback) c.customForegroundAccountRemovalBehavior = std::make_shared<FallbackAllowed>();
    c.outOfBoxService = std::move(outOfBox);
    c.deactivationWipeoutInjector = [this] { return performer("deactivate"); };
    c.deletionWipeoutInjector = [this] { return performer("delete"); };
    service = OIVAccountsServiceImpl::create(c);
    service->subscribeToAccountListUpdatesWithChannel(events.channel);
    service->waitUntilIdle();
  }

  OIVAccountWipeoutPerformer performer(const std::string& kind) {
    return [this, kind](const EUKAccountIDRef& id, const platform::dispatch::QueuePtr& queue,
                        std::function<void()> completion) {
      {
        std::lock_guard<std::mutex> lock(wipeMutex);
        wipeouts.push_back(kind + ":" + id->identifier());
      }
      queue->async(std::move(completion));
    };
  }

  Strings settle() {
    service->waitUntilIdle();
    return events.take();
  }

  std::shared_ptr<FakeSource> source = std::make_shared<FakeSource>();
  std::shared_ptr<MemoryStorage> storage = std::make_shared<MemoryStorage>();
  std::shared_ptr<OIVAccountsServiceImpl> service;
  EventRecorder events;
  std::mutex wipeMutex;
  Strings wipeouts;
};

TEST_F(AccountsServiceTest, ActivationForegroundAndDeactivationEventsInOrderWithNoAccountFallback) {
  start(/*fallback=*/true);
  waitValue(service->activateAccountWithId(tumo("a")));
  service->setForegroundAccountsWithIds(OIVAccountIDOrderedSet{tumo("a")});
  EXPECT_EQ(settle(), (Strings{"Activated:a:OIVAccountsProtectedService", "WillChange:a:OIVAccountsProtectedService",
                               "Changed:a:OIVAccountsProtectedService"}));

  waitValue(service->deactivateAccountWithId(tumo("a")));
  EXPECT_EQ(settle(), (Strings{"WillChange::OIVAccountsProtectedService", "Deactivated:a:OIVAccountsProtectedService",
                               "Changed:NO_ACCOUNT:OIVAccountsProtectedService"}));
  EXPECT_EQ(identifiers(service->foregroundAccounts()), Strings{"NO_ACCOUNT"});
  EXPECT_TRUE(service->activeAccounts().empty());  // the placeholder stays out of the lists
  EXPECT_TRUE(service->hasActiveAccountWithId(EUKNoAccountID::sharedInstance()));
  EXPECT_EQ(wipeouts, Strings{"deactivate:a"});
  EXPECT_TRUE(OIVOrderedSetsEqual(storage->savedForeground, {EUKNoAccountID::sharedInstance()}));
}

TEST_F(AccountsServiceTest, WithoutFallbackTheForegroundBecomesEmpty) {
  start(/*fallback=*/false);
  waitValue(service->activateAccountWithId(tumo("a")));
  service->setForegroundAccountsWithIds(OIVAccountIDOrderedSet{tumo("a")});
  waitValue(service->deactivateAccountWithId(tumo("a")));
  EXPECT_TRUE(service->foregroundAccounts().empty());
  // Known but not active: still told as deactivated.
  settle();
  waitValue(service->deactivateAccountWithId(tumo("b")));
  EXPECT_EQ(settle(), Strings{"Deactivated:b:OIVAccountsProtectedService"});
}

TEST_F(AccountsServiceTest, SettingTheForegroundChecksActivityAndSkipsNoOps) {
  start(false);
  waitValue(service->activateAccountWithId(tumo("a")));
  service->setForegroundAccountsWithIds(OIVAccountIDOrderedSet{tumo("a")});
  settle();
  int saves = storage->saves;
  service->setForegroundAccountsWithIds(OIVAccountIDOrderedSet{tumo("a")}, std::string("caller"));
  EXPECT_TRUE(settle().empty());
  EXPECT_EQ(storage->saves, saves);

  auto incognitoLike = EUKNoAccountID::sharedInstance();
  int reports = OIVErrorHandler::errorCountInBlock([&] {
    service->setForegroundAccountsWithIds(OIVAccountIDOrderedSet{incognitoLike, tumo("b")}, std::string("caller"));
  });
  EXPECT_EQ(reports, 1);
  EXPECT_TRUE(settle().empty());
  EXPECT_EQ(identifiers(service->foregroundAccounts()), Strings{"a"});
  EXPECT_TRUE(service->hasActiveAccountWithId(incognitoLike));  // the anonymous id was activated on the way

  EXPECT_EQ(OIVErrorHandler::errorCountInBlock([&] { service->setForegroundAccountsWithIds(std::nullopt); }), 1);
}

TEST_F(AccountsServiceTest, AccountsAreSortedAccountSystemIdsFirstAndAnonymousLeftOut) {
  source->list = {account("zed"), OIVAccount::create(std::make_shared<EmailID>("y@x"), std::string("Y")), account("abe"),
                  OIVAccount::create(std::make_shared<EmailID>("b@x"), std::string("B"))};
  start(false);
  waitValue(service->activateAccountWithId(EUKNoAccountID::sharedInstance()));
  EXPECT_EQ(identifiers(service->accounts()), (Strings{"abe", "zed", "b@x", "y@x"}));
}

TEST_F(AccountsServiceTest, ConcurrentActivationsShareOneOutOfBoxRunAndOneEvent) {
  auto outOfBox = std::make_shared<ControlledOutOfBox>();
  start(false, outOfBox);
  auto first = service->activateAccountWithId(tumo("a"));
  auto second = service->activateAccountWithId(tumo("a"));
  service->waitUntilIdle();
  ASSERT_EQ(outOfBox->pendingCount(), 1u);
  EXPECT_TRUE(first->isPending());
  EXPECT_TRUE(second->isPending());
  outOfBox->finishAll();
  EXPECT_FALSE(waitError(first));
  EXPECT_FALSE(waitError(second));
  EXPECT_EQ(settle(), Strings{"Activated:a:OIVAccountsProtectedService"});
  EXPECT_EQ(outOfBox->runs, 1);

  // Anonymous ids skip the out-of-box step and publish nothing.
  waitValue(service->activateAccountWithId(EUKNoAccountID::sharedInstance()));
  EXPECT_TRUE(settle().empty());
  EXPECT_EQ(outOfBox->runs, 1);

  auto missing = waitError(service->activateAccountWithId(tumo("nobody")));
  ASSERT_TRUE(missing);
  EXPECT_TRUE(missing->is(kOIVAccountsServiceErrorDomain, OIVAccountsServiceErrorAccountNotFound));
}

TEST_F(AccountsServiceTest, RerunningOutOfBoxDoesNotBringBackADeletedAccount) {
  auto outOfBox = std::make_shared<ControlledOutOfBox>();
  start(false, outOfBox);
  auto activation = service->activateAccountWithId(tumo("a"));
  service->waitUntilIdle();
  outOfBox->finishAll();
  waitValue(activation);

  auto rerun = service->rerunOOBForActiveAccounts();
  service->waitUntilIdle();
  ASSERT_TRUE(platform::dispatch::MainRunLoop::runUntil([&] { return outOfBox->pendingCount() == 1; }));
  EXPECT_FALSE(waitError(service->deleteAccountWithId(tumo("a"))));
  outOfBox->finishAll();
  auto active = std::any_cast<OIVAccountIDOrderedSet>(waitValue(rerun));
  EXPECT_TRUE(active.empty());
  EXPECT_EQ(service->accountWithId(tumo("a")), nullptr);
}

TEST_F(AccountsServiceTest, DeletionRunsBothWipeoutsAndPublishesRemoval) {
  start(false);
  waitValue(service->activateAccountWithId(tumo("b")));
  service->setForegroundAccountsWithIds(OIVAccountIDOrderedSet{tumo("b")});
  settle();
  auto deleted = std::any_cast<OIVAccountRef>(waitValue(service->deleteAccountWithId(tumo("b"))));
  EXPECT_EQ(deleted->accountId()->identifier(), "b");
  EXPECT_EQ(settle(), (Strings{"WillChange::OIVAccountsProtectedService", "Deactivated:b:OIVAccountsProtectedService",
                               "Changed::OIVAccountsProtectedService", "Removed:b:OIVAccountsProtectedService"}));
  EXPECT_EQ(wipeouts, (Strings{"deactivate:b", "delete:b"}));
  EXPECT_EQ(service->accountWithId(tumo("b")), nullptr);

  // A failing source still publishes the deactivation and fails the deletion.
  source->deleteResult = YOXPromise::failedPromiseWithError(Error("source", 9));
  auto error = waitError(service->deleteAccountWithId(tumo("a")));
  ASSERT_TRUE(error);
  EXPECT_EQ(error->code(), 9);
  EXPECT_EQ(settle(), Strings{"Deactivated:a:OIVAccountsProtectedService"});
  EXPECT_NE(service->accountWithId(tumo("a")), nullptr);
}

TEST_F(AccountsServiceTest, SourceChangesAddMergeAndRemove) {
  start(false);
  waitValue(service->activateAccountWithId(tumo("a")));
  settle();
  auto channelSeen = std::make_shared<std::vector<std::string>>();
  auto perAccount = PHSBlockChannel::create(
      [channelSeen](const PHSMessage& m) {
        if (auto* a = std::any_cast<OIVAccountRef>(&m)) channelSeen->push_back((*a)->displayName().value_or(""));
      },
      nullptr);
  service->subscribeToUpdatesForAccountWithId(tumo("b"), perAccount);

  {
    std::lock_guard<std::mutex> lock(source->mutex);
    source->list = {account("b", "Bobby"), account("c", "Cid")};
  }
  service->didUpdateAccounts();
  ASSERT_TRUE(platform::dispatch::MainRunLoop::runUntil([&] { return events.count() >= 3; }));
  EXPECT_EQ(settle(), (Strings{"Added:c:OIVAccountsExternalSource", "Deactivated:a:OIVAccountsProtectedService",
                               "Removed:a:OIVAccountsExternalSource"}));
  EXPECT_EQ(*channelSeen, Strings{"Bobby"});
  EXPECT_EQ(identifiers(service->accounts()), (Strings{"b", "c"}));

  service->insertAttributes(OIVAttributes{{"only", 1}}, std::vector<std::string>{}, tumo("b"));
  EXPECT_EQ(service->accountWithId(tumo("b"))->attributes().size(), 1u);
}

TEST_F(AccountsServiceTest, AnotherInstanceSavingIsSeenHereButOwnSavesAreNot) {
  platform::storage::ScopedTemporaryHome home;
  auto notifierDir = home.path() / "notify";
  OIVAccountsServiceImpl::Collaborators c;
  c.externalSource = source;
  c.storage = storage;
  c.changeNotifier = OIVMakeFileChangeNotifier(notifierDir);
  service = OIVAccountsServiceImpl::create(c);
  service->subscribeToAccountListUpdatesWithChannel(events.channel);

  auto otherSource = std::make_shared<FakeSource>();
  otherSource->list = source->list;
  auto otherStorage = storage;  // both "processes" share the store
  OIVAccountsServiceImpl::Collaborators c2 = c;
  c2.externalSource = otherSource;
  c2.changeNotifier = OIVMakeFileChangeNotifier(notifierDir);
  auto other = OIVAccountsServiceImpl::create(c2);
  EventRecorder otherEvents;
  other->subscribeToAccountListUpdatesWithChannel(otherEvents.channel);
  service->waitUntilIdle();
  other->waitUntilIdle();
  EXPECT_NE(service->notificationState(), other->notificationState());

  waitValue(other->activateAccountWithId(tumo("a")));
  other->setForegroundAccountsWithIds(OIVAccountIDOrderedSet{tumo("a")});
  ASSERT_TRUE(platform::dispatch::MainRunLoop::runUntil([&] { return service->hasForegroundAccountWithId(tumo("a")); }));
  ASSERT_TRUE(platform::dispatch::MainRunLoop::runUntil([&] { return events.count() >= 3; }));
  // Two saves: seen as one reload or two, in order either way.
  Strings seen = settle();
  auto at = [&](const std::string& line) { return std::find(seen.begin(), seen.end(), line) - seen.begin(); };
  EXPECT_EQ(seen.size(), 3u);
  EXPECT_LT(at("Activated:a:OIVAccountsStorageService"), 3);
  EXPECT_LT(at("WillChange:a:OIVAccountsStorageService"), at("Changed:a:OIVAccountsStorageService"));
  EXPECT_LT(at("Changed:a:OIVAccountsStorageService"), 3);
  other->waitUntilIdle();
  Strings own = otherEvents.take();
  for (const auto& line : own) EXPECT_EQ(line.find("OIVAccountsStorageService"), std::string::npos) << line;
  other->waitUntilIdle();
}

// Holds saves open while |defer| is set, as a slow store would.
class DeferredStorage : public MemoryStorage {
 public:
  YOXPromisePtr saveAccounts(const OIVAccountsDictionary& accounts, const OIVAccountIDOrderedSet& active,
                             const OIVAccountIDOrderedSet& foreground) override {
    auto saved = MemoryStorage::saveAccounts(accounts, active, foreground);
    std::lock_guard<std::mutex> lock(deferMutex);
    if (!defer) return saved;
    held = YOXPromise::create();
    return held;
  }
  YOXPromisePtr heldSave() {
    std::lock_guard<std::mutex> lock(deferMutex);
    return held;
  }
  std::mutex deferMutex;
  bool defer = false;
  YOXPromisePtr held;
};

TEST(AccountsServiceLifetimeTest, ASaveFinishingAfterTheServiceIsGoneIsStillAnnounced) {
  platform::storage::ScopedTemporaryHome home;
  auto storage = std::make_shared<DeferredStorage>();
  auto source = std::make_shared<FakeSource>();
  source->list = {account("a")};
  auto notifier = OIVMakeFileChangeNotifier(home.path() / "notify");
  OIVAccountsServiceImpl::Collaborators c;
  c.externalSource = source;
  c.storage = storage;
  c.changeNotifier = notifier;
  auto service = OIVAccountsServiceImpl::create(c);
  service->waitUntilIdle();
  {
    std::lock_guard<std::mutex> lock(storage->deferMutex);
    storage->defer = true;
  }
  waitValue(service->activateAccountWithId(tumo("a")));
  ASSERT_TRUE(platform::dispatch::MainRunLoop::runUntil([&] { return storage->heldSave() != nullptr; }));
  const uint64_t token = service->notificationState();
  service.reset();

  storage->heldSave()->resolve(true);
  EXPECT_TRUE(platform::dispatch::MainRunLoop::runUntil([&] { return notifier->state() == token; }));
}

}  // namespace
