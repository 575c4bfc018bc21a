#pragma once

// The connection's audio receive statistics: every statistics report adds
// one sample per received audio stream (and, for stateful jitter-buffer
// counters, a running total); once a second the samples are folded into
// per-second averages.
// Threading: signalling thread only.

#include <absl/container/flat_hash_map.h>

#include <cstdint>
#include <string>
#include <vector>

namespace webrtc {
class StatsReport;
}  // namespace webrtc

namespace stennic {

// Per received audio SSRC, per statistics value name, a number.
using AudioStatisticsTable = absl::flat_hash_map<uint32_t, absl::flat_hash_map<std::string, double>>;

class AudioStatistics {
 public:
  // Adds the numeric values of the received audio streams in |reports|; the
  // running totals only when |stateful| (average_stateful_neteq_stats).
  void Accumulate(const std::vector<const webrtc::StatsReport*>& reports, bool stateful);
  // Averages of the samples taken since the last fold; the samples restart.
  void UpdateAverages();

  const AudioStatisticsTable& totals() const { return totals_; }
  const AudioStatisticsTable& averages() const { return averages_; }

 private:
  struct Samples {
    absl::flat_hash_map<std::string, double> sums;
    int count = 0;
  };

  AudioStatisticsTable totals_;
  absl::flat_hash_map<uint32_t, Samples> samples_;
  AudioStatisticsTable averages_;
};

}  // namespace stennic
