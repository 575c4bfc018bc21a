#include <json/json.h>

#include <atomic>
#include <mutex>
#include <vector>

#include <gtest/gtest.h>

#include "app/ServiceRegistry/SRLBindings.h"
#include "app/ServiceRegistry/SRLBindingsModule.h"
#include "app/ServiceRegistry/SRLServiceLookup.h"
#include "flags/Marrowick/FlatFile/ZAVForegroundSessionScopeManager.h"
#include "platform/dispatch/DispatchSync.h"
#include "platform/dispatch/MainRunLoop.h"
#include "platform/storage/NotificationCenter.h"

namespace {

class SessionScopedThing {
 public:
  virtual ~SessionScopedThing() = default;
};
class SessionScopedThingImpl : public SessionScopedThing {
 public:
  static std::atomic<int> made;
};
std::atomic<int> SessionScopedThingImpl::made{0};

}  // namespace

SRL_API(SessionScopedThing, ZAVScopeTypeExperimentForegroundSession);
SRL_IMPLEMENTATION(SessionScopedThingImpl, ZAVScopeTypeExperimentForegroundSession, SRLLifetimeMemoized,
                   SessionScopedThing) {
  ++SessionScopedThingImpl::made;
  return std::make_shared<SessionScopedThingImpl>();
}

namespace {

class ScopedRegistry {
 public:
  ScopedRegistry() {
    SRLBindingsModuleBuilder builder;
    builder.bind<SessionScopedThing, SessionScopedThingImpl>();
    registry_->internalRegisterBindings({builder.build()});
    previous_ = SRLRegistry::setSharedInstance(registry_);
  }
  ~ScopedRegistry() { SRLRegistry::setSharedInstance(previous_); }

 private:
  std::shared_ptr<SRLRegistry> registry_ = SRLRegistry::create();
  std::shared_ptr<SRLRegistry> previous_;
};

TEST(ZAVExperimentForegroundSessionIDTest, IdentityCodingAndDescription) {
  auto a = ZAVExperimentForegroundSessionIDImpl::sessionID();
  auto b = ZAVExperimentForegroundSessionIDImpl::sessionID();
  EXPECT_FALSE(a->isEqual(*b));
  ASSERT_EQ(a->identifier().size(), 36u);
  for (char c : a->identifier()) EXPECT_TRUE((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || c == '-') << c;
  EXPECT_EQ(a->copy().get(), a.get());
  EXPECT_EQ(a->description(), "ExperimentForegroundSessionID: " + a->identifier());

  Json::Value archive;
  a->encodeWithCoder(archive);
  EXPECT_EQ(archive["kZAVExperimentForegroundSessionIDKey"].asString(), a->identifier());
  auto decoded = ZAVExperimentForegroundSessionIDImpl::initWithCoder(archive);
  ASSERT_TRUE(decoded);
  EXPECT_TRUE(decoded->isEqual(*a));
  EXPECT_EQ(decoded->hash(), a->hash());

  Json::Value empty(Json::objectValue);
  EXPECT_FALSE(ZAVExperimentForegroundSessionIDImpl::initWithCoder(empty));
  empty["kZAVExperimentForegroundSessionIDKey"] = "";
  EXPECT_FALSE(ZAVExperimentForegroundSessionIDImpl::initWithCoder(empty));
}

class RecordingSubscriber : public ZAVSessionUpdatesSubscriber {
 public:
  void willCloseSessionWithPreviousID(const ZAVExperimentForegroundSessionIDRef& previousID,
                                      const ZAVExperimentForegroundSessionIDRef& newSessionID) override {
    std::lock_guard<std::mutex> lock(mutex);
    closes.emplace_back(previousID, newSessionID);
    // The old scope still exists while close notices run.
    scopedInstanceAtClose = SRLService<SessionScopedThing>(previousID);
  }
  void didStartNewSessionWithID(const ZAVExperimentForegroundSessionIDRef& sessionID) override {
    std::lock_guard<std::mutex> lock(mutex);
    starts.push_back(sessionID);
  }
  std::mutex mutex;
  std::vector<std::pair<ZAVExperimentForegroundSessionIDRef, ZAVExperimentForegroundSessionIDRef>> closes;
  std::vector<ZAVExperimentForegroundSessionIDRef> starts;
  std::shared_ptr<SessionScopedThing> scopedInstanceAtClose;
};

TEST(ZAVForegroundSessionScopeManagerTest, BackgroundEntryStartsNewSessionAndDropsOldScope) {
  ScopedRegistry registry;
  auto manager = ZAVForegroundSessionScopeManagerImpl::create();
  auto subscriber = std::make_shared<RecordingSubscriber>();
  auto gone = std::make_shared<RecordingSubscriber>();
  manager->addSubscriber(subscriber);
  manager->addSubscriber(gone);
  std::weak_ptr<RecordingSubscriber> weakGone = gone;
  gone.reset();
  EXPECT_TRUE(weakGone.expired());

  auto first = manager->foregroundSessionID();
  auto firstThing = SRLService<SessionScopedThing>(first);
  ASSERT_TRUE(firstThing);
  EXPECT_EQ(SRLService<SessionScopedThing>(first), firstThing);
  std::weak_ptr<SessionScopedThing> weakFirstThing = firstThing;
  firstThing.reset();

  platform::storage::NotificationCenter::defaultCenter().post(
      platform::storage::kApplicationDidEnterBackgroundNotification);
  auto second = manager->foregroundSessionID();
  EXPECT_FALSE(second->isEqual(*first));
  {
    std::lock_guard<std::mutex> lock(subscriber->mutex);
    ASSERT_EQ(subscriber->closes.size(), 1u);
    EXPECT_TRUE(subscriber->closes[0].first->isEqual(*first));
    EXPECT_TRUE(subscriber->closes[0].second->isEqual(*second));
    EXPECT_TRUE(subscriber->scopedInstanceAtClose);
    subscriber->scopedInstanceAtClose.reset();
  }
  // The old session's instances are gone from the registry.
  EXPECT_TRUE(weakFirstThing.expired());
  int madeBefore = SessionScopedThingImpl::made;
  auto secondThing = SRLService<SessionScopedThing>(second);
  EXPECT_EQ(SessionScopedThingImpl::made, madeBefore + 1);

  manager->resetForegroundSessionID();
  auto third = manager->foregroundSessionID();
  EXPECT_FALSE(third->isEqual(*second));
  EXPECT_FALSE(third->isEqual(*first));
  // The next change waits for the start notices of the one before, so after
  // a third change the first two starts have been delivered.
  manager->resetForegroundSessionID();
  std::lock_guard<std::mutex> lock(subscriber->mutex);
  ASSERT_GE(subscriber->starts.size(), 2u);
  EXPECT_TRUE(subscriber->starts[0]->isEqual(*second));
  EXPECT_TRUE(subscriber->starts[1]->isEqual(*third));
  EXPECT_EQ(subscriber->closes.size(), 3u);
}

// Holds its start notice until the test lets it go.
class StartHoldingSessionSubscriber : public ZAVSessionUpdatesSubscriber {
 public:
  void willCloseSessionWithPreviousID(const ZAVExperimentForegroundSessionIDRef&,
                                      const ZAVExperimentForegroundSessionIDRef&) override {}
  void didStartNewSessionWithID(const ZAVExperimentForegroundSessionIDRef&) override {
    started->signal();
    release->wait();
  }
  using Semaphore = platform::dispatch::DispatchSemaphore;
  std::shared_ptr<Semaphore> started = std::make_shared<Semaphore>();
  std::shared_ptr<Semaphore> release = std::make_shared<Semaphore>();
};

// A start notice still running when the manager goes ends without touching
// the manager's freed state (the sanitizer build reports any such access).
TEST(ZAVForegroundSessionScopeManagerTest, StartNoticeRunningWhenTheManagerGoesEndsCleanly) {
  ScopedRegistry registry;
  auto manager = ZAVForegroundSessionScopeManagerImpl::create();
  auto subscriber = std::make_shared<StartHoldingSessionSubscriber>();
  manager->addSubscriber(subscriber);
  manager->resetForegroundSessionID();
  ASSERT_TRUE(subscriber->started->wait(std::chrono::seconds(30)));
  manager.reset();

  // The notice holds the subscriber until it has fully ended.
  auto release = subscriber->release;
  std::weak_ptr<StartHoldingSessionSubscriber> weakSubscriber = subscriber;
  subscriber.reset();
  release->signal();
  EXPECT_TRUE(platform::dispatch::MainRunLoop::runUntil([&] { return weakSubscriber.expired(); }));
}

}  // namespace
