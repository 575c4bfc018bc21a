#include "communication/stennic/root/audio_frame_processor_manager.h"

#include <api/audio/audio_frame.h>
#include <gtest/gtest.h>

#include <vector>

namespace stennic {
namespace {

std::unique_ptr<webrtc::AudioFrame> MakeHookTestFrame(int16_t value) {
  auto frame = std::make_unique<webrtc::AudioFrame>();
  std::vector<int16_t> samples(480, value);
  frame->UpdateFrame(0, samples.data(), samples.size(), 48000, webrtc::AudioFrame::kNormalSpeech,
                     webrtc::AudioFrame::kVadActive, 1);
  return frame;
}

class RecordingSampleObserver : public AudioSampleObserver {
 public:
  std::vector<int16_t> first_samples;
  void OnCapturedSamples(const int16_t* samples, size_t samples_per_channel, size_t channels, int rate) override {
    ASSERT_EQ(samples_per_channel, 480u);
    ASSERT_EQ(channels, 1u);
    ASSERT_EQ(rate, 48000);
    first_samples.push_back(samples[0]);
  }
};

TEST(AudioFrameProcessorManagerTest, ObserverSeesFramesBeforeThePassThroughSink) {
  AudioFrameProcessorManager hook(std::make_unique<PassThroughAudioProcessor>());
  RecordingSampleObserver observer;
  std::vector<int16_t> sunk;
  hook.Process(MakeHookTestFrame(1));  // no sink, no observer: dropped
  hook.SetSampleObserver(&observer);
  hook.Process(MakeHookTestFrame(2));  // observed, still no sink
  hook.SetSink([&](std::unique_ptr<webrtc::AudioFrame> frame) { sunk.push_back(frame->data()[0]); });
  hook.Process(MakeHookTestFrame(3));
  hook.SetSampleObserver(nullptr);
  hook.Process(MakeHookTestFrame(4));
  hook.Process(nullptr);
  EXPECT_EQ(observer.first_samples, (std::vector<int16_t>{2, 3}));
  EXPECT_EQ(sunk, (std::vector<int16_t>{3, 4})) << "frames pass unchanged";
}

}  // namespace
}  // namespace stennic
