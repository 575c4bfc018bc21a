#pragma once

// Audio levels and contributing sources as the media connection reports them
// to the media session: plain values, copied freely.

#include <absl/container/flat_hash_map.h>

#include <cstdint>
#include <optional>
#include <vector>

namespace stennic {

// One poll result of the audio channel, levels on the 0-9 scale.
struct AudioInfo {
  int32_t local_level = 0;
  // One entry per received audio stream (SSRC) whose level is not 0.
  absl::flat_hash_map<uint32_t, int32_t> remote_levels;
  // The largest of |remote_levels|, 0 when none.
  int32_t loudest_remote_level = 0;
};

// The newest contributing source of one received stream.
struct ContributingSource {
  uint32_t csrc = 0;
  int64_t timestamp_ms = 0;
  // RTP header audio level in -dBov; none when the packets carry none.
  std::optional<uint8_t> audio_level;
};

// Per received audio SSRC, its contributing sources as the receiver lists them.
using ContributingSourcesMap = absl::flat_hash_map<uint32_t, std::vector<ContributingSource>>;

}  // namespace stennic
