#include <gtest/gtest.h>
#include <json/json.h>

#include <atomic>
#include <mutex>
#include <vector>

#include "accounts/MolvenKit/Wipeout/PUZAccountWipeoutManagerImpl.h"
#include "accounts/MolvenKit/Wipeout/QWXKeyedUnarchiver.h"
#include "accounts/core/Accounts/OIVAccountIDKinds.h"
#include "platform/dispatch/Clock.h"
#include "platform/dispatch/DispatchSync.h"
#include "platform/storage/ScopedTemporaryHome.h"
#include "app/ServiceRegistry/SRLBindingsModule.h"

namespace {

using platform::dispatch::DispatchQueue;
using platform::dispatch::DispatchSemaphore;
using platform::dispatch::QueuePtr;
using namespace std::chrono_literals;

EUKAccountIDRef account(const std::string& id) { return EUKTumoAccountID::accountIDWithTumoID(id); }

class FakeHandler : public PUZAccountDeactivationWipeoutHandler {
 public:
  explicit FakeHandler(QueuePtr queue = nullptr) : queue_(std::move(queue)) {}
  QueuePtr wipeoutHandlerQueue() const override { return queue_; }
  void didDeactivateAccountWithID(const EUKAccountIDRef& accountID, std::function<void()> completion) override {
    std::lock_guard lock(mutex);
    ++calls;
    calledOn = DispatchQueue::current();
    lastAccount = accountID;
    if (holdCompletion) {
      held.push_back(std::move(completion));
      started.signal();
      return;
    }
    completion();
  }
  void releaseAll() {
    std::vector<std::function<void()>> completions;
    {
      std::lock_guard lock(mutex);
      completions.swap(held);
    }
    for (auto& c : completions) c();
  }

  std::mutex mutex;
  int calls = 0;
  bool holdCompletion = false;
  QueuePtr calledOn;
  EUKAccountIDRef lastAccount;
  std::vector<std::function<void()>> held;
  DispatchSemaphore started{0};

 private:
  QueuePtr queue_;
};

class AccountWipeoutTest : public ::testing::Test {
 protected:
  std::shared_ptr<PUZAccountDeactivationWipeoutManagerImpl> makeManager(bool disableRemoval = false,
                                                                        platform::dispatch::Duration limit = 30s) {
    return std::make_shared<PUZAccountDeactivationWipeoutManagerImpl>(
        disableRemoval,
        [this] { return std::vector<std::shared_ptr<PUZAccountDeactivationWipeoutHandler>>(handlers_.begin(), handlers_.end()); },
        [this](const EUKAccountIDRef& id) {
          std::lock_guard lock(mutex_);
          removedScopes_.push_back(id->identifier());
        },
        platform::storage::UserDefaults::standard(), limit);
  }
  // Starts a wipeout whose completion signals |done| on |queue|.
  void start(PUZAccountDeactivationWipeoutManagerImpl& manager, const std::string& id, const QueuePtr& queue,
             DispatchSemaphore& done, std::atomic<int>& completions) {
    manager.performDeactivationWipeoutForAccountID(account(id), queue, [&, queue] {
      EXPECT_TRUE(queue->isCurrent());
      ++completions;
      done.signal();
    });
  }
  std::vector<std::string> removedScopes() {
    std::lock_guard lock(mutex_);
    return removedScopes_;
  }

  platform::storage::ScopedTemporaryHome home_;
  std::vector<std::shared_ptr<FakeHandler>> handlers_;
  std::mutex mutex_;
  std::vector<std::string> removedScopes_;
};

TEST_F(AccountWipeoutTest, NoHandlersStillRemovesTheScopeAndCompletes) {
  auto manager = makeManager();
  DispatchSemaphore done(0);
  std::atomic<int> completions{0};
  start(*manager, "a", DispatchQueue::createSerial("caller"), done, completions);
  ASSERT_TRUE(done.wait(10s));
  EXPECT_EQ(removedScopes(), std::vector<std::string>{"a"});
}

TEST_F(AccountWipeoutTest, SecondRequestJoinsTheRunningWipeout) {
  auto handler = std::make_shared<FakeHandler>(DispatchQueue::createSerial("handler"));
  handler->holdCompletion = true;
  handlers_ = {handler, std::make_shared<FakeHandler>()};
  auto manager = makeManager();
  auto q1 = DispatchQueue::createSerial("caller1");
  auto q2 = DispatchQueue::createSerial("caller2");
  DispatchSemaphore done1(0), done2(0);
  std::atomic<int> completions{0};

  start(*manager, "a", q1, done1, completions);
  ASSERT_TRUE(handler->started.wait(10s));
  start(*manager, "a", q2, done2, completions);
  EXPECT_EQ(completions, 0);
  EXPECT_TRUE(removedScopes().empty());

  handler->releaseAll();
  ASSERT_TRUE(done1.wait(10s));
  ASSERT_TRUE(done2.wait(10s));
  EXPECT_EQ(handler->calls, 1);
  EXPECT_EQ(handlers_[1]->calls, 1);
  EXPECT_EQ(removedScopes(), std::vector<std::string>{"a"});
  EXPECT_EQ(handler->lastAccount->identifier(), "a");
}

TEST_F(AccountWipeoutTest, DisabledRemovalKeepsTheScopeAndHandlerWithoutQueueRunsOnGlobalQueue) {
  auto handler = std::make_shared<FakeHandler>();
  handlers_ = {handler};
  auto manager = makeManager(/*disableRemoval=*/true);
  DispatchSemaphore done(0);
  std::atomic<int> completions{0};
  start(*manager, "a", DispatchQueue::createSerial("caller"), done, completions);
  ASSERT_TRUE(done.wait(10s));
  EXPECT_EQ(handler->calls, 1);
  EXPECT_EQ(handler->calledOn, DispatchQueue::global());
  EXPECT_TRUE(removedScopes().empty());
}

TEST_F(AccountWipeoutTest, HandlerPastItsTimeLimitIsLeftBehindAndRetriedAtNextLaunch) {
  platform::dispatch::ScopedManualClock clock;
  auto stuck = std::make_shared<FakeHandler>();
  stuck->holdCompletion = true;
  handlers_ = {stuck};
  auto manager = makeManager(false, 10s);
  DispatchSemaphore done(0);
  std::atomic<int> completions{0};
  start(*manager, "a", DispatchQueue::createSerial("caller"), done, completions);
  ASSERT_TRUE(stuck->started.wait(10s));
  clock->advance(11s);
  ASSERT_TRUE(done.wait(10s));
  EXPECT_EQ(removedScopes(), std::vector<std::string>{"a"});
  // A late completion of the abandoned call does no harm.
  stuck->releaseAll();

  // Next launch: a new manager runs the handlers again and clears the record.
  stuck->holdCompletion = false;
  auto relaunched = makeManager(false, 10s);
  DispatchSemaphore resumed(0);
  relaunched->resumePendingWipeouts([&] { resumed.signal(); });
  ASSERT_TRUE(resumed.wait(10s));
  PUZAccountWipeoutRecord record(platform::storage::UserDefaults::standard(),
                                 PUZAccountDeactivationWipeoutManagerImpl::kPendingRecordKey);
  EXPECT_EQ(stuck->calls, 2);
  EXPECT_FALSE(record.contains(account("a")));

  // Nothing left to resume.
  DispatchSemaphore none(0);
  makeManager(false, 10s)->resumePendingWipeouts([&] { none.signal(); });
  ASSERT_TRUE(none.wait(10s));
  EXPECT_EQ(stuck->calls, 2);
}

TEST(KeyedUnarchiverTest, RegistersClassNamesOncePerProcess) {
  QWXKeyedUnarchiverImpl::resetForTesting();
  QWXKeyedUnarchiverImpl first({std::make_shared<QWXClassMigrator>("EUKTumoAccountID", "OIVTumoAccountID"),
                                std::make_shared<QWXClassMigrator>()});
  QWXKeyedUnarchiverImpl second({std::make_shared<QWXClassMigrator>("Other", "OIVTumoAccountID")});
  EXPECT_EQ(QWXKeyedUnarchiverImpl::classNameForArchivedClassName("OIVTumoAccountID"), "OIVTumoAccountID");
  first.setClassesForClassNames();
  second.setClassesForClassNames();
  EXPECT_EQ(QWXKeyedUnarchiverImpl::classNameForArchivedClassName("OIVTumoAccountID"), "EUKTumoAccountID");
  EXPECT_EQ(QWXKeyedUnarchiverImpl::classNameForArchivedClassName(""), "");
  // The account-id archive decodes the older name too.
  Json::Value older(Json::objectValue);
  older["$class"] = "OIVTumoAccountID";
  older["kEUKTumoAccountIDKey"] = "x";
  auto decoded = OIVUnarchiveAccountIDValue(older);
  ASSERT_TRUE(decoded);
  EXPECT_EQ(decoded->identifier(), "x");
  EXPECT_EQ(QWXClassMigrator().forClassName(), "");
  QWXKeyedUnarchiverImpl::resetForTesting();
}

}  // namespace

// ---- registry wiring

namespace wipeout_bindings_test {
class BoundHandler : public FakeHandler {};
}  // namespace wipeout_bindings_test

SRL_IMPLEMENTATION(wipeout_bindings_test::BoundHandler, SRLScopeTypeApplication, SRLLifetimeMemoized,
                   PUZAccountDeactivationWipeoutHandler) {
  return std::make_shared<wipeout_bindings_test::BoundHandler>();
}

namespace {

TEST(AccountWipeoutBindingsTest, ManagerRunsBoundHandlersAndDropsTheSharedScope) {
  platform::storage::ScopedTemporaryHome home;
  SRLBindingsModuleBuilder builder;
  builder.bind<PUZAccountDeactivationWipeoutHandler, wipeout_bindings_test::BoundHandler>();
  PUZAddAccountWipeoutBindings(builder);
  auto registry = SRLRegistry::create();
  registry->internalRegisterBindings({builder.build()});
  auto previous = SRLRegistry::setSharedInstance(registry);

  auto manager = std::static_pointer_cast<PUZAccountDeactivationWipeoutManager>(
      registry->internalService(&SRLAPIRecord<PUZAccountDeactivationWipeoutManager>, {}));
  ASSERT_NE(manager, nullptr);
  DispatchSemaphore done(0);
  manager->performDeactivationWipeoutForAccountID(account("a"), nullptr, [&] { done.signal(); });
  EXPECT_TRUE(done.wait(10s));
  auto handlers = registry->internalMultiBoundService(&SRLAPIRecord<PUZAccountDeactivationWipeoutHandler>, {});
  ASSERT_EQ(handlers.size(), 1u);
  EXPECT_EQ(std::static_pointer_cast<FakeHandler>(handlers[0])->calls, 1);
  EXPECT_NE(registry->internalService(&SRLAPIRecord<QWXKeyedUnarchiver>, {}), nullptr);

  SRLRegistry::setSharedInstance(previous);
}

}  // namespace
