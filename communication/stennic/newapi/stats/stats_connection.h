#pragma once

// What the statistics manager needs of the media session; the monitored
// connection is the session's MediaConnectionInterface, whose GetStats
// delivers the StatsResult the handlers read.
// Threading: signalling thread only.

#include <api/scoped_refptr.h>

#include <cstdint>
#include <string>

#include "communication/stennic/newapi/connection/media_connection_interface.h"
#include "protos/wire/com/zintra/wolk/mediaengines/sdk/video_call_options.pb.h"

namespace stennic {

class RemoteVideoSourceInterface;

class StatsSessionInterface {
 public:
  virtual ~StatsSessionInterface() = default;
  virtual const com::zintra::wolk::mediaengines::sdk::VideoCallOptions& options() const = 0;
  // Null when no remote video source is published for |ssrc|.
  virtual rtc::scoped_refptr<RemoteVideoSourceInterface> GetVideoSourceForSsrc(uint32_t ssrc) = 0;
  // The client-side id of the media session (for impressions and log data).
  virtual const std::string& local_session_id() const = 0;
};

}  // namespace stennic
