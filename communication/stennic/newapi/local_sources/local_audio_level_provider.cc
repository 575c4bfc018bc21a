#include "communication/stennic/newapi/local_sources/local_audio_level_provider.h"

#include <api/task_queue/task_queue_base.h>
#include <rtc_base/checks.h>
#include <rtc_base/logging.h>


#include "communication/stennic/levels/audio_levels.h"

namespace stennic {

namespace {

constexpr webrtc::TimeDelta kMinLevelPollPeriod = webrtc::TimeDelta::Millis(100);
// Far below the delay the task queue refuses (about 24 days), far above any
// useful period.
constexpr webrtc::TimeDelta kMaxLevelPollPeriod = webrtc::TimeDelta::Seconds(60);

webrtc::TimeDelta LevelPollPeriod(webrtc::TimeDelta period) {
  if (period >= kMinLevelPollPeriod && period <= kMaxLevelPollPeriod) return period;
  const webrtc::TimeDelta clamped = period > kMaxLevelPollPeriod ? kMaxLevelPollPeriod : kMinLevelPollPeriod;
  RTC_LOG(LS_WARNING) << "Local audio level poll period " << webrtc::ToString(period) << " out of range; using "
                      << clamped.ms() << " ms.";
  return clamped;
}

}  // namespace

LocalAudioLevelProvider::LocalAudioLevelProvider(AudioProcessingMetricsSource* metrics_source,
                                                 webrtc::TimeDelta period)
    : metrics_source_(metrics_source), period_(LevelPollPeriod(period)) {
  RTC_CHECK(metrics_source_) << "apm_metrics_fetcher_";
  SchedulePoll();
}

LocalAudioLevelProvider::~LocalAudioLevelProvider() = default;

void LocalAudioLevelProvider::SchedulePoll() {
  webrtc::TaskQueueBase* queue = webrtc::TaskQueueBase::Current();
  if (!queue) {
    RTC_LOG(LS_ERROR) << "Local audio level provider is not on a task queue; no polling.";
    return;
  }
  queue->PostDelayedTask(webrtc::SafeTask(safety_.flag(), [this] { Poll(); }), period_);
}

void LocalAudioLevelProvider::Poll() {
  SchedulePoll();
  last_metrics_ = metrics_source_->GetMetrics();
  if (last_metrics_.levels.empty()) return;
  float loudest = 0.0f;
  // NaN never compares greater, so it counts as silence.
  for (float level : last_metrics_.levels) {
    if (level > loudest) loudest = level;
  }
  SignalLocalVolumeUpdated(static_cast<uint8_t>(LinearToAudioLevel(loudest)));
}

}  // namespace stennic
