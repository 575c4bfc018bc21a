#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "qem/Services/HostDependencies/QEMAccountsTestFakes.h"
#include "qem/Services/AppStateManager/QEMApplicationServiceImpl.h"

namespace {

using platform::storage::NotificationCenter;

std::vector<std::string> calls;

class FakeUserInteraction : public QEMUserInteractionService {
 public:
  void recordUserInteraction() override { calls.push_back("interaction"); }
};

class FakeStateManager : public QEMAppStateManager {
 public:
  int64_t applicationState() override { return state; }
  void addListener(const std::shared_ptr<QEMAppStateListener>&) override {}
  void removeListener(const std::shared_ptr<QEMAppStateListener>&) override {}
  void applicationWillFinishLaunchingWithOptions() override {}
  void applicationDidBecomeActive() override {}
  bool applicationOpenedWithPendingAction() const override { return false; }
  void setApplicationOpenedWithPendingAction(bool) override {}
  int64_t state = QEMApplicationStateActive;
};

class FakeForegroundAccount : public qem_host_test::ForegroundAccountServiceDefaults {
 public:
  EUKAccountIDRef foregroundAccountID() const override { return accountID; }
  EUKAccountIDRef accountID = EUKTumoAccountID::accountIDWithTumoID("42");
};

class FakeFeedback : public QEMHostFeedbackService {
 public:
  explicit FakeFeedback(std::string account) : account_(std::move(account)) {}
  void storeScreenshotOfScreen() override { calls.push_back("screenshot:" + account_); }
  void presentFeedbackForGuestAppIdentifier(int64_t guest) override {
    calls.push_back("present:" + account_ + ":" + std::to_string(guest));
  }

 private:
  std::string account_;
};

class FakeTabBar : public QEMHostTabBarNavigationService {
 public:
  int64_t guestAppIdentifierForSelectedTab() const override {
    calls.push_back("selectedTab");
    return 4;
  }
  void switchToTab(int64_t) override {}
  int64_t selectedTab() const override { return 3; }
};

class FakeMenuManager : public QEMJespaltMenuManagerService {
 public:
  std::shared_ptr<platform::app::Responder> nextResponder() const override { return responder; }
  std::shared_ptr<platform::app::Responder> responder = std::make_shared<platform::app::Responder>();
};

class ApplicationServiceTest : public ::testing::Test {
 protected:
  void SetUp() override { calls.clear(); }

  QEMApplicationServiceImplDeps deps(bool withUserInteraction) {
    QEMApplicationServiceImplDeps d;
    d.appStateManagerInjector = [this] { return stateManager_; };
    d.jespaltMenuManagerServiceInjector = [] { return nullptr; };
    d.foregroundAccountServiceInjector = [this] { return foreground_; };
    d.hostFeedbackServiceInjector = [](const SRLScopeTagRef& account) {
      return std::make_shared<FakeFeedback>(account->description());
    };
    d.hostTabBarNavigationServiceInjector = [] { return std::make_shared<FakeTabBar>(); };
    d.userInteractionServiceInjector = [withUserInteraction]() -> std::shared_ptr<QEMUserInteractionService> {
      return withUserInteraction ? std::make_shared<FakeUserInteraction>() : nullptr;
    };
    return d;
  }

  NotificationCenter center_;
  std::shared_ptr<FakeStateManager> stateManager_ = std::make_shared<FakeStateManager>();
  std::shared_ptr<FakeForegroundAccount> foreground_ = std::make_shared<FakeForegroundAccount>();
};

TEST_F(ApplicationServiceTest, BeganTouchesAndTypingCountAsInteraction) {
  auto service = QEMApplicationServiceImpl::initWithDeps(deps(true), center_);
  service->sendTouchPhases({QEMTouchPhase::Moved, QEMTouchPhase::Moved});
  service->sendTouchPhases({});
  EXPECT_TRUE(calls.empty());
  service->sendTouchPhases({QEMTouchPhase::Moved, QEMTouchPhase::Began});
  EXPECT_EQ(calls.size(), 1u);
  center_.post(kQEMTextFieldTextDidChangeNotification);
  center_.post(kQEMTextViewTextDidChangeNotification);
  EXPECT_EQ(calls.size(), 3u);
}

TEST_F(ApplicationServiceTest, WithoutAUserInteractionServiceNothingIsObservedOrRecorded) {
  auto service = QEMApplicationServiceImpl::initWithDeps(deps(false), center_);
  EXPECT_EQ(center_.observerCount(), 0u);
  service->sendTouchPhases({QEMTouchPhase::Began});
  service->sendEvent({});
  EXPECT_TRUE(calls.empty());
  EXPECT_EQ(service->nextResponder(), nullptr);
}

TEST_F(ApplicationServiceTest, TheNextResponderIsTheMenuManagers) {
  auto menu = std::make_shared<FakeMenuManager>();
  auto d = deps(false);
  d.jespaltMenuManagerServiceInjector = [menu] { return menu; };
  auto service = QEMApplicationServiceImpl::initWithDeps(d, center_);
  EXPECT_EQ(service->nextResponder(), menu->responder);
}

TEST_F(ApplicationServiceTest, AShakeWhileActiveOpensFeedbackForTheSelectedGuest) {
  auto service = QEMApplicationServiceImpl::initWithDeps(deps(false), center_);
  service->motionEnded(2, {});
  stateManager_->state = QEMApplicationStateInactive;
  service->motionEnded(1, {});
  stateManager_->state = QEMApplicationStateActive;
  foreground_->accountID = nullptr;
  service->motionEnded(1, {});
  EXPECT_TRUE(calls.empty());
  foreground_->accountID = EUKTumoAccountID::accountIDWithTumoID("42");
  service->motionEnded(1, {});
  const std::string account = foreground_->accountID->description();
  EXPECT_EQ(calls, (std::vector<std::string>{"screenshot:" + account, "selectedTab", "present:" + account + ":4"}));
}

}  // namespace
