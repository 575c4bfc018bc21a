#pragma once

// Builds the call-performance data points of one monitored connection from
// its statistics results. The media figures beyond the bandwidth estimate
// stay empty (required fields zero) until the statistics subsystem fills
// them in.
// Threading: signalling thread only.

#include <absl/container/flat_hash_map.h>
#include <absl/time/time.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "communication/stennic/newapi/stats/stats_connection.h"
#include "protos/wire/call_log.pb.h"

namespace stennic {

struct VideoSourceObservation {
  uint32_t ssrc = 0;
  bool not_croppable = false;
  bool muted = false;
  bool has_stream_request = false;
  int64_t value = 0;
};
// Keyed by a text naming the source.
using VideoSourceObservations = absl::flat_hash_map<std::string, VideoSourceObservation>;

class DataPointBuilder {
 public:
  DataPointBuilder() = default;

  void AddVideoSourceObservations(const VideoSourceObservations& table, absl::Time time);
  // From the first bandwidth-estimation report; none without one.
  std::optional<CallPerfLogEntry_DataPoint_Media> BuildBandwidthMedia(const StatsResult& result) const;
  // The data point |seconds_since_call_start| into the call, carrying the
  // bandwidth-estimation media entry when the result has one.
  std::unique_ptr<CallPerfLogEntry_DataPoint> BuildDataPoint(const StatsResult& result,
                                                             int32_t seconds_since_call_start) const;

  size_t observed_sources() const { return last_observations_.size(); }

 private:
  absl::flat_hash_map<std::string, std::pair<VideoSourceObservation, absl::Time>> last_observations_;
};

}  // namespace stennic
