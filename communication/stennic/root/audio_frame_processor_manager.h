#pragma once

// The audio-frame hook handed to the peer-connection factory: each captured
// frame is passed unchanged to the processor it wraps (the screen-share mixer
// or the pass-through processor) and, while a frame callback is registered,
// a mono copy of its samples goes to that callback first.
// Threading: Process runs on the audio capture thread, the callback setters
// on the caller's thread. The callback runs under the reader lock: it must be
// quick and must not set or clear the callback itself.
// Ownership: owns the wrapped processor and the callback.

#include <api/audio/audio_frame_processor.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <shared_mutex>
#include <vector>

namespace stennic {

// Hands every frame unchanged to its sink; without a sink the frame is
// dropped.
class PassThroughAudioProcessor : public webrtc::AudioFrameProcessor {
 public:
  void Process(std::unique_ptr<webrtc::AudioFrame> frame) override;
  void SetSink(OnAudioFrameCallback sink) override;

 private:
  std::mutex mu_;
  OnAudioFrameCallback sink_;
};

class AudioFrameProcessorManager : public webrtc::AudioFrameProcessor {
 public:
  // Mono samples of one frame, its sample rate in hertz and its absolute
  // capture time in milliseconds (0 when the frame has none).
  using FrameCallback =
      std::function<void(std::vector<int16_t> samples, int sample_rate_hz, int64_t capture_time_ms)>;

  explicit AudioFrameProcessorManager(std::unique_ptr<webrtc::AudioFrameProcessor> processor);
  ~AudioFrameProcessorManager() override;

  webrtc::AudioFrameProcessor* processor() const { return processor_.get(); }

  // After either returns, no call to the previous callback is running or
  // will start.
  void SetFrameCallback(FrameCallback callback);
  void ClearFrameCallback();

  void Process(std::unique_ptr<webrtc::AudioFrame> frame) override;
  // Goes to the wrapped processor; not kept here.
  void SetSink(OnAudioFrameCallback sink) override;

 private:
  const std::unique_ptr<webrtc::AudioFrameProcessor> processor_;
  // std::shared_mutex rather than absl::Mutex: the packaged abseil is not
  // built for ThreadSanitizer, which then cannot see its locks.
  std::shared_mutex mu_;
  FrameCallback callback_;  // guarded by mu_
};

}  // namespace stennic
