#include "communication/stennic/audioprocessor/audio_processor_level_monitor.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "base/util/time/simulated_clock.h"
#include "platform/rtc/testing/LogCapture.h"
#include "protos/wire/communication/meetings/audioprocessor/audio_processor_event.pb.h"

namespace stennic {
namespace {

class LevelMonitorTestChannel : public DataChannelInterface {
 public:
  bool IsOpen() const override { return true; }
  bool Send(const rtc::CopyOnWriteBuffer&) override { return true; }
};

std::string LevelReport(int level) {
  communication::meetings::audioprocessor::AudioProcessorEvent event;
  event.mutable_levels()->set_level(level);
  return event.SerializeAsString();
}

class AudioProcessorLevelMonitorTest : public ::testing::Test {
 protected:
  AudioProcessorLevelMonitorTest()
      : channel_(new LevelMonitorTestChannel), monitor_(std::unique_ptr<DataChannelInterface>(channel_), &clock_) {}

  void Receive(const std::string& bytes) {
    channel_->SignalMessage(rtc::CopyOnWriteBuffer(bytes.data(), bytes.size()));
  }
  void Advance(int ms) { clock_.AdvanceTime(absl::Milliseconds(ms)); }

  util::SimulatedClock clock_;
  LevelMonitorTestChannel* channel_;
  AudioProcessorLevelMonitor monitor_;
};

// After a fresh level 3, each report either replaces it or leaves it.
TEST_F(AudioProcessorLevelMonitorTest, AcceptsOnlyLevelsZeroToFive) {
  communication::meetings::audioprocessor::AudioProcessorEvent other_fields;
  other_fields.mutable_levels()->set_value_2(7);
  other_fields.mutable_levels()->set_flag_3(true);
  const struct {
    const char* name;
    std::string bytes;
    std::optional<int> want;
    bool parse_error;
  } cases[] = {
      {"level 5", LevelReport(5), 5, false},
      {"level 0", LevelReport(0), 0, false},
      {"level 6", LevelReport(6), 3, false},
      {"level -1", LevelReport(-1), 3, false},
      {"int min", LevelReport(INT32_MIN), 3, false},
      {"no levels", "", 3, false},
      {"levels with other fields only", other_fields.SerializeAsString(), 0, false},
      {"unknown field kept out of the way", LevelReport(4) + std::string("\x10\x01", 2), 4, false},
      {"not a report", "\x0a\x05\x08", 3, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Receive(LevelReport(3));
    platform::rtc::LogCapture log(::rtc::LS_ERROR);
    Receive(c.bytes);
    EXPECT_EQ(monitor_.GetLevel(), c.want);
    EXPECT_EQ(log.Contains("AudioProcessor: Unable to parse audio levels!"), c.parse_error);
  }
}

TEST_F(AudioProcessorLevelMonitorTest, LevelIsFreshForUnderOneSecond) {
  EXPECT_EQ(monitor_.GetLevel(), std::nullopt);
  Receive(LevelReport(1));
  Advance(400);
  Receive(LevelReport(2));
  Advance(900);
  EXPECT_EQ(monitor_.GetLevel(), 2);
  Advance(100);
  EXPECT_EQ(monitor_.GetLevel(), std::nullopt);
  // Ignored reports do not bring it back; only an accepted one does.
  Receive(LevelReport(9));
  EXPECT_EQ(monitor_.GetLevel(), std::nullopt);
  Receive(LevelReport(4));
  EXPECT_EQ(monitor_.GetLevel(), 4);
  Advance(999);
  EXPECT_EQ(monitor_.GetLevel(), 4);
}

TEST(AudioProcessorLevelMonitorLogTest, LogsStartFirstLevelOnceAndStop) {
  platform::rtc::LogCapture log(::rtc::LS_VERBOSE);
  util::SimulatedClock clock;
  {
    auto channel = std::make_unique<LevelMonitorTestChannel>();
    LevelMonitorTestChannel* view = channel.get();
    AudioProcessorLevelMonitor monitor(std::move(channel), &clock);
    EXPECT_EQ(log.Count("AudioProcessor: Starting level monitor"), 1);
    for (int level : {7, 1, 2}) {
      const std::string bytes = LevelReport(level);
      view->SignalMessage(rtc::CopyOnWriteBuffer(bytes.data(), bytes.size()));
    }
    EXPECT_EQ(log.Count("AudioProcessor: First audio level"), 1);
  }
  EXPECT_EQ(log.Count("AudioProcessor: Stopping level monitor"), 1);
}

}  // namespace
}  // namespace stennic
