#pragma once

// Adds shared-screen audio to the microphone signal before it is encoded.
// Screen audio is written from the screen-share thread, microphone frames pass
// through Process() on the capture thread; one mutex guards everything. The
// sample-rate callback is posted to the task queue current at construction,
// never run under the lock.

#include <api/audio/audio_frame_processor.h>
#include <api/task_queue/task_queue_base.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "absl/time/time.h"
#include "base/util/time/clock.h"

namespace webrtc {
class AudioFrame;
}

namespace stennic {

class AudioScreenshareMixer : public webrtc::AudioFrameProcessor {
 public:
  enum State : int { kDisabled = 0, kPrefill = 1, kPrefillCompleted = 2, kMixing = 3 };
  static constexpr size_t kExpectedNumberOfChannels = 1;

  // |buffer_size| samples of screen audio are buffered (values below 2 are
  // raised to 2 so the ring can hold a sample).
  AudioScreenshareMixer(int buffer_size, util::Clock* clock,
                        std::function<void(int)> sample_rate_changed);
  ~AudioScreenshareMixer() override;

  void SetEnabled(bool enabled);
  bool IsEnabled() const;
  int sample_rate() const;
  State state() const;
  int64_t buffer_overrun_count() const;
  int64_t incorrect_rate_count() const;

  // Mono 16-bit screen audio; other channel counts are dropped with a log.
  void AddScreenshareAudio(size_t samples, int sample_rate, size_t channels, const int16_t* data);

  // webrtc::AudioFrameProcessor
  void Process(std::unique_ptr<webrtc::AudioFrame> frame) override;
  void SetSink(OnAudioFrameCallback sink) override;

  static const char* StateName(int state);

 private:
  enum RingResult : int { kOk = 0, kUnderrun = 1, kOverrun = 2 };

  void SetStateLocked(State state);
  void ResetBufferLocked();
  int WriteLocked(size_t n, const int16_t* data);
  int ReadMixLocked(size_t n, int16_t* mic);
  size_t BufferedLocked() const;
  int LatencyMsLocked() const;
  void LogStateLocked(int event);

  mutable std::mutex mu_;
  webrtc::TaskQueueBase* const task_queue_;
  const std::function<void(int)> sample_rate_changed_;
  util::Clock* const clock_;
  absl::Time reset_time_;
  OnAudioFrameCallback sink_;
  State state_ = kDisabled;
  int sample_rate_ = 0;

  std::vector<int16_t> ring_;
  size_t read_ = 0;
  size_t write_ = 0;
  bool overrun_ = false;
  int16_t oldest_ = 0;
  size_t prefill_count_ = 0;
  const size_t threshold_;
  bool fresh_start_ = true;

  int64_t incorrect_rate_count_ = 0;
  int64_t underrun_count_ = 0;
  int64_t buffer_overrun_count_ = 0;
  int64_t interval_underruns_ = 0;
  int64_t interval_overruns_ = 0;
  int64_t total_mic_samples_ = 0;
  int64_t total_screen_samples_ = 0;
  int64_t latency_sum_ = 0;
  int64_t latency_count_ = 0;
  int64_t mixing_latency_sum_ = 0;
  int64_t mixing_latency_count_ = 0;
  int64_t samples_since_report_ = 0;
  int64_t report_interval_ = 0;
};

}  // namespace stennic
