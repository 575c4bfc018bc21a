#pragma once

// Statistics providers over the call's media side, the call screen's layout
// and live sharing, handed to the media library by the platform helper.
// Each holds its source weakly (the media object goes at disconnect) or
// shares it; a missing source, stream or tracker, or a value that is not a
// real measurement, answers unknown: none, an empty list or 0.
// Threading: any thread; the providers keep no mutable state of their own.

#include <memory>

#include "communication/stennic/api/media_statistics.h"
#include "tolvaneskit/System/BOJMediaStatisticsSource.h"

class BOJCameraStatsProvider : public stennic::CameraStatsProvider {
 public:
  explicit BOJCameraStatsProvider(std::weak_ptr<BOJMediaStatisticsSource> media);
  std::optional<Histogram> GetBrightnessHistogram() override;
  void ResetBrightnessHistogram() override;

 private:
  const std::weak_ptr<BOJMediaStatisticsSource> media_;
};

class BOJStreamLatencyProvider : public stennic::StreamLatencyProvider {
 public:
  explicit BOJStreamLatencyProvider(std::weak_ptr<BOJMediaStatisticsSource> media);
  std::optional<Histogram> GetOneWayDelayHistogram(const std::string& stream_id) override;
  std::optional<Histogram> reserved_1(const std::string&) override;
  std::optional<Histogram> reserved_2(const std::string&) override;
  std::optional<Histogram> reserved_3(const std::string&) override;

 private:
  const std::weak_ptr<BOJMediaStatisticsSource> media_;
};

class BOJFrameRateProvider : public stennic::FrameRateProvider {
 public:
  explicit BOJFrameRateProvider(std::weak_ptr<BOJMediaStatisticsSource> media);
  std::optional<float> input_fps(const std::string& stream_id) override;
  std::optional<float> input_frame_time_std_dev_ms(const std::string& stream_id) override;
  std::optional<float> output_fps(const std::string& stream_id) override;
  std::optional<float> output_frame_time_std_dev_ms(const std::string& stream_id) override;
  std::optional<float> output_frame_spacing_max_ms(const std::string& stream_id) override;

 private:
  const std::weak_ptr<BOJMediaStatisticsSource> media_;
};

class BOJEffectsStatsProvider : public stennic::EffectsStatsProvider {
 public:
  explicit BOJEffectsStatsProvider(std::weak_ptr<BOJMediaStatisticsSource> media);
  std::vector<std::string> available_effects() override;
  std::vector<std::string> available_effect_ids() override;
  std::vector<std::string> active_effects() override;
  std::vector<std::string> reserved_list() override { return {}; }
  std::vector<std::string> requested_backend_effects() override;
  // Entries whose time is negative or not finite are left out.
  std::map<std::string, double> applied_time_seconds_by_effect_id() override;
  std::optional<Histogram> frame_output_latency_histogram() override;
  std::optional<Histogram> frame_interval_histogram() override;
  void ResetHistograms() override;

 private:
  std::shared_ptr<BOJVideoFrameInfoTracker> tracker() const;
  const std::weak_ptr<BOJMediaStatisticsSource> media_;
};

class BOJLayoutStatsProvider : public stennic::LayoutStatsProvider {
 public:
  explicit BOJLayoutStatsProvider(std::shared_ptr<BOJLayoutStatsSource> source);
  std::optional<int32_t> reserved() override { return std::nullopt; }
  int32_t layout() override;
  int32_t pip_type() override;
  std::set<std::string> visible_participant_ids() override;

 private:
  const std::shared_ptr<BOJLayoutStatsSource> source_;
};

class BOJLiveSharingStatisticsProvider : public stennic::LiveSharingStatsProvider {
 public:
  explicit BOJLiveSharingStatisticsProvider(std::shared_ptr<BOJLiveSharingStatsSource> source);
  // Always present (empty without a source).
  std::optional<LiveSharingStats> GetLiveSharingStats() override;

 private:
  const std::shared_ptr<BOJLiveSharingStatsSource> source_;
};
