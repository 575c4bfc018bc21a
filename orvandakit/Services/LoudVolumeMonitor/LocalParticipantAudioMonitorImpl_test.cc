#include "orvandakit/Services/LoudVolumeMonitor/LocalParticipantAudioMonitorImpl.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "app/PubSub/PubSubTestSupport.h"
#include "orvandakit/Services/AudioVideo/AVMuteStateEvents.h"
#include "orvandakit/Services/TimerService/TimerServiceImpl.h"
#include "platform/dispatch/MainRunLoop.h"
#include "tolvaneskit/Call/BOJTolvaneCallEvents.h"

namespace {

using namespace std::chrono_literals;
using platform::dispatch::MainRunLoop;

struct Impressions final : ImpressionService, ImpressionReporter {
  std::shared_ptr<BOJImpressionBuffer> impressionBuffer() override { return nullptr; }
  std::shared_ptr<ImpressionReporter> impressionReporter() override { return self.lock(); }
  void reportImpression(int32_t code) override { codes.push_back(code); }
  int count(int32_t code) const { return static_cast<int>(std::count(codes.begin(), codes.end(), code)); }
  std::weak_ptr<Impressions> self;
  std::vector<int32_t> codes;
};

class LoudVolumeMonitorTest : public ::testing::Test {
 protected:
  LoudVolumeMonitorTest() {
    impressions->self = impressions;
    monitor->addSubscriber<LoudVolumeDetectedWhileMutedEvent>(
        prompts, [](pubsub_test::Recorder& r, const LoudVolumeDetectedWhileMutedEvent&) { r.record("prompt"); });
  }
  void level(double value) {
    meeting->publishEvent(std::make_shared<BOJTolvaneCallVolumeLevelsUpdatedEvent>(nullptr, value,
                                                                                   std::map<std::string, double>{}));
    MainRunLoop::runUntilIdle();
  }
  void muted(bool isMuted) {
    avMuteState->publishEvent(std::make_shared<AudioStateChangedEvent>(!isMuted));
    MainRunLoop::runUntilIdle();
  }
  void advance(platform::dispatch::Duration by) {
    clock->advance(by);
    MainRunLoop::runUntilIdle();
  }
  // Sampling ticks, one 0.1 s step at a time.
  void ticks(int n) {
    for (int i = 0; i < n; ++i) advance(100ms);
  }
  size_t promptCount() const { return prompts->entries().size(); }

  platform::dispatch::ScopedManualClock clock;
  std::shared_ptr<PSObject> avMuteState = std::make_shared<PSObject>();
  std::shared_ptr<PSObject> meeting = std::make_shared<PSObject>();
  std::shared_ptr<Impressions> impressions = std::make_shared<Impressions>();
  std::shared_ptr<LocalParticipantAudioMonitorImpl> monitor = LocalParticipantAudioMonitorImpl::make(
      avMuteState, impressions, meeting, std::make_shared<TimerServiceImpl>());
  std::shared_ptr<pubsub_test::Recorder> prompts = std::make_shared<pubsub_test::Recorder>();
};

TEST_F(LoudVolumeMonitorTest, OneLoudReadingThenQuietEndsTheCheckAfterTheQuietPeriod) {
  monitor->start();
  muted(true);
  level(4);
  EXPECT_TRUE(monitor->isChecking());
  EXPECT_EQ(monitor->loudVolumeCount(), 1);
  level(3);
  ticks(1);
  EXPECT_TRUE(monitor->isQuietPeriodRunning());
  ticks(10);  // quiet readings do not extend the period
  EXPECT_FALSE(monitor->isChecking());
  EXPECT_FALSE(monitor->isQuietPeriodRunning());
  EXPECT_EQ(monitor->loudVolumeCount(), 0);
  EXPECT_EQ(impressions->count(7646), 1);
  EXPECT_GE(impressions->count(7648), 10);
  EXPECT_EQ(promptCount(), 0u);
}

TEST_F(LoudVolumeMonitorTest, PromptsAfterSixLoudReadingsWithGrowingCooldowns) {
  monitor->start();
  muted(true);
  level(5);
  const double cooldowns[] = {120, 240, 480, 960, 1920, 1920};
  for (size_t i = 0; i < std::size(cooldowns); ++i) {
    SCOPED_TRACE(i);
    ASSERT_TRUE(monitor->isChecking());
    ticks(4);
    EXPECT_EQ(promptCount(), i);
    ticks(1);  // the sixth loud reading
    EXPECT_EQ(promptCount(), i + 1);
    EXPECT_FALSE(monitor->isChecking());
    ASSERT_TRUE(monitor->isCoolingDown());
    // Loud readings during the cooldown start nothing.
    level(6);
    EXPECT_FALSE(monitor->isChecking());
    const auto cooldown = std::chrono::duration_cast<platform::dispatch::Duration>(
        std::chrono::duration<double>(cooldowns[i]));
    advance(cooldown - 100ms);
    EXPECT_TRUE(monitor->isCoolingDown());
    advance(100ms);
    // Still loud: a new check starts as the cooldown ends.
    EXPECT_FALSE(monitor->isCoolingDown());
  }
  EXPECT_EQ(impressions->count(7647), 6);
  EXPECT_EQ(impressions->count(7650), 6);
}

TEST_F(LoudVolumeMonitorTest, ALoudReadingCancelsTheQuietPeriodAndTheCountGoesOn) {
  monitor->start();
  muted(true);
  level(4);
  level(3);
  ticks(1);
  ASSERT_TRUE(monitor->isQuietPeriodRunning());
  level(4);
  ticks(1);
  EXPECT_FALSE(monitor->isQuietPeriodRunning());
  EXPECT_EQ(monitor->loudVolumeCount(), 2);
}

TEST_F(LoudVolumeMonitorTest, UnmuteIsAttributedToAPromptWithinFifteenSeconds) {
  struct Case {
    std::chrono::milliseconds after;
    int reported;
  };
  for (const Case& c : {Case{15000ms, 1}, Case{15100ms, 0}}) {
    SCOPED_TRACE(c.after.count());
    impressions->codes.clear();
    monitor = LocalParticipantAudioMonitorImpl::make(avMuteState, impressions, meeting,
                                                     std::make_shared<TimerServiceImpl>());
    monitor->start();
    muted(true);
    muted(false);  // before any prompt: never attributed
    EXPECT_EQ(impressions->count(8420), 0);
    muted(true);
    level(4);
    ticks(5);
    ASSERT_TRUE(monitor->isCoolingDown());
    advance(c.after);
    muted(false);
    EXPECT_EQ(impressions->count(8420), c.reported);
  }
}

TEST_F(LoudVolumeMonitorTest, UnmutingEndsTheCheckAndMutingAgainWhileLoudStartsOne) {
  monitor->start();
  muted(true);
  level(4);
  level(3);
  ticks(1);
  ASSERT_TRUE(monitor->isQuietPeriodRunning());
  muted(false);
  EXPECT_FALSE(monitor->isChecking());
  EXPECT_FALSE(monitor->isQuietPeriodRunning());
  level(4);
  EXPECT_FALSE(monitor->isChecking());
  muted(true);
  EXPECT_TRUE(monitor->isChecking());
}

TEST_F(LoudVolumeMonitorTest, NothingStartsUnlessStarted) {
  muted(true);
  level(9);
  ticks(10);
  EXPECT_FALSE(monitor->isChecking());
  EXPECT_TRUE(impressions->codes.empty());
}

TEST_F(LoudVolumeMonitorTest, StopEndsARunningCheckAndItsQuietPeriod) {
  monitor->start();
  muted(true);
  level(4);
  level(3);
  ticks(1);
  ASSERT_TRUE(monitor->isQuietPeriodRunning());
  monitor->stop();
  EXPECT_FALSE(monitor->isChecking());
  EXPECT_FALSE(monitor->isQuietPeriodRunning());
  // A check left running would count these and prompt.
  level(8);
  ticks(10);
  EXPECT_EQ(promptCount(), 0u);
  EXPECT_EQ(impressions->count(7646), 1);
}

}  // namespace
