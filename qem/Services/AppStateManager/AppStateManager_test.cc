#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "platform/dispatch/Clock.h"
#include "platform/dispatch/MainRunLoop.h"
#include "qem/Services/AppStateManager/QEMAppStateManagerImpl.h"
#include "qem/Services/HostDependencies/QEMHostTestSupport.h"

namespace {

using platform::dispatch::MainRunLoop;
using platform::storage::NotificationCenter;
using namespace std::chrono_literals;

class FakePlatformState : public QEMPlatformApplicationStateSource {
 public:
  bool hasSharedApplication() const override { return hasApplication; }
  int64_t applicationState() const override {
    ++reads;
    return state;
  }
  std::atomic<bool> hasApplication{true};
  std::atomic<int64_t> state{QEMPlatformApplicationStateInactive};
  mutable std::atomic<int> reads{0};
};

class RecordingListener : public QEMAppStateListener {
 public:
  void appStateManagerAppDidFinishLaunching(QEMAppStateManager&) override { events.push_back("didFinishLaunching"); }
  void appStateManagerAppDidBecomeActive(QEMAppStateManager&) override { events.push_back("didBecomeActive"); }
  void appStateManagerAppWillResignActive(QEMAppStateManager&) override { events.push_back("willResignActive"); }
  void appStateManagerAppDidEnterBackground(QEMAppStateManager&) override { events.push_back("didEnterBackground"); }
  void appStateManagerAppWillEnterForeground(QEMAppStateManager&) override { events.push_back("willEnterForeground"); }
  void appStateManagerAppDidEnterForeground(QEMAppStateManager&) override { events.push_back("didEnterForeground"); }
  void appStateManagerAppWillTerminate(QEMAppStateManager&) override { events.push_back("willTerminate"); }
  std::vector<std::string> events;
};

// Hears only activations.
class ActivationListener : public QEMAppStateListener {
 public:
  void appStateManagerAppDidBecomeActive(QEMAppStateManager& manager) override {
    ++activations;
    lastState = manager.applicationState();
  }
  int activations = 0;
  int64_t lastState = -1;
};

class AppStateManagerTest : public ::testing::Test {
 protected:
  void post(const char* name) { center_.post(name); }
  void settle() {
    // Drives the 10 ms foreground poll a few rounds.
    for (int i = 0; i < 5; ++i) {
      clock_->advance(10ms);
      MainRunLoop::runUntilIdle();
    }
  }

  platform::dispatch::ScopedManualClock clock_;
  NotificationCenter center_;
  std::shared_ptr<FakePlatformState> platform_ = std::make_shared<FakePlatformState>();
  std::shared_ptr<QEMAppStateManagerImpl> manager_ =
      QEMAppStateManagerImpl::initWithNotificationCenter(center_, platform_);
  std::shared_ptr<RecordingListener> listener_ = std::make_shared<RecordingListener>();

  void SetUp() override { manager_->addListener(listener_); }
  void TearDown() override { MainRunLoop::runUntilIdle(); }
};

TEST_F(AppStateManagerTest, ReturningToTheForegroundFiresDidEnterForegroundOnceBeforeActivation) {
  platform_->state = QEMPlatformApplicationStateBackground;
  post(platform::storage::kApplicationDidEnterBackgroundNotification);
  post(platform::storage::kApplicationWillEnterForegroundNotification);
  settle();  // still in the background: the poll keeps waiting
  platform_->state = QEMPlatformApplicationStateActive;
  post(kQEMApplicationDidBecomeActiveNotification);
  settle();
  EXPECT_EQ(listener_->events, (std::vector<std::string>{"didEnterBackground", "willEnterForeground",
                                                         "didEnterForeground", "didBecomeActive"}));
  EXPECT_EQ(clock_->pendingTimers(), 0u);
}

TEST_F(AppStateManagerTest, ThePollFiresDidEnterForegroundOnceTheStoredStateIsActive) {
  platform_->state = QEMPlatformApplicationStateBackground;
  post(platform::storage::kApplicationDidEnterBackgroundNotification);
  post(platform::storage::kApplicationWillEnterForegroundNotification);
  platform_->state = QEMPlatformApplicationStateActive;
  settle();  // the poll does not derive the state itself
  EXPECT_EQ(listener_->events.back(), "willEnterForeground");
  manager_->applicationDidBecomeActive();  // the lifecycle's refresh
  settle();
  EXPECT_EQ(listener_->events.back(), "didEnterForeground");
  post(kQEMApplicationDidBecomeActiveNotification);
  EXPECT_EQ(listener_->events, (std::vector<std::string>{"didEnterBackground", "willEnterForeground",
                                                         "didEnterForeground", "didBecomeActive"}));
}

TEST_F(AppStateManagerTest, LeavingBeforeActivationEndsTheWaitWithoutDidEnterForeground) {
  for (const char* leaving :
       {platform::storage::kApplicationDidEnterBackgroundNotification, platform::storage::kApplicationWillTerminateNotification}) {
    platform_->state = QEMPlatformApplicationStateBackground;
    post(platform::storage::kApplicationDidEnterBackgroundNotification);
    listener_->events.clear();
    post(platform::storage::kApplicationWillEnterForegroundNotification);
    post(leaving);
    platform_->state = QEMPlatformApplicationStateActive;
    manager_->applicationDidBecomeActive();
    settle();
    EXPECT_EQ(clock_->pendingTimers(), 0u);
    EXPECT_EQ(std::count(listener_->events.begin(), listener_->events.end(), "didEnterForeground"), 0) << leaving;
  }
}

TEST_F(AppStateManagerTest, ListenersGetOnlyTheirCallbacksAndAreHeldWeakly) {
  auto partial = std::make_shared<ActivationListener>();
  auto released = std::make_shared<RecordingListener>();
  manager_->addListener(partial);
  manager_->addListener(partial);
  manager_->addListener(released);
  std::weak_ptr<RecordingListener> weakReleased = released;
  released.reset();
  EXPECT_TRUE(weakReleased.expired());
  platform_->state = QEMPlatformApplicationStateActive;
  post(kQEMApplicationDidFinishLaunchingNotification);
  post(kQEMApplicationDidBecomeActiveNotification);
  post(kQEMApplicationWillResignActiveNotification);
  EXPECT_EQ(partial->activations, 1);
  EXPECT_EQ(partial->lastState, QEMApplicationStateActive);
  manager_->removeListener(partial);
  manager_->removeListener(nullptr);
  post(kQEMApplicationDidBecomeActiveNotification);
  EXPECT_EQ(partial->activations, 1);
  EXPECT_EQ(listener_->events,
            (std::vector<std::string>{"didFinishLaunching", "didBecomeActive", "willResignActive", "didBecomeActive"}));
}

TEST_F(AppStateManagerTest, StateIsDerivedOnTheMainThreadOnly) {
  platform_->state = QEMPlatformApplicationStateBackground;
  EXPECT_EQ(manager_->applicationState(), QEMApplicationStateBackground);
  platform_->state = QEMPlatformApplicationStateActive;
  const int readsBefore = platform_->reads;
  int64_t offMain = -1;
  std::thread([&] { offMain = manager_->applicationState(); }).join();
  EXPECT_EQ(offMain, QEMApplicationStateBackground);
  EXPECT_EQ(platform_->reads, readsBefore);
  EXPECT_EQ(manager_->applicationState(), QEMApplicationStateActive);

  // A refresh asked for off the main thread runs on the main queue.
  platform_->state = QEMPlatformApplicationStateInactive;
  std::thread([&] { manager_->applicationWillFinishLaunchingWithOptions(); }).join();
  std::thread([&] { offMain = manager_->applicationState(); }).join();
  EXPECT_EQ(offMain, QEMApplicationStateActive);
  MainRunLoop::runUntilIdle();
  std::thread([&] { offMain = manager_->applicationState(); }).join();
  EXPECT_EQ(offMain, QEMApplicationStateInactive);
}

TEST_F(AppStateManagerTest, MissingApplicationOrUnexpectedStateGivesUnknown) {
  qem_host_test::LogCapture logs;
  platform_->hasApplication = false;
  manager_->applicationDidBecomeActive();
  EXPECT_EQ(manager_->applicationState(), QEMApplicationStateUnknown);
  EXPECT_EQ(logs.hostFaults("Unknown application state."), 0u);
  platform_->hasApplication = true;
  platform_->state = 7;
  EXPECT_EQ(manager_->applicationState(), QEMApplicationStateUnknown);
  EXPECT_EQ(logs.hostFaults("Unknown application state."), 1u);
}

TEST_F(AppStateManagerTest, PendingActionFlagIsAPlainFlag) {
  EXPECT_FALSE(manager_->applicationOpenedWithPendingAction());
  manager_->setApplicationOpenedWithPendingAction(true);
  post(kQEMApplicationDidBecomeActiveNotification);
  EXPECT_TRUE(manager_->applicationOpenedWithPendingAction());
}

TEST_F(AppStateManagerTest, ReleasingTheManagerEndsItsObservations) {
  const size_t observing = center_.observerCount();
  EXPECT_GE(observing, 6u);
  manager_.reset();
  EXPECT_EQ(center_.observerCount(), observing - 6);
  post(kQEMApplicationDidBecomeActiveNotification);
  EXPECT_TRUE(listener_->events.empty());
}

}  // namespace
