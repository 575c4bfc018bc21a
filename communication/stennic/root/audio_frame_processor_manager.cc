#include "communication/stennic/root/audio_frame_processor_manager.h"

#include <api/audio/audio_frame.h>

#include <utility>

namespace stennic {

void PassThroughAudioProcessor::Process(std::unique_ptr<webrtc::AudioFrame> frame) {
  std::lock_guard<std::mutex> lock(mu_);
  if (sink_) sink_(std::move(frame));
}

void PassThroughAudioProcessor::SetSink(OnAudioFrameCallback sink) {
  std::lock_guard<std::mutex> lock(mu_);
  sink_ = std::move(sink);
}

AudioFrameProcessorManager::AudioFrameProcessorManager(std::unique_ptr<webrtc::AudioFrameProcessor> processor)
    : processor_(std::move(processor)) {}

AudioFrameProcessorManager::~AudioFrameProcessorManager() = default;

void AudioFrameProcessorManager::SetFrameCallback(FrameCallback callback) {
  std::unique_lock<std::shared_mutex> lock(mu_);
  callback_ = std::move(callback);
}

void AudioFrameProcessorManager::ClearFrameCallback() {
  FrameCallback old;
  {
    std::unique_lock<std::shared_mutex> lock(mu_);
    old.swap(callback_);
  }
  // |old| is destroyed here, outside the lock, after every running call ended.
}

void AudioFrameProcessorManager::Process(std::unique_ptr<webrtc::AudioFrame> frame) {
  if (!frame) return;
  {
    std::shared_lock<std::shared_mutex> lock(mu_);
    if (callback_) {
      // Observers take mono: a frame of several channels is averaged per
      // sample rather than refused. A muted frame reads as silence.
      const size_t count = frame->samples_per_channel();
      const size_t channels = frame->num_channels();
      const int16_t* data = frame->data();
      std::vector<int16_t> mono;
      mono.reserve(count);
      if (channels <= 1) {
        mono.assign(data, data + count);
      } else {
        for (size_t i = 0; i < count; ++i) {
          int32_t sum = 0;
          for (size_t c = 0; c < channels; ++c) sum += data[i * channels + c];
          mono.push_back(static_cast<int16_t>(sum / static_cast<int32_t>(channels)));
        }
      }
      callback_(std::move(mono), frame->sample_rate_hz(), frame->absolute_capture_timestamp_ms().value_or(0));
    }
  }
  processor_->Process(std::move(frame));
}

void AudioFrameProcessorManager::SetSink(OnAudioFrameCallback sink) { processor_->SetSink(std::move(sink)); }

}  // namespace stennic
