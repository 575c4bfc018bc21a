#include "tolvaneskit/System/BOJMediaStatisticsProviders.h"

#include <cmath>

#include "protos/wire/call_log.pb.h"

namespace {

// A histogram counts as measured only with samples.
std::optional<Histogram> mediaStatsMeasuredHistogram(Histogram histogram) {
  if (!histogram.has_count() || histogram.count() <= 0) return std::nullopt;
  return histogram;
}

std::optional<float> mediaStatsMeasuredValue(float value) {
  if (!std::isfinite(value) || value < 0) return std::nullopt;
  return value;
}

template <typename Read>
std::optional<float> mediaStatsTrackerValue(const std::shared_ptr<BOJFrameRateTracker>& tracker, Read read) {
  if (!tracker) return std::nullopt;
  return mediaStatsMeasuredValue(read(*tracker));
}

}  // namespace

BOJCameraStatsProvider::BOJCameraStatsProvider(std::weak_ptr<BOJMediaStatisticsSource> media)
    : media_(std::move(media)) {}

std::optional<Histogram> BOJCameraStatsProvider::GetBrightnessHistogram() {
  const auto media = media_.lock();
  if (!media) return std::nullopt;
  return mediaStatsMeasuredHistogram(media->cameraBrightnessHistogramMessage());
}

void BOJCameraStatsProvider::ResetBrightnessHistogram() {
  if (const auto media = media_.lock()) media->resetCameraBrightnessHistogram();
}

BOJStreamLatencyProvider::BOJStreamLatencyProvider(std::weak_ptr<BOJMediaStatisticsSource> media)
    : media_(std::move(media)) {}

std::optional<Histogram> BOJStreamLatencyProvider::GetOneWayDelayHistogram(const std::string& stream_id) {
  const auto media = media_.lock();
  if (!media) return std::nullopt;
  const auto tracker = media->oneWayDelayTracker(stream_id);
  if (!tracker) return std::nullopt;
  return mediaStatsMeasuredHistogram(tracker->takeHistogram());
}

std::optional<Histogram> BOJStreamLatencyProvider::reserved_1(const std::string&) { return std::nullopt; }
std::optional<Histogram> BOJStreamLatencyProvider::reserved_2(const std::string&) { return std::nullopt; }
std::optional<Histogram> BOJStreamLatencyProvider::reserved_3(const std::string&) { return std::nullopt; }

BOJFrameRateProvider::BOJFrameRateProvider(std::weak_ptr<BOJMediaStatisticsSource> media)
    : media_(std::move(media)) {}

std::optional<float> BOJFrameRateProvider::input_fps(const std::string& stream_id) {
  const auto media = media_.lock();
  if (!media) return std::nullopt;
  return mediaStatsTrackerValue(media->inputFrameRateTracker(stream_id), [](auto& t) { return t.fps(); });
}

std::optional<float> BOJFrameRateProvider::input_frame_time_std_dev_ms(const std::string& stream_id) {
  const auto media = media_.lock();
  if (!media) return std::nullopt;
  return mediaStatsTrackerValue(media->inputFrameRateTracker(stream_id),
                                [](auto& t) { return t.frameTimeStdDevMs(); });
}

std::optional<float> BOJFrameRateProvider::output_fps(const std::string& stream_id) {
  const auto media = media_.lock();
  if (!media) return std::nullopt;
  return mediaStatsTrackerValue(media->outputFrameRateTracker(stream_id), [](auto& t) { return t.fps(); });
}

std::optional<float> BOJFrameRateProvider::output_frame_time_std_dev_ms(const std::string& stream_id) {
  const auto media = media_.lock();
  if (!media) return std::nullopt;
  return mediaStatsTrackerValue(media->outputFrameRateTracker(stream_id),
                                [](auto& t) { return t.frameTimeStdDevMs(); });
}

std::optional<float> BOJFrameRateProvider::output_frame_spacing_max_ms(const std::string& stream_id) {
  const auto media = media_.lock();
  if (!media) return std::nullopt;
  return mediaStatsTrackerValue(media->outputFrameRateTracker(stream_id),
                                [](auto& t) { return t.frameSpacingMaxMs(); });
}

BOJEffectsStatsProvider::BOJEffectsStatsProvider(std::weak_ptr<BOJMediaStatisticsSource> media)
    : media_(std::move(media)) {}

std::shared_ptr<BOJVideoFrameInfoTracker> BOJEffectsStatsProvider::tracker() const {
  const auto media = media_.lock();
  return media ? media->videoFrameInfoTracker() : nullptr;
}

std::vector<std::string> BOJEffectsStatsProvider::available_effects() {
  const auto t = tracker();
  return t ? t->availableEffects() : std::vector<std::string>{};
}

std::vector<std::string> BOJEffectsStatsProvider::available_effect_ids() {
  const auto t = tracker();
  return t ? t->availableEffectIDs() : std::vector<std::string>{};
}

std::vector<std::string> BOJEffectsStatsProvider::active_effects() {
  const auto t = tracker();
  return t ? t->activeEffects() : std::vector<std::string>{};
}

std::vector<std::string> BOJEffectsStatsProvider::requested_backend_effects() {
  const auto t = tracker();
  return t ? t->requestedBackendEffects() : std::vector<std::string>{};
}

std::map<std::string, double> BOJEffectsStatsProvider::applied_time_seconds_by_effect_id() {
  const auto t = tracker();
  if (!t) return {};
  std::map<std::string, double> times = t->fetchAppliedTimeSecondsByEffectIDs();
  std::erase_if(times, [](const auto& entry) { return !std::isfinite(entry.second) || entry.second < 0; });
  return times;
}

std::optional<Histogram> BOJEffectsStatsProvider::frame_output_latency_histogram() {
  const auto t = tracker();
  if (!t) return std::nullopt;
  return mediaStatsMeasuredHistogram(t->frameOutputLatencyHistogram());
}

std::optional<Histogram> BOJEffectsStatsProvider::frame_interval_histogram() {
  const auto t = tracker();
  if (!t) return std::nullopt;
  return mediaStatsMeasuredHistogram(t->frameIntervalHistogram());
}

void BOJEffectsStatsProvider::ResetHistograms() {
  if (const auto t = tracker()) t->resetHistograms();
}

BOJLayoutStatsProvider::BOJLayoutStatsProvider(std::shared_ptr<BOJLayoutStatsSource> source)
    : source_(std::move(source)) {}

int32_t BOJLayoutStatsProvider::layout() { return source_ ? source_->layout() : 0; }

int32_t BOJLayoutStatsProvider::pip_type() { return source_ ? source_->pipType() : 0; }

std::set<std::string> BOJLayoutStatsProvider::visible_participant_ids() {
  return source_ ? source_->visibleParticipantIDs() : std::set<std::string>{};
}

BOJLiveSharingStatisticsProvider::BOJLiveSharingStatisticsProvider(std::shared_ptr<BOJLiveSharingStatsSource> source)
    : source_(std::move(source)) {}

std::optional<LiveSharingStats> BOJLiveSharingStatisticsProvider::GetLiveSharingStats() {
  return source_ ? source_->liveSharingStats() : LiveSharingStats();
}
