#pragma once

// A render pre-processor of the audio processing module: attenuates all
// played-out audio by a fixed negative gain in decibels.
// Threading: made anywhere; Process runs on the audio processing thread and
// reads only the constant factor.

#include <modules/audio_processing/include/audio_processing.h>

#include <string>

namespace stennic {

class RenderVolumeControl : public webrtc::CustomProcessing {
 public:
  // |gain_db| must be below 0: the engine configuration never asks for more.
  explicit RenderVolumeControl(float gain_db);
  ~RenderVolumeControl() override;

  void Initialize(int sample_rate_hz, int num_channels) override;
  void Process(webrtc::AudioBuffer* audio) override;
  std::string ToString() const override;
  void SetRuntimeSetting(webrtc::AudioProcessing::RuntimeSetting setting) override;

  float gain_factor() const { return gain_factor_; }

 private:
  const float gain_factor_;
};

}  // namespace stennic
