#include "platform/app/Application.h"

#include <gtest/gtest.h>

#include <csignal>

#include "platform/app/ApplicationNotifications.h"
#include "platform/dispatch/DispatchQueue.h"

namespace platform::app {
namespace {

// Records delegate calls and the lifecycle notifications in one list, so the
// order between a call and its notification shows.
class RecordingDelegate : public ApplicationDelegate {
 public:
  std::vector<std::string> calls;
  // Run once the loop turns, after the launch calls.
  std::function<void()> onceRunning;

  bool willFinishLaunchingWithOptions(Application&, const Dictionary&) override {
    calls.push_back("willFinish");
    return true;
  }
  bool didFinishLaunchingWithOptions(Application& app, const Dictionary&) override {
    calls.push_back("didFinish");
    EXPECT_EQ(Application::shared(), &app);
    return true;
  }
  void applicationDidBecomeActive(Application&) override {
    calls.push_back("active");
    if (auto once = std::exchange(onceRunning, nullptr)) dispatch::DispatchQueue::main()->async(once);
  }
  void applicationWillResignActive(Application&) override { calls.push_back("resign"); }
  void applicationDidEnterBackground(Application&) override { calls.push_back("background"); }
  void applicationWillEnterForeground(Application&) override { calls.push_back("foreground"); }
  void applicationWillTerminate(Application&) override { calls.push_back("terminate"); }
};

class ApplicationMainTest : public ::testing::Test {
 protected:
  void SetUp() override {
    observer_ = storage::NotificationCenter::defaultCenter().addObserver(
        "", nullptr, nullptr, [this](const storage::Notification& n) {
          if (n.name.rfind("Application", 0) != 0) return;
          EXPECT_EQ(n.object.get(), static_cast<void*>(Application::shared())) << n.name;
          delegate_->calls.push_back("post:" + n.name);
        });
  }

  int run() {
    return ApplicationMain(
        0, nullptr, [] { return std::make_shared<Application>(); }, [this] { return delegate_; });
  }

  std::shared_ptr<RecordingDelegate> delegate_ = std::make_shared<RecordingDelegate>();
  storage::NotificationObserverToken observer_;
};

TEST_F(ApplicationMainTest, LaunchesRunsUntilSigtermAndTerminatesInOrderWithNotifications) {
  // Ask to stop once the loop runs, as a signal would.
  delegate_->onceRunning = [] { raise(SIGTERM); };
  EXPECT_EQ(run(), 0);
  EXPECT_EQ(delegate_->calls, (std::vector<std::string>{
                                  "willFinish", "didFinish", "post:ApplicationDidFinishLaunchingNotification",
                                  "active", "post:ApplicationDidBecomeActiveNotification",
                                  "resign", "post:ApplicationWillResignActiveNotification",
                                  "background", "post:ApplicationDidEnterBackgroundNotification",
                                  "terminate", "post:ApplicationWillTerminateNotification"}));
  EXPECT_EQ(Application::shared(), nullptr);
}

TEST_F(ApplicationMainTest, BackgroundAndForegroundRoundTripAndRepeatedRequestsAreIgnored) {
  delegate_->onceRunning = [] {
    enterForeground();  // already active: nothing
    enterBackground();
    enterBackground();  // already in the background: nothing
    dispatch::DispatchQueue::main()->async([] {
      enterForeground();
      dispatch::DispatchQueue::main()->async([] { enterBackground(); terminate(); });
    });
  };
  EXPECT_EQ(run(), 0);
  std::vector<std::string> afterLaunch(delegate_->calls.begin() + 5, delegate_->calls.end());
  EXPECT_EQ(afterLaunch, (std::vector<std::string>{
                             "resign", "post:ApplicationWillResignActiveNotification",
                             "background", "post:ApplicationDidEnterBackgroundNotification",
                             "foreground", "post:ApplicationWillEnterForegroundNotification",
                             "active", "post:ApplicationDidBecomeActiveNotification",
                             "resign", "post:ApplicationWillResignActiveNotification",
                             "background", "post:ApplicationDidEnterBackgroundNotification",
                             // Terminating from the background does not pass through it again.
                             "terminate", "post:ApplicationWillTerminateNotification"}));
}

}  // namespace
}  // namespace platform::app
