#pragma once

// Polls the audio-processing statistics and reports the local speaking
// level (0-9) of each poll that saw any level.
// Threading: made, polled and destroyed on the signalling thread, which must
// be a task queue; polls are delayed tasks on it and stop with the provider.
// Ownership: borrows the metrics source, which must outlive the provider.
// Errors: a period the options set out of range is clamped (logged); hostile
// levels (negative, NaN, above 1) count as silence or full scale.

#include <api/task_queue/pending_task_safety_flag.h>
#include <api/units/time_delta.h>
#include <rtc_base/third_party/sigslot/sigslot.h>

#include <cstdint>

#include "communication/stennic/newapi/local_sources/audio_processing_metrics_source.h"

namespace stennic {

class LocalAudioLevelProvider : public sigslot::has_slots<> {
 public:
  // |metrics_source| must not be null. A period below 100 ms polls every
  // 100 ms.
  LocalAudioLevelProvider(AudioProcessingMetricsSource* metrics_source, webrtc::TimeDelta period);
  ~LocalAudioLevelProvider() override;

  webrtc::TimeDelta period() const { return period_; }

  sigslot::signal1<uint8_t> SignalLocalVolumeUpdated;

 private:
  void Poll();
  void SchedulePoll();

  AudioProcessingMetricsSource* const metrics_source_;
  AudioProcessingMetrics last_metrics_;
  const webrtc::TimeDelta period_;
  webrtc::ScopedTaskSafety safety_;
};

}  // namespace stennic
