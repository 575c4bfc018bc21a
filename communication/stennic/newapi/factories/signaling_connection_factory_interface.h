#pragma once

// Builds the signalling connection of each connection pair of a media
// session. The meeting binding installs one factory on the session, which
// shares it by reference count.
// Threading: signalling thread only; only the reference count is atomic.
// Ownership: Create hands the connection to the caller; the media connection
// is borrowed for the call only.

#include <rtc_base/ref_count.h>

#include <memory>
#include <string>

namespace stennic {

class MediaConnectionInterface;
class SignalingConnectionInterface;

class SignalingConnectionFactoryInterface : public rtc::RefCountInterface {
 public:
  // Null when the connection cannot be built (logged): the session then
  // ends with SIGNALING_ERROR. |media_connection| must not be null.
  virtual std::unique_ptr<SignalingConnectionInterface> Create(MediaConnectionInterface* media_connection,
                                                               const std::string& media_session_id) = 0;
  // The same for a replacement media connection after a failover (or the
  // client-side-encryption restart); a factory that sets such a connection
  // up differently overrides it.
  virtual std::unique_ptr<SignalingConnectionInterface> CreateAfterFailover(MediaConnectionInterface* media_connection,
                                                                            const std::string& media_session_id) {
    return Create(media_connection, media_session_id);
  }

 protected:
  ~SignalingConnectionFactoryInterface() override = default;
};

}  // namespace stennic
