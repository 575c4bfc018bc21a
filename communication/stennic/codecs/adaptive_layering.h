#pragma once

// Marks the video codecs of a local offer with the adaptive-layering mode of
// the call options, so the sender's layering follows it.
// Threading: signalling thread (works on a copy of the offer before it is
// set as the local description).

#include "communication/stennic/api/media_session_interface.h"

namespace cricket {
class SessionDescription;
}

namespace stennic {

// Codec parameters the sender reads.
inline constexpr char kAdaptiveLayeringParam[] = "useadaptivelayering";
inline constexpr char kAdaptiveLayeringV2Param[] = "useadaptivelayering_v2";

// Sets the mode's parameters to "1" on every VP8, H264 and H265X codec of the
// content named "video" (names compared ignoring case). Mode NONE changes
// nothing; an offer without video content is left as it is, with a log.
void ApplyAdaptiveLayeringMode(const VideoCallOptions& options, cricket::SessionDescription* offer);

}  // namespace stennic
