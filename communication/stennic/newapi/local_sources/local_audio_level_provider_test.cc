#include "communication/stennic/newapi/local_sources/local_audio_level_provider.h"

#include <gtest/gtest.h>

#include <chrono>
#include <deque>
#include <functional>
#include <limits>
#include <memory>
#include <vector>

#include "platform/rtc/testing/LogCapture.h"
#include "platform/rtc/testing/ManualTaskQueue.h"

namespace stennic {
namespace {

// Answers the queued records in order, then empty ones; counts the polls.
class QueuedMetricsSource : public AudioProcessingMetricsSource {
 public:
  AudioProcessingMetrics GetMetrics() override {
    ++polls;
    if (records.empty()) return {};
    AudioProcessingMetrics next = records.front();
    records.pop_front();
    return next;
  }
  std::deque<AudioProcessingMetrics> records;
  int polls = 0;
};

class LocalAudioLevelProviderTest : public ::testing::Test, public sigslot::has_slots<> {
 protected:
  ~LocalAudioLevelProviderTest() override {
    OnQueue([&] { provider_.reset(); });
  }

  void OnQueue(std::function<void()> fn) {
    queue_.PostTask([fn = std::move(fn)] { fn(); });
    queue_.runUntilIdle();
  }
  void MakeProvider(webrtc::TimeDelta period) {
    OnQueue([&] {
      provider_ = std::make_unique<LocalAudioLevelProvider>(&source_, period);
      provider_->SignalLocalVolumeUpdated.connect(this, &LocalAudioLevelProviderTest::OnLevel);
    });
  }
  void OnLevel(uint8_t level) { levels_.push_back(level); }

  platform::rtc::ManualTaskQueue queue_;
  QueuedMetricsSource source_;
  std::unique_ptr<LocalAudioLevelProvider> provider_;
  std::vector<int> levels_;
};

TEST_F(LocalAudioLevelProviderTest, EachPollReportsItsLoudestLevel) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    std::vector<float> levels;
    std::vector<int> reported;  // empty: nothing reported
  };
  const std::vector<Case> cases = {
      {{0.0005f}, {0}},       {{0.002f}, {1}},         {{0.1f, 0.5f, 0.2f}, {7}}, {{1.0f}, {9}},
      {{7.5f}, {9}},          {{-0.5f, 0.002f}, {1}},  {{-0.5f}, {0}},            {{nan, 0.5f}, {7}},
      {{}, {}},
  };
  MakeProvider(webrtc::TimeDelta::Millis(200));
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.levels));
    levels_.clear();
    source_.records.push_back(AudioProcessingMetrics{c.levels});
    queue_.advance(std::chrono::milliseconds(200));
    EXPECT_EQ(levels_, c.reported);
  }
}

TEST_F(LocalAudioLevelProviderTest, PeriodIsClampedIntoTheUsableRange) {
  struct Case {
    webrtc::TimeDelta requested;
    int64_t polled_every_ms;
  };
  const std::vector<Case> cases = {
      {webrtc::TimeDelta::Millis(50), 100},
      {webrtc::TimeDelta::Millis(-5), 100},
      {webrtc::TimeDelta::Millis(200), 200},
      // From the options, never trusted: a delay this long would abort.
      {webrtc::TimeDelta::Millis(std::numeric_limits<int32_t>::max()), 60000},
      {webrtc::TimeDelta::PlusInfinity(), 60000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(webrtc::ToString(c.requested));
    source_.polls = 0;
    MakeProvider(c.requested);
    EXPECT_EQ(provider_->period().ms(), c.polled_every_ms);
    queue_.advance(std::chrono::milliseconds(c.polled_every_ms - 1));
    EXPECT_EQ(source_.polls, 0);
    queue_.advance(std::chrono::milliseconds(1));
    EXPECT_EQ(source_.polls, 1);
    queue_.advance(std::chrono::milliseconds(c.polled_every_ms));
    EXPECT_EQ(source_.polls, 2);
    OnQueue([&] { provider_.reset(); });
  }
}

TEST_F(LocalAudioLevelProviderTest, PollingStopsWithTheProvider) {
  MakeProvider(webrtc::TimeDelta::Millis(100));
  queue_.advance(std::chrono::milliseconds(100));
  OnQueue([&] { provider_.reset(); });
  queue_.advance(std::chrono::milliseconds(1000));
  EXPECT_EQ(source_.polls, 1);
}

}  // namespace
}  // namespace stennic
