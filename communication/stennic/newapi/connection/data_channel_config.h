#pragma once

// The server's parameters of one prenegotiated data channel, as the media
// session add answer gives them, keyed by channel label. The fields of
// webrtc::DataChannelInit keep their meaning; a prenegotiated channel is
// unreliable by default and negotiated out of band.
// Threading: a plain value.

#include <absl/container/flat_hash_map.h>
#include <api/data_channel_interface.h>

#include <string>

namespace stennic {

struct DataChannelConfig : webrtc::DataChannelInit {
  DataChannelConfig() { negotiated = true; }
  // The server listed compressions and the first is gzip.
  bool compressed = false;
};

// Label to configuration; a label already present keeps its first entry.
using DataChannelConfigMap = absl::flat_hash_map<std::string, DataChannelConfig>;

// "{ordered: 1, id: 3, maxRetransmits: 0, compressed: 0}" style text for logs.
std::string DataChannelConfigToString(const DataChannelConfig& config);

}  // namespace stennic
