#include "communication/stennic/audio/audio_screenshare_mixer.h"

#include <api/audio/audio_frame.h>
#include <api/task_queue/task_queue_base.h>

#include <memory>
#include <vector>

#include "gmock/gmock.h"
#include "gtest/gtest.h"
#include "platform/rtc/testing/ManualTaskQueue.h"

namespace stennic {
namespace {

using ::testing::ElementsAreArray;

constexpr int kRate = 48000;
constexpr int kBufferSize = 100;  // threshold 50

std::unique_ptr<webrtc::AudioFrame> MicFrame(const std::vector<int16_t>& samples, int rate = kRate) {
  auto frame = std::make_unique<webrtc::AudioFrame>();
  frame->UpdateFrame(0, samples.data(), samples.size(), rate, webrtc::AudioFrame::kNormalSpeech,
                     webrtc::AudioFrame::kVadActive, 1);
  return frame;
}

class MixerTest : public ::testing::Test {
 protected:
  MixerTest() {
    // Made on the queue, as on the signalling thread.
    queue_.PostTask([this] {
      mixer_ = std::make_unique<AudioScreenshareMixer>(
          kBufferSize, nullptr, [this](int rate) { rates_.push_back(rate); });
    });
    queue_.runUntilIdle();
    mixer_->SetSink([this](std::unique_ptr<webrtc::AudioFrame> f) {
      const int16_t* d = f->data();
      out_.assign(d, d + f->samples_per_channel_);
    });
  }

  // Runs a microphone frame through the mixer and returns what the sink got.
  std::vector<int16_t> Mic(std::vector<int16_t> samples, int rate = kRate) {
    out_.clear();
    mixer_->Process(MicFrame(samples, rate));
    return out_;
  }
  void Screen(size_t n, int16_t value, int rate = kRate) {
    std::vector<int16_t> s(n, value);
    mixer_->AddScreenshareAudio(n, rate, 1, s.data());
  }
  // Rate known, enabled, more than half the buffer written, first pass done so
  // the fade-in is over.
  void StartMixing(int16_t value) {
    Mic({0});
    mixer_->SetEnabled(true);
    Screen(60, value);
    ASSERT_EQ(mixer_->state(), AudioScreenshareMixer::kPrefillCompleted);
  }

  platform::rtc::ManualTaskQueue queue_;
  std::vector<int> rates_;
  std::vector<int16_t> out_;
  std::unique_ptr<AudioScreenshareMixer> mixer_;
};

TEST_F(MixerTest, StatesFollowEnableAndPrefill) {
  struct Step {
    const char* what;
    int screen_samples;  // written before the mic frame (0: none)
    bool enable_before;
    AudioScreenshareMixer::State state_after;
    bool mixed;
  };
  const Step steps[] = {
      {"disabled passes unchanged", 80, false, AudioScreenshareMixer::kDisabled, false},
      {"enable starts prefill", 0, true, AudioScreenshareMixer::kPrefill, false},
      {"half the buffer is not enough", 50, false, AudioScreenshareMixer::kPrefill, false},
      {"one more sample completes prefill and mixes", 1, false, AudioScreenshareMixer::kMixing,
       true},
  };
  Mic({0});  // learns the rate
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    if (step.enable_before) mixer_->SetEnabled(true);
    Screen(step.screen_samples, 1000);
    std::vector<int16_t> mic(20, 5);
    std::vector<int16_t> got = Mic(mic);
    EXPECT_EQ(mixer_->state(), step.state_after);
    EXPECT_EQ(got != mic, step.mixed);
  }
  mixer_->SetEnabled(false);
  EXPECT_FALSE(mixer_->IsEnabled());
  EXPECT_EQ(mixer_->state(), AudioScreenshareMixer::kDisabled);
}

TEST_F(MixerTest, FadesInOnFreshStartThenAddsAtFullGain) {
  StartMixing(1000);
  std::vector<int16_t> first = Mic(std::vector<int16_t>(12, 1));
  EXPECT_THAT(first, ElementsAreArray<int16_t>(
                         {1, 101, 201, 301, 401, 501, 601, 701, 801, 901, 1001, 1001}));
  std::vector<int16_t> second = Mic(std::vector<int16_t>(3, 1));
  EXPECT_THAT(second, ElementsAreArray<int16_t>({1001, 1001, 1001}));
}

TEST_F(MixerTest, MixedSamplesSaturateAtInt16Limits) {
  struct Case {
    int16_t screen;
    int16_t mic;
    int16_t want;
  };
  const Case cases[] = {
      {30000, 30000, 32767}, {-30000, -30000, -32768}, {32767, 1, 32767},
      {-32768, -1, -32768},  {20000, -30000, -10000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.screen << " + " << c.mic);
    mixer_->SetEnabled(false);
    StartMixing(c.screen);
    Mic(std::vector<int16_t>(10, 0));  // past the fade-in
    std::vector<int16_t> got = Mic({c.mic});
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0], c.want);
  }
}

TEST_F(MixerTest, UnderrunFadesOutAndReturnsToPrefill) {
  StartMixing(1000);
  Mic(std::vector<int16_t>(56, 0));  // 60 written, 4 left
  std::vector<int16_t> got = Mic(std::vector<int16_t>(8, 0));
  // Fade-out over the last samples, the rest unmixed.
  EXPECT_THAT(got, ElementsAreArray<int16_t>({400, 300, 200, 100, 0, 0, 0, 0}));
  EXPECT_EQ(mixer_->state(), AudioScreenshareMixer::kPrefill);
  std::vector<int16_t> mic(8, 7);
  Screen(10, 1000);
  EXPECT_EQ(Mic(mic), mic);
}

TEST_F(MixerTest, ScreenAudioAtAnotherRateIsDroppedAndResets) {
  StartMixing(1000);
  Screen(10, 1000, 16000);
  EXPECT_EQ(mixer_->incorrect_rate_count(), 1);
  std::vector<int16_t> mic(4, 3);
  // The buffer was emptied: the first read underruns and nothing is mixed.
  EXPECT_EQ(Mic(mic), mic);
  EXPECT_EQ(mixer_->state(), AudioScreenshareMixer::kPrefill);
}

TEST_F(MixerTest, MicRateChangeResetsAndPostsCallbackOnce) {
  Mic({0});
  EXPECT_TRUE(rates_.empty());  // posted, not called in place
  queue_.runUntilIdle();
  EXPECT_THAT(rates_, ElementsAreArray({kRate}));
  mixer_->SetEnabled(true);
  Screen(60, 1000);
  std::vector<int16_t> mic(4, 2);
  EXPECT_EQ(Mic(mic, 16000), mic);  // rate changed: no mixing
  Mic(mic, 16000);
  queue_.runUntilIdle();
  EXPECT_THAT(rates_, ElementsAreArray({kRate, 16000}));
  EXPECT_EQ(mixer_->sample_rate(), 16000);
}

TEST_F(MixerTest, OverrunKeepsNewestHalfAndCounts) {
  StartMixing(1000);
  Screen(60, 2000);  // ring holds 99: overruns
  EXPECT_EQ(mixer_->buffer_overrun_count(), 1);
  Mic(std::vector<int16_t>(10, 0));  // fresh start fade-in and cross-fade
  std::vector<int16_t> got = Mic(std::vector<int16_t>(40, 0));
  EXPECT_EQ(got.front(), 2000);
  EXPECT_EQ(mixer_->state(), AudioScreenshareMixer::kMixing);
}

TEST(MixerNames, StateNames) {
  EXPECT_STREQ(AudioScreenshareMixer::StateName(0), "disabled");
  EXPECT_STREQ(AudioScreenshareMixer::StateName(1), "prefill");
  EXPECT_STREQ(AudioScreenshareMixer::StateName(2), "prefill-completed");
  EXPECT_STREQ(AudioScreenshareMixer::StateName(3), "mixing");
  EXPECT_STREQ(AudioScreenshareMixer::StateName(7), "unknown");
}

TEST(MixerInput, NonMonoScreenAudioIsDropped) {
  AudioScreenshareMixer mixer(10, nullptr, nullptr);
  std::vector<int16_t> stereo(8, 1);
  mixer.AddScreenshareAudio(4, 0, 2, stereo.data());
  EXPECT_EQ(mixer.incorrect_rate_count(), 0);
}

}  // namespace
}  // namespace stennic
