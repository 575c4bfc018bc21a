#include "communication/stennic/root/audio_frame_processor_manager.h"

#include <api/audio/audio_frame.h>

#include <utility>

namespace stennic {

void PassThroughAudioProcessor::Process(std::unique_ptr<webrtc::AudioFrame> frame) {
  absl::MutexLock lock(&mu_);
  if (sink_) sink_(std::move(frame));
}

void PassThroughAudioProcessor::SetSink(OnAudioFrameCallback sink) {
  absl::MutexLock lock(&mu_);
  sink_ = std::move(sink);
}

AudioFrameProcessorManager::AudioFrameProcessorManager(std::unique_ptr<webrtc::AudioFrameProcessor> processor)
    : processor_(std::move(processor)) {}

AudioFrameProcessorManager::~AudioFrameProcessorManager() = default;

void AudioFrameProcessorManager::SetSampleObserver(AudioSampleObserver* observer) {
  absl::MutexLock lock(&mu_);
  observer_ = observer;
}

void AudioFrameProcessorManager::Process(std::unique_ptr<webrtc::AudioFrame> frame) {
  if (!frame) return;
  {
    absl::MutexLock lock(&mu_);
    if (observer_ && !frame->muted()) {
      observer_->OnCapturedSamples(frame->data(), frame->samples_per_channel(), frame->num_channels(),
                                   frame->sample_rate_hz());
    }
  }
  processor_->Process(std::move(frame));
}

void AudioFrameProcessorManager::SetSink(OnAudioFrameCallback sink) { processor_->SetSink(std::move(sink)); }

}  // namespace stennic
