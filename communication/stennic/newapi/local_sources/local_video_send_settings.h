#pragma once

// What a media connection does with the state of a local video source beyond
// its video channel: the back end's stream request per sender SSRC (which
// steers the preferred send codecs) and whether the local video is screen
// content. A media connection that supports these implements this interface
// next to MediaConnectionInterface; a local video source finds it with
// dynamic_cast and skips both steps on a connection without it.
// Threading: signalling thread only.

#include <cstdint>

#include "communication/stennic/streams/stream_request.h"

namespace stennic {

class LocalVideoSendSettings {
 public:
  virtual ~LocalVideoSendSettings() = default;

  virtual void SetStreamRequest(uint32_t ssrc, const streams::StreamRequest& request) = 0;
  virtual void SetScreencast(bool screencast) = 0;
};

}  // namespace stennic
