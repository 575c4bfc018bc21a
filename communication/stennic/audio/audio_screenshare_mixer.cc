#include "communication/stennic/audio/audio_screenshare_mixer.h"

#include <api/audio/audio_frame.h>
#include <rtc_base/logging.h>

#include <algorithm>
#include <limits>
#include <utility>

namespace stennic {

namespace {

constexpr size_t kMixerFadeSamples = 10;

int16_t MixerSaturate(double v) {
  // Truncate toward zero, then hold at the int16 limits so loud screen audio
  // clips instead of wrapping to the opposite sign.
  if (v >= std::numeric_limits<int16_t>::max()) return std::numeric_limits<int16_t>::max();
  if (v <= std::numeric_limits<int16_t>::min()) return std::numeric_limits<int16_t>::min();
  return static_cast<int16_t>(v);
}

}  // namespace

AudioScreenshareMixer::AudioScreenshareMixer(int buffer_size, util::Clock* clock,
                                             std::function<void(int)> sample_rate_changed)
    : task_queue_(webrtc::TaskQueueBase::Current()),
      sample_rate_changed_(std::move(sample_rate_changed)),
      clock_(clock ? clock : util::Clock::RealClock()),
      reset_time_(clock_->TimeNow()),
      ring_(static_cast<size_t>(std::max(buffer_size, 2)), 0),
      threshold_(static_cast<size_t>(std::max(buffer_size, 2)) / 2) {
  RTC_LOG(LS_INFO) << "AudioScreenshareMixer::AudioScreenshareMixer buffer_size=" << buffer_size;
}

AudioScreenshareMixer::~AudioScreenshareMixer() {
  RTC_LOG(LS_INFO) << "AudioScreenshareMixer::~AudioScreenshareMixer";
}

const char* AudioScreenshareMixer::StateName(int state) {
  switch (state) {
    case kDisabled: return "disabled";
    case kPrefill: return "prefill";
    case kPrefillCompleted: return "prefill-completed";
    case kMixing: return "mixing";
    default: return "unknown";
  }
}

void AudioScreenshareMixer::SetEnabled(bool enabled) {
  std::lock_guard<std::mutex> lock(mu_);
  RTC_LOG(LS_INFO) << "AudioScreenshareMixer::SetEnabled " << enabled << ", current state "
                   << StateName(state_);
  if (enabled != (state_ != kDisabled)) {
    ResetBufferLocked();
    fresh_start_ = true;
    reset_time_ = clock_->TimeNow();
    latency_sum_ = latency_count_ = 0;
    mixing_latency_sum_ = mixing_latency_count_ = 0;
    SetStateLocked(enabled ? kPrefill : kDisabled);
  }
}

bool AudioScreenshareMixer::IsEnabled() const {
  std::lock_guard<std::mutex> lock(mu_);
  return state_ != kDisabled;
}

int AudioScreenshareMixer::sample_rate() const {
  std::lock_guard<std::mutex> lock(mu_);
  return sample_rate_;
}

AudioScreenshareMixer::State AudioScreenshareMixer::state() const {
  std::lock_guard<std::mutex> lock(mu_);
  return state_;
}

int64_t AudioScreenshareMixer::buffer_overrun_count() const {
  std::lock_guard<std::mutex> lock(mu_);
  return buffer_overrun_count_;
}

int64_t AudioScreenshareMixer::incorrect_rate_count() const {
  std::lock_guard<std::mutex> lock(mu_);
  return incorrect_rate_count_;
}

void AudioScreenshareMixer::AddScreenshareAudio(size_t samples, int sample_rate, size_t channels,
                                                const int16_t* data) {
  if (channels != kExpectedNumberOfChannels || (samples > 0 && data == nullptr)) {
    RTC_LOG(LS_WARNING) << "AudioScreenshareMixer:: dropping screen audio with " << channels
                        << " channels";
    return;
  }
  std::lock_guard<std::mutex> lock(mu_);
  if (sample_rate != sample_rate_) {
    RTC_LOG(LS_WARNING) << "AudioScreenshareMixer:: incorrect sample rate: " << sample_rate
                        << ", expected " << sample_rate_;
    ++incorrect_rate_count_;
    ResetBufferLocked();
    return;
  }
  if (state_ == kDisabled) return;
  total_screen_samples_ += static_cast<int64_t>(samples);
  if (WriteLocked(samples, data) == kOverrun) {
    LogStateLocked(kOverrun);
    // Keep half a buffer of the newest audio.
    read_ = (write_ + ring_.size() - threshold_) % ring_.size();
  }
  if (state_ == kPrefill) {
    prefill_count_ += samples;
    if (prefill_count_ > threshold_) SetStateLocked(kPrefillCompleted);
  }
}

void AudioScreenshareMixer::Process(std::unique_ptr<webrtc::AudioFrame> frame) {
  if (!frame) return;
  OnAudioFrameCallback sink;
  {
    std::lock_guard<std::mutex> lock(mu_);
    const bool rate_changed = frame->sample_rate_hz_ != sample_rate_;
    if (rate_changed) {
      sample_rate_ = frame->sample_rate_hz_;
      if (sample_rate_changed_ && task_queue_) {
        task_queue_->PostTask([cb = sample_rate_changed_, rate = sample_rate_] {
          RTC_LOG(LS_INFO) << "AudioScreenshareMixer calling sample rate changed callback";
          cb(rate);
        });
      }
      ResetBufferLocked();
      report_interval_ = static_cast<int64_t>(sample_rate_) * 10;
    }
    if (state_ == kPrefillCompleted) {
      RTC_LOG(LS_INFO) << "AudioScreenshareMixer:: start mixing at read/write " << read_ << "/"
                       << write_;
      SetStateLocked(kMixing);
    }
    const size_t n = frame->samples_per_channel_;
    bool mixed = false;
    // Multi-channel frames pass unmixed: the capture path delivers mono.
    if (state_ == kMixing && !rate_changed && frame->num_channels_ == kExpectedNumberOfChannels) {
      mixed = true;
      const int result = ReadMixLocked(n, frame->mutable_data());
      if (result != kOk) {
        LogStateLocked(result);
        SetStateLocked(kPrefill);
        fresh_start_ = true;
      } else {
        fresh_start_ = false;
      }
    }
    const int latency = LatencyMsLocked();
    if (mixed) {
      mixing_latency_sum_ += latency;
      ++mixing_latency_count_;
    }
    total_mic_samples_ += static_cast<int64_t>(n);
    samples_since_report_ += static_cast<int64_t>(n);
    latency_sum_ += latency;
    ++latency_count_;
    if (report_interval_ > 0 && samples_since_report_ > report_interval_) {
      RTC_LOG(LS_INFO) << "AudioScreenshareMixer total mic samples=" << total_mic_samples_
                       << ", total screen samples=" << total_screen_samples_ << ", latency avg="
                       << (latency_count_ > 0 ? latency_sum_ / latency_count_ : 0)
                       << ", underruns/overruns=" << interval_underruns_ << "/"
                       << interval_overruns_;
      samples_since_report_ -= report_interval_;
      interval_underruns_ = interval_overruns_ = 0;
      latency_sum_ = latency_count_ = 0;
    }
    sink = sink_;
  }
  // The sink runs outside the lock so it may call back into the mixer.
  if (sink) sink(std::move(frame));
}

void AudioScreenshareMixer::SetSink(OnAudioFrameCallback sink) {
  std::lock_guard<std::mutex> lock(mu_);
  RTC_LOG(LS_INFO) << "AudioScreenshareMixer::SetSink " << (sink_ ? "sink" : "no sink") << " --> "
                   << (sink ? "sink" : "no sink");
  sink_ = std::move(sink);
}

void AudioScreenshareMixer::SetStateLocked(State state) {
  RTC_LOG(LS_INFO) << "AudioScreenshareMixer:: state change " << StateName(state_) << " --> "
                   << StateName(state);
  state_ = state;
  if (state == kDisabled) {
    ResetBufferLocked();
    fresh_start_ = true;
  } else if (state == kPrefill) {
    ResetBufferLocked();
    prefill_count_ = 0;
  }
}

void AudioScreenshareMixer::ResetBufferLocked() {
  std::fill(ring_.begin(), ring_.end(), 0);
  read_ = write_ = 0;
  overrun_ = false;
  oldest_ = 0;
}

int AudioScreenshareMixer::WriteLocked(size_t n, const int16_t* data) {
  int result = kOk;
  const size_t cap = ring_.size();
  for (size_t i = 0; i < n; ++i) {
    if ((write_ + 1) % cap == read_) {
      if (!overrun_) {
        oldest_ = ring_[read_];
        overrun_ = true;
      }
      result = kOverrun;
    }
    ring_[write_] = data[i];
    write_ = (write_ + 1) % cap;
  }
  return result;
}

size_t AudioScreenshareMixer::BufferedLocked() const {
  return write_ >= read_ ? write_ - read_ : write_ + ring_.size() - read_;
}

int AudioScreenshareMixer::LatencyMsLocked() const {
  const size_t buffered = BufferedLocked();
  if (buffered == 0 || sample_rate_ <= 0) return 0;
  return static_cast<int>(static_cast<int64_t>(buffered) * 1000 / sample_rate_);
}

int AudioScreenshareMixer::ReadMixLocked(size_t n, int16_t* mic) {
  const bool had_overrun = overrun_;
  const int16_t oldest = oldest_;
  const bool short_block = BufferedLocked() < n;
  int result = kOk;
  for (size_t i = 0; i < n; ++i) {
    if (read_ == write_) {
      result = kUnderrun;
      break;
    }
    double s = ring_[read_];
    if (had_overrun && i < kMixerFadeSamples) {
      const double c = static_cast<double>(i + 1) * 0.1;
      s = static_cast<double>(static_cast<int>(c * s + (1.0 - c) * oldest));
    }
    double g = (i < kMixerFadeSamples && fresh_start_) ? static_cast<double>(i) * 0.1 : 1.0;
    if (short_block) {
      // Unsigned difference on purpose: a read index past the write index
      // (wrapped) gives a huge value and no fade.
      const size_t r = write_ - read_;
      if (r < kMixerFadeSamples) g *= 0.1 * static_cast<double>(r);
    }
    mic[i] = MixerSaturate(g * s + mic[i]);
    read_ = (read_ + 1) % ring_.size();
  }
  overrun_ = false;
  oldest_ = 0;
  return result;
}

void AudioScreenshareMixer::LogStateLocked(int event) {
  const char* name = event == kUnderrun ? "underrun" : event == kOverrun ? "overrun" : "ok";
  RTC_LOG(LS_INFO) << "AudioScreenshareMixer::LogState, write " << write_ << ", read " << read_
                   << ", " << name << ", " << 0;
  if (event == kOverrun) {
    ++buffer_overrun_count_;
    ++interval_overruns_;
    RTC_LOG(LS_INFO) << "AudioScreenshareMixer::LogState, statistics_.buffer_overrun_count = "
                     << buffer_overrun_count_;
  } else if (event == kUnderrun) {
    ++underrun_count_;
    ++interval_underruns_;
  }
}

}  // namespace stennic
