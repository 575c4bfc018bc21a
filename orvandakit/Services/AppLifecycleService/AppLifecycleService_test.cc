#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/PubSub/PubSubTestSupport.h"
#include "orvandakit/Services/AppLifecycleService/AppLifecycleServiceImpl.h"
#include "platform/dispatch/DispatchQueue.h"
#include "platform/dispatch/MainRunLoop.h"

namespace {

using platform::dispatch::MainRunLoop;

struct LifecycleCase {
  std::function<void(AppLifecycleService&, platform::app::Application&)> call;
  const char* logLine;
  const char* eventName;
};

const LifecycleCase kCases[] = {
    {[](AppLifecycleService& s, platform::app::Application& a) { s.applicationDidBecomeActive(a); },
     "Application did become active.", "AppDidBecomeActiveEvent"},
    {[](AppLifecycleService& s, platform::app::Application& a) { s.applicationWillResignActive(a); },
     "Application will resign active.", "AppWillResignActiveEvent"},
    {[](AppLifecycleService& s, platform::app::Application& a) { s.applicationWillTerminate(a); },
     "Application will terminate.", "AppWillTerminateEvent"},
    {[](AppLifecycleService& s, platform::app::Application& a) { s.applicationDidEnterBackground(a); },
     "Application did enter background.", "AppDidEnterBackgroundEvent"},
    {[](AppLifecycleService& s, platform::app::Application& a) { s.applicationWillEnterForeground(a); },
     "Application will enter foreground.", "AppWillEnterForegroundEvent"},
};

class AppLifecycleServiceTest : public ::testing::Test {
 protected:
  void SetUp() override { MainRunLoop::markMainThread(); }
  std::vector<std::string> linesMatching(const pubsub_test::ScopedLogCapture& logs, const std::string& text) {
    std::vector<std::string> found;
    for (const auto& line : logs.lines())
      if (line.text == text) found.push_back(line.text);
    return found;
  }

  std::shared_ptr<AppLifecycleServiceImpl> service = std::make_shared<AppLifecycleServiceImpl>();
  platform::app::Application application;
};

// A subscriber of the base event class hears all five calls, each as its own
// event class, with its own log line, in call order.
TEST_F(AppLifecycleServiceTest, EachCallLogsAndPublishesItsEvent) {
  auto recorder = std::make_shared<pubsub_test::Recorder>();
  service->addSubscriber<PSEvent>(
      recorder, [](pubsub_test::Recorder& r, const PSEvent& event) { r.record(event.eventClass().name); },
      platform::dispatch::DispatchQueue::main());
  pubsub_test::ScopedLogCapture logs;
  std::vector<std::string> expected;
  for (const auto& c : kCases) {
    c.call(*service, application);
    expected.push_back(c.eventName);
    EXPECT_EQ(linesMatching(logs, c.logLine).size(), 1u) << c.logLine;
  }
  MainRunLoop::runUntilIdle();
  EXPECT_EQ(recorder->entries(), expected);
}

TEST_F(AppLifecycleServiceTest, TwoActivationsPublishTwoInstancesAndLogTwice) {
  std::vector<PSEventRef> kept;
  auto recorder = std::make_shared<pubsub_test::Recorder>();
  service->addSubscriber<AppDidBecomeActiveEvent>(
      recorder,
      [&kept](const std::shared_ptr<pubsub_test::Recorder>&, const std::shared_ptr<const AppDidBecomeActiveEvent>& e) {
        kept.push_back(e);
      },
      platform::dispatch::DispatchQueue::main());
  pubsub_test::ScopedLogCapture logs;
  service->applicationDidBecomeActive(application);
  service->applicationDidBecomeActive(application);
  MainRunLoop::runUntilIdle();
  ASSERT_EQ(kept.size(), 2u);
  EXPECT_NE(kept[0].get(), kept[1].get());
  EXPECT_EQ(linesMatching(logs, "Application did become active.").size(), 2u);
}

TEST_F(AppLifecycleServiceTest, LogsWithoutSubscribers) {
  pubsub_test::ScopedLogCapture logs;
  service->applicationWillTerminate(application);
  EXPECT_EQ(linesMatching(logs, "Application will terminate.").size(), 1u);
}

}  // namespace
