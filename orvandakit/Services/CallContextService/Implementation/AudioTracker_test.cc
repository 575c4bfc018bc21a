#include "orvandakit/Services/CallContextService/Implementation/AudioTracker.h"

#include <gtest/gtest.h>

#include "orvandakit/Services/CallContextService/Implementation/CallContextTestSupport.h"
#include "orvandakit/Services/TimerService/TimerServiceImpl.h"
#include "platform/dispatch/Clock.h"

namespace {

using platform::dispatch::MainRunLoop;
using namespace std::chrono_literals;

class AudioTrackerTest : public testing::Test {
 protected:
  void SetUp() override { MainRunLoop::markMainThread(); }
  void TearDown() override { MainRunLoop::runUntilIdle(); }
  void advance(platform::dispatch::Duration by) {
    clock->advance(by);
    MainRunLoop::runUntilIdle();
  }

  platform::dispatch::ScopedManualClock clock;
  std::shared_ptr<call_context_test::RecordingImpressions> impressions =
      std::make_shared<call_context_test::RecordingImpressions>();
  AudioTracker::Session session{"playAndRecord", "voiceChat"};
  std::shared_ptr<AudioTracker> tracker = std::make_shared<AudioTracker>(
      impressions, std::make_shared<TimerServiceImpl>(), [this] { return session; });
};

TEST_F(AudioTrackerTest, ReportsChangesFromTheSecondPollOn) {
  tracker->callJoined();
  MainRunLoop::runUntilIdle();
  session = {"playback", "default"};
  advance(5s);  // first poll only records
  EXPECT_TRUE(impressions->codes.empty());
  session = {"playAndRecord", "videoChat"};
  advance(5s);
  EXPECT_EQ(impressions->codes, (std::vector<int32_t>{6580, 6581}));
  advance(5s);
  EXPECT_EQ(impressions->codes.size(), 2u);
}

TEST_F(AudioTrackerTest, LeavingStopsAndARejoinRecordsAfresh) {
  tracker->callJoined();
  MainRunLoop::runUntilIdle();
  advance(5s);
  tracker->callLeft();
  MainRunLoop::runUntilIdle();
  EXPECT_FALSE(tracker->isTracking());
  session = {"playback", "default"};
  advance(10s);
  EXPECT_TRUE(impressions->codes.empty());

  tracker->callJoined();
  MainRunLoop::runUntilIdle();
  advance(5s);  // records the new values
  EXPECT_TRUE(impressions->codes.empty());
}

TEST_F(AudioTrackerTest, WrongStateCallsAreLoggedAndHandled) {
  in_call_test::LogCapture logs;
  tracker->callLeft();
  tracker->callJoined();
  tracker->callJoined();
  MainRunLoop::runUntilIdle();
  EXPECT_TRUE(tracker->isTracking());
  std::vector<std::string> texts;
  for (const auto& line : logs.lines()) texts.push_back(line.text);
  EXPECT_EQ(texts, (std::vector<std::string>{"AudioTracker: Invalid call left state",
                                             "AudioTracker: Invalid call joined state"}));
  // The restarted timer recorded nothing yet: its first poll only records.
  session = {"playback", "default"};
  advance(5s);
  EXPECT_TRUE(impressions->codes.empty());
}

}  // namespace
