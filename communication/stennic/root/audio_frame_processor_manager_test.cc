#include "communication/stennic/root/audio_frame_processor_manager.h"

#include <api/audio/audio_frame.h>
#include <gtest/gtest.h>

#include <atomic>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace stennic {
namespace {

// Interleaved samples; |muted| marks the frame muted after filling it.
std::unique_ptr<webrtc::AudioFrame> MakeHookTestFrame(const std::vector<int16_t>& interleaved, size_t channels,
                                                      int rate_hz = 48000, std::optional<int64_t> capture_ms = {},
                                                      bool muted = false) {
  auto frame = std::make_unique<webrtc::AudioFrame>();
  frame->UpdateFrame(0, interleaved.data(), interleaved.size() / channels, rate_hz, webrtc::AudioFrame::kNormalSpeech,
                     webrtc::AudioFrame::kVadActive, channels);
  if (capture_ms) frame->set_absolute_capture_timestamp_ms(*capture_ms);
  if (muted) frame->Mute();
  return frame;
}

// The wrapped processor: keeps what reaches it.
class HookTestInnerProcessor : public webrtc::AudioFrameProcessor {
 public:
  struct Seen {
    std::vector<int16_t> samples;
    size_t channels;
  };
  std::vector<Seen>* seen;
  int* set_sink_calls;
  HookTestInnerProcessor(std::vector<Seen>* s, int* calls) : seen(s), set_sink_calls(calls) {}
  void Process(std::unique_ptr<webrtc::AudioFrame> frame) override {
    const int16_t* d = frame->data();
    seen->push_back({std::vector<int16_t>(d, d + frame->samples_per_channel() * frame->num_channels()),
                     frame->num_channels()});
  }
  void SetSink(OnAudioFrameCallback sink) override {
    ++*set_sink_calls;
    if (sink) sink(nullptr);
  }
};

struct HookObserved {
  std::vector<int16_t> samples;
  int rate_hz;
  int64_t capture_ms;
};

class AudioFrameProcessorManagerTest : public testing::Test {
 protected:
  AudioFrameProcessorManagerTest()
      : hook_(std::make_unique<HookTestInnerProcessor>(&inner_seen_, &inner_set_sink_calls_)) {}
  void Observe() {
    hook_.SetFrameCallback([this](std::vector<int16_t> samples, int rate, int64_t ms) {
      observed_.push_back({std::move(samples), rate, ms});
    });
  }

  std::vector<HookTestInnerProcessor::Seen> inner_seen_;
  int inner_set_sink_calls_ = 0;
  std::vector<HookObserved> observed_;
  AudioFrameProcessorManager hook_;
};

TEST_F(AudioFrameProcessorManagerTest, FrameShapesWithAndWithoutCallback) {
  struct Case {
    std::string name;
    bool observe;
    std::vector<int16_t> interleaved;
    size_t channels;
    int rate_hz;
    std::optional<int64_t> capture_ms;
    bool muted;
    // Only when observed.
    std::vector<int16_t> want_mono;
    int64_t want_ms;
  };
  const std::vector<Case> cases = {
      {"stereo unobserved passes, no check", false, {1, 2, 3, 4}, 2, 48000, {}, false, {}, 0},
      {"mono observed", true, {5, -6, 7}, 1, 16000, {}, false, {5, -6, 7}, 0},
      {"capture time given", true, {1, 1}, 1, 48000, 1234, false, {1, 1}, 1234},
      {"muted reads as zeros", true, {9, 9, 9, 9}, 1, 48000, {}, true, {0, 0, 0, 0}, 0},
      {"stereo observed is averaged",
       true,
       {100, 300, -32768, -32768, 32767, 32767, -3, 2},
       2,
       44100,
       77,
       false,
       {200, -32768, 32767, 0},
       77},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    inner_seen_.clear();
    observed_.clear();
    if (c.observe) {
      Observe();
    } else {
      hook_.ClearFrameCallback();
    }
    hook_.Process(MakeHookTestFrame(c.interleaved, c.channels, c.rate_hz, c.capture_ms, c.muted));

    ASSERT_EQ(inner_seen_.size(), 1u) << "every frame reaches the wrapped processor";
    EXPECT_EQ(inner_seen_[0].channels, c.channels) << "the frame itself is never changed";
    if (!c.muted) {
      EXPECT_EQ(inner_seen_[0].samples, c.interleaved);
    }
    if (!c.observe) {
      EXPECT_TRUE(observed_.empty());
      continue;
    }
    ASSERT_EQ(observed_.size(), 1u);
    EXPECT_EQ(observed_[0].samples, c.want_mono);
    EXPECT_EQ(observed_[0].rate_hz, c.rate_hz);
    EXPECT_EQ(observed_[0].capture_ms, c.want_ms);
  }
}

TEST_F(AudioFrameProcessorManagerTest, ClearedCallbackIsNotCalledAndSinkIsForwardedOnce) {
  Observe();
  hook_.Process(MakeHookTestFrame({1}, 1));
  hook_.ClearFrameCallback();
  hook_.Process(MakeHookTestFrame({2}, 1));
  hook_.Process(nullptr);
  EXPECT_EQ(observed_.size(), 1u);
  ASSERT_EQ(inner_seen_.size(), 2u);
  EXPECT_EQ(inner_seen_[1].samples, std::vector<int16_t>{2});

  int sink_calls = 0;
  hook_.SetSink([&](std::unique_ptr<webrtc::AudioFrame>) { ++sink_calls; });
  EXPECT_EQ(inner_set_sink_calls_, 1);
  EXPECT_EQ(sink_calls, 1) << "the very sink given reaches the wrapped processor";
}

TEST(PassThroughAudioProcessorTest, HandsFramesToTheSinkOnceOneIsSet) {
  AudioFrameProcessorManager hook(std::make_unique<PassThroughAudioProcessor>());
  std::vector<int16_t> sunk;
  hook.Process(MakeHookTestFrame({1}, 1));  // no sink yet: dropped
  hook.SetSink([&](std::unique_ptr<webrtc::AudioFrame> frame) { sunk.push_back(frame->data()[0]); });
  hook.Process(MakeHookTestFrame({3, 4}, 2));
  EXPECT_EQ(sunk, std::vector<int16_t>{3});
}

// The capture thread processes frames while this thread swaps and clears
// callbacks. Each callback owns a counter that is destroyed right after it
// is cleared: a call that ran after ClearFrameCallback returned would touch
// freed memory (caught by the sanitizer builds) or trip the flag below.
TEST(AudioFrameProcessorManagerThreadTest, CallbacksChangeWhileTheCaptureThreadRuns) {
  AudioFrameProcessorManager hook(std::make_unique<PassThroughAudioProcessor>());
  std::atomic<int> sunk{0};
  hook.SetSink([&](std::unique_ptr<webrtc::AudioFrame>) { sunk.fetch_add(1); });
  std::atomic<bool> stop{false};
  std::atomic<int> late_calls{0};
  constexpr int kFrames = 2000;

  std::thread capture([&] {
    const std::vector<int16_t> stereo(960, 7);
    for (int i = 0; i < kFrames; ++i) hook.Process(MakeHookTestFrame(stereo, 2));
    stop = true;
  });
  int rounds = 0;
  while (!stop || rounds == 0) {
    auto calls = std::make_unique<int>(0);
    auto cleared = std::make_shared<std::atomic<bool>>(false);
    hook.SetFrameCallback([counter = calls.get(), cleared, &late_calls](std::vector<int16_t> s, int, int64_t) {
      if (*cleared) late_calls.fetch_add(1);
      *counter += static_cast<int>(s.size());
    });
    hook.ClearFrameCallback();
    *cleared = true;
    calls.reset();
    ++rounds;
  }
  capture.join();
  EXPECT_EQ(late_calls.load(), 0);
  EXPECT_EQ(sunk.load(), kFrames);
}

}  // namespace
}  // namespace stennic
