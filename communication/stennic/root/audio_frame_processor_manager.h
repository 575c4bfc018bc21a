#pragma once

// The audio-frame hook handed to the peer-connection factory: each captured
// frame is shown to an optional sample observer and then passed to the
// processor it wraps (the screen-share mixer or the pass-through processor).
// Threading: Process and SetSink run on audio threads; the observer is
// called under the hook's mutex, so it must be quick.
// Ownership: owns the wrapped processor; the observer is borrowed until
// replaced.

#include <absl/base/thread_annotations.h>
#include <absl/synchronization/mutex.h>
#include <api/audio/audio_frame_processor.h>

#include <cstddef>
#include <cstdint>
#include <memory>

namespace stennic {

class AudioSampleObserver {
 public:
  virtual ~AudioSampleObserver() = default;
  // Interleaved 16-bit samples of one captured frame.
  virtual void OnCapturedSamples(const int16_t* samples, size_t samples_per_channel, size_t channels,
                                 int sample_rate_hz) = 0;
};

// Hands every frame unchanged to its sink; without a sink the frame is
// dropped.
class PassThroughAudioProcessor : public webrtc::AudioFrameProcessor {
 public:
  void Process(std::unique_ptr<webrtc::AudioFrame> frame) override;
  void SetSink(OnAudioFrameCallback sink) override;

 private:
  absl::Mutex mu_;
  OnAudioFrameCallback sink_ ABSL_GUARDED_BY(mu_);
};

class AudioFrameProcessorManager : public webrtc::AudioFrameProcessor {
 public:
  explicit AudioFrameProcessorManager(std::unique_ptr<webrtc::AudioFrameProcessor> processor);
  ~AudioFrameProcessorManager() override;

  webrtc::AudioFrameProcessor* processor() const { return processor_.get(); }
  // Null stops observing.
  void SetSampleObserver(AudioSampleObserver* observer);

  void Process(std::unique_ptr<webrtc::AudioFrame> frame) override;
  void SetSink(OnAudioFrameCallback sink) override;

 private:
  const std::unique_ptr<webrtc::AudioFrameProcessor> processor_;
  absl::Mutex mu_;
  AudioSampleObserver* observer_ ABSL_GUARDED_BY(mu_) = nullptr;
};

}  // namespace stennic
