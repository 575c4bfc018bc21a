#pragma once

// What the media library asks about the local media for its statistics: the
// camera brightness, per-stream one-way delay and frame rates, the video
// effects, the layout the user sees and live sharing. The host implements
// them; the platform helper hands them out ("none" is an empty optional).
// A video source is named by the stream id it reports.
// Threading: called on the signalling thread and by the statistics code;
// implementations are safe to call from any thread.

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

class Histogram;
class LiveSharingStats;

namespace stennic {

class CameraStatsProvider {
 public:
  virtual ~CameraStatsProvider() = default;
  // None while no sample was taken since the last reset.
  virtual std::optional<Histogram> GetBrightnessHistogram() = 0;
  virtual void ResetBrightnessHistogram() = 0;
};

class StreamLatencyProvider {
 public:
  virtual ~StreamLatencyProvider() = default;
  // The samples since the last read (a read starts a new period); none
  // without samples.
  virtual std::optional<Histogram> GetOneWayDelayHistogram(const std::string& stream_id) = 0;
  virtual std::optional<Histogram> reserved_1(const std::string& stream_id) = 0;
  virtual std::optional<Histogram> reserved_2(const std::string& stream_id) = 0;
  virtual std::optional<Histogram> reserved_3(const std::string& stream_id) = 0;
};

// Frames entering (input) and leaving (output) the stream's pipeline.
class FrameRateProvider {
 public:
  virtual ~FrameRateProvider() = default;
  virtual std::optional<float> input_fps(const std::string& stream_id) = 0;
  virtual std::optional<float> input_frame_time_std_dev_ms(const std::string& stream_id) = 0;
  virtual std::optional<float> output_fps(const std::string& stream_id) = 0;
  virtual std::optional<float> output_frame_time_std_dev_ms(const std::string& stream_id) = 0;
  virtual std::optional<float> output_frame_spacing_max_ms(const std::string& stream_id) = 0;
};

class LayoutStatsProvider {
 public:
  virtual ~LayoutStatsProvider() = default;
  virtual std::optional<int32_t> reserved() = 0;
  // A call-performance layout code.
  virtual int32_t layout() = 0;
  // A call-performance picture-in-picture type.
  virtual int32_t pip_type() = 0;
  virtual std::set<std::string> visible_participant_ids() = 0;
};

class LiveSharingStatsProvider {
 public:
  virtual ~LiveSharingStatsProvider() = default;
  virtual std::optional<LiveSharingStats> GetLiveSharingStats() = 0;
};

class EffectsStatsProvider {
 public:
  virtual ~EffectsStatsProvider() = default;
  virtual std::vector<std::string> available_effects() = 0;
  virtual std::vector<std::string> available_effect_ids() = 0;
  virtual std::vector<std::string> active_effects() = 0;
  virtual std::vector<std::string> reserved_list() = 0;
  virtual std::vector<std::string> requested_backend_effects() = 0;
  virtual std::map<std::string, double> applied_time_seconds_by_effect_id() = 0;
  // Not reset by reading; ResetHistograms empties both.
  virtual std::optional<Histogram> frame_output_latency_histogram() = 0;
  virtual std::optional<Histogram> frame_interval_histogram() = 0;
  virtual void ResetHistograms() = 0;
};

}  // namespace stennic
