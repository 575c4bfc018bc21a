#pragma once

// How the media session adjusts the back end's stream request for a local
// video source before the source gets it: in large meetings the resolution
// steps down with the participant count (the options' send-resolution
// configuration), otherwise the width is clamped to the maximum outgoing
// video size. Pure functions; any thread.
// Errors: requests from the back end are never trusted: one without a usable
// resolution (none, or a side below 1) is logged and passed on unchanged.

#include <cstdint>
#include <optional>

#include "communication/stennic/streams/stream_request.h"

namespace com::zintra::wolk::mediaengines::sdk {
class VideoCallOptions_SendResolutionConfiguration;
}

namespace stennic {

using SendResolutionConfiguration = com::zintra::wolk::mediaengines::sdk::VideoCallOptions_SendResolutionConfiguration;

// Whether |config| may be applied; the first broken rule is logged (warning).
bool IsValidSendResolutionConfiguration(const SendResolutionConfiguration& config);

// The resolution a request asks for: its up-stream request's when it has
// one, else its own; none when it names neither.
std::optional<streams::StreamResolution> RequestedResolution(const streams::StreamRequest& request);

// A request to send at |width| x |height| and |frame_rate|, without cropping
// or up-stream request, keeping |request|'s stream parameters.
streams::StreamRequest WithResolution(const streams::StreamRequest& request, int32_t width, int32_t height,
                                      int32_t frame_rate);

// Steps |request| down to the first mapping whose pixel threshold the
// requested pixels (capped by |capture_pixels| when that is positive) reach,
// once |participants| reaches the configuration's threshold. |config| must be
// valid.
streams::StreamRequest AdjustForParticipants(const streams::StreamRequest& request, int64_t capture_pixels,
                                             const SendResolutionConfiguration& config, int participants);

// Clamps the width to |max_size| (at least 1), keeping the aspect ratio.
streams::StreamRequest ClampToMaxOutgoingSize(const streams::StreamRequest& request, float max_size);

}  // namespace stennic
