#include "platform/app/Application.h"

#include <gtest/gtest.h>

#include <csignal>

#include "platform/dispatch/DispatchQueue.h"

namespace platform::app {
namespace {

class RecordingDelegate : public ApplicationDelegate {
 public:
  std::vector<std::string> calls;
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
    // Ask to stop once the loop runs, as a signal would.
    dispatch::DispatchQueue::main()->async([] { raise(SIGTERM); });
  }
  void applicationWillResignActive(Application&) override { calls.push_back("resign"); }
  void applicationDidEnterBackground(Application&) override { calls.push_back("background"); }
  void applicationWillTerminate(Application&) override { calls.push_back("terminate"); }
};

TEST(ApplicationMainTest, LaunchesRunsUntilSigtermAndTerminatesInOrder) {
  auto delegate = std::make_shared<RecordingDelegate>();
  int rc = ApplicationMain(
      0, nullptr, [] { return std::make_shared<Application>(); }, [&] { return delegate; });
  EXPECT_EQ(rc, 0);
  EXPECT_EQ(delegate->calls,
            (std::vector<std::string>{"willFinish", "didFinish", "active", "resign", "background", "terminate"}));
  EXPECT_EQ(Application::shared(), nullptr);
}

}  // namespace
}  // namespace platform::app
