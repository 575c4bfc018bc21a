#include "communication/stennic/audioprocessor/render_volume_control.h"

#include <modules/audio_processing/audio_buffer.h>
#include <rtc_base/checks.h>

#include <cmath>

namespace stennic {
namespace {

float RenderVolumeGainFactor(float gain_db) {
  RTC_CHECK_LT(gain_db, 0.0f);
  return std::pow(10.0f, gain_db / 20.0f);
}

}  // namespace

RenderVolumeControl::RenderVolumeControl(float gain_db) : gain_factor_(RenderVolumeGainFactor(gain_db)) {}

RenderVolumeControl::~RenderVolumeControl() = default;

void RenderVolumeControl::Initialize(int /*sample_rate_hz*/, int /*num_channels*/) {}

void RenderVolumeControl::Process(webrtc::AudioBuffer* audio) {
  float* const* channels = audio->channels();
  const size_t frames = audio->num_frames();
  for (size_t c = 0; c < audio->num_channels(); ++c) {
    float* samples = channels[c];
    for (size_t i = 0; i < frames; ++i) samples[i] *= gain_factor_;
  }
}

std::string RenderVolumeControl::ToString() const { return "RenderVolumeControl"; }

void RenderVolumeControl::SetRuntimeSetting(webrtc::AudioProcessing::RuntimeSetting /*setting*/) {}

}  // namespace stennic
