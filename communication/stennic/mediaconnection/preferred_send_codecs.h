#pragma once

// The send-codec preference of the call options' entries for the current
// conditions: the send resolution (raised to what the back end asks of the
// local streams unless bandwidth limits it), simulcast, screen content and
// CPU limitation.
// Threading: a plain function.

#include <absl/container/flat_hash_map.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "communication/stennic/peerconnection/peerconnection_stats.h"
#include "communication/stennic/streams/stream_request.h"
#include "protos/wire/com/zintra/wolk/mediaengines/sdk/video_call_options.pb.h"

namespace stennic {

struct PreferredSendCodecInputs {
  // The first video sender of the last statistics report with a size.
  std::optional<VideoSenderStats> sender;
  const absl::flat_hash_map<uint32_t, streams::StreamRequest>* stream_requests = nullptr;
  bool multiway = true;
  bool screencasting = false;
};

// Codec names of the matching preference entry; empty without preferences,
// without statistics or without a match.
std::vector<std::string> ComputePreferredSendCodecs(const com::zintra::wolk::mediaengines::sdk::VideoCallOptions& options,
                                                    const PreferredSendCodecInputs& inputs);

}  // namespace stennic
